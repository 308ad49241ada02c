#pragma once

#include "base/huge_pages.h"
#include "biff/text_store.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vandrilo {

class TXLSBlobList;

// One bucket of the table's hash: the full hash of a text and its slot (0
// for an empty bucket). The buckets are probed in order from the hash's own
// bucket, so looking a text up reads neighbouring buckets and touches a
// slot only when the hashes match.
struct TSTHashEntry {
    uint32_t Hash = 0;
    int32_t Index = 0;
};

// One numbered place for a distinct text of the workbook. The text itself
// lies in the table's text store.
struct TXLSStringSlot {
    uint32_t Position = 0; // where the text starts in the text store
    uint16_t Length = 0;   // code units; 0 while the slot is free
    int32_t ExtIndex = -1; // position in the written SST, -1 when not written
    int32_t UseCount = 0;  // cells using the text; 0 while free
};

// A block of 100 slots. Slots live in blocks so that no text moves when the
// table grows: slot i is item i mod 100 of block i div 100.
class TXLSIncrementArray {
public:
    static constexpr int32_t kSlotCount = 100;

    TXLSStringSlot& operator[](int32_t i) { return FItems[static_cast<size_t>(i)]; }
    const TXLSStringSlot& operator[](int32_t i) const { return FItems[static_cast<size_t>(i)]; }

private:
    std::array<TXLSStringSlot, kSlotCount> FItems;
};

// The workbook's shared string table. Text cells hold a slot number (1 or
// more) that stays the same while the text is in use; equal texts share one
// slot, which counts its users. At save time the slots in use are numbered
// (InitExtIndex) and written as the SST record with its CONTINUE records,
// followed by the EXTSST index (AddSSTData).
class TXLSStringTable {
public:
    // The longest text a cell holds in the spreadsheet programs, which
    // cannot open files with longer ones: longer texts are cut to this many
    // UTF-16 code units when they are added (one less where the cut would
    // split a surrogate pair).
    static constexpr size_t kMaxStringLength = 32767;
    static_assert(kMaxStringLength <= TXLSTextStore::kMaxLength);
    // Smallest record body limit the writer accepts: room for the SST header
    // and a string start with at least one character.
    static constexpr uint16_t kMinBiffSizeLimit = 16;

    TXLSStringTable();
    TXLSStringTable(const TXLSStringTable&) = delete;
    TXLSStringTable& operator=(const TXLSStringTable&) = delete;
    ~TXLSStringTable();

    // The slot of the text, counting one more use: the slot already holding
    // it, else the most recently freed slot, else a new slot at the top.
    // Every cell text passes through here, so the table keeps the form all
    // readers take: at most kMaxStringLength units, each NUL and unpaired
    // surrogate replaced by U+FFFD (ReadableText).
    int32_t Add(std::u16string_view text);
    // Makes room for count distinct texts at once, so that adding them
    // rehashes nothing (a reader knows the count ahead).
    void Reserve(size_t count);
    // Gives up one use of the slot; at the last use the slot becomes free
    // (the top slot is released by lowering SCount). Ignored for a slot
    // outside 1..SCount or one not in use.
    void Remove(int32_t index);
    // Remove(oldIndex), then Add(value); answers the new slot.
    int32_t Replace(int32_t oldIndex, std::u16string_view value);
    // Moves one use from oldIndex (when above 0) to newIndex (when 1 or
    // more and in use).
    void ReplaceIndex(int32_t oldIndex, int32_t newIndex);

    // Whether Add(text) would find a slot in use.
    bool KeyExists(std::u16string_view text) const;
    // The text of a slot; empty outside 1..SCount. The view stays valid
    // until the table next changes.
    std::u16string_view GetValue(int32_t index) const;
    // The slot's position in the written SST, valid from InitExtIndex to
    // the next change; -1 outside 1..SCount or for a slot not in use.
    // Inline: the sheet writer asks once per text cell.
    int32_t GetExtIndex(int32_t index) const
    {
        return index >= 1 && index <= FSCount ? Slot(index).ExtIndex : -1;
    }
    // Users of a slot; 0 outside 1..SCount.
    int32_t GetUseCount(int32_t index) const;

    // Numbers the slots in use in slot order, from 0.
    void InitExtIndex();
    // Appends the SST record, its CONTINUE records and the EXTSST record(s)
    // to dataList. offset is the stream position at which the SST record
    // begins; the EXTSST entries hold absolute stream positions. Writes
    // nothing when no slot is in use. Answers xlsOK or the first failing
    // result of appending.
    [[nodiscard]] int32_t AddSSTData(TXLSBlobList& dataList, uint32_t offset) const;

    // The largest record body: 8224 for BIFF8 (the default), 2080 for
    // BIFF5. Values below kMinBiffSizeLimit are ignored.
    uint16_t BiffSizeLimit() const { return FBiffSizeLimit; }
    void SetBiffSizeLimit(uint16_t value);

    // Highest slot handed out and not released from the top.
    int32_t SCount() const { return FSCount; }
    // Uses over all slots (the SST's total count).
    int32_t TotalCount() const { return FTotalCount; }
    // Slots in use (the SST's unique count).
    int32_t UniqueCount() const { return FUniqueCount; }
    // Strings per EXTSST bucket.
    uint32_t StringPerExtSST() const { return FStringPerExtSST; }

private:
    // The text as the table stores it (see Add), and its hash; repaired
    // holds it when it differs from a prefix of text. A readable text is
    // hashed and checked in one pass.
    static std::u16string_view StoredForm(std::u16string_view text, std::u16string& repaired,
                                          uint32_t& hash);
    TXLSStringSlot& Slot(int32_t index)
    {
        auto& block = *FSArray[static_cast<size_t>(index / TXLSIncrementArray::kSlotCount)];
        return block[index % TXLSIncrementArray::kSlotCount];
    }
    const TXLSStringSlot& Slot(int32_t index) const
    {
        const auto& block = *FSArray[static_cast<size_t>(index / TXLSIncrementArray::kSlotCount)];
        return block[index % TXLSIncrementArray::kSlotCount];
    }
    bool InUse(int32_t index) const;
    // The slot holding value (with the given hash), 0 when absent.
    int32_t FindSlot(std::u16string_view value, uint32_t hash) const;
    // A free slot: the most recently freed one, else a new one on top.
    int32_t TakeFreeSlot();
    // Enters the slot's text, with its hash, in the first free bucket from
    // the hash's own.
    void Link(uint32_t hash, int32_t index);
    // Takes the slot out of the hash, moving later buckets of the same run
    // back so that every text stays reachable from its own bucket.
    void Unlink(int32_t index);
    // Doubles the bucket count and enters every text again.
    void Grow();
    // Spreads the entries over buckets (a power of two) slots.
    void Rehash(size_t buckets);
    size_t Mask() const { return Fields.size() - 1; }
    // The text a slot holds.
    std::u16string_view Text(const TXLSStringSlot& slot) const
    {
        return FTexts.Get(slot.Position, slot.Length);
    }
    // Copies the texts in use into a fresh store once released texts take
    // more room than the live ones, so a table that is edited for long
    // stays at most about twice the size of its texts.
    void CompactWhenWasteful();

    std::vector<TXLSIncrementArray*> FSArray; // in FSlotBlocks
    TSlabArena FSlotBlocks;
    TXLSTextStore FTexts;
    int32_t FSCount = 0;
    std::vector<int32_t> FEArray; // free slots below FSCount, most recent last
    int32_t FTotalCount = 0;
    int32_t FUniqueCount = 0; // also the number of hash entries
    // The hash: a power-of-two count of buckets, at most three quarters used.
    TLargeVector<TSTHashEntry> Fields;
    uint16_t FBiffSizeLimit = 8224;
    uint32_t FStringPerExtSST = 8;
};

} // namespace vandrilo
