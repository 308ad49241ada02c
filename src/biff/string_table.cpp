#include "biff/string_table.h"

#include "base/wide_string.h"
#include "biff/record_ids.h"
#include "biff/xls_blob.h"
#include "biff/xls_blob_list.h"
#include "containers/hash.h"
#include <vandrilo/xls_error.h>

#include <algorithm>
#include <utility>

namespace vandrilo {

namespace {

constexpr size_t kInitialBuckets = 8;
constexpr uint8_t kUncompressedUtf16 = 1; // option flag: no rich text, no phonetics

// Writes one SST with its CONTINUE records and the EXTSST index in a single
// pass. Strings are split at record boundaries the way BIFF8 readers expect:
// never inside a code unit, never between the two halves of a surrogate pair
// (readers decode each piece on its own), the character count and option
// flag of a string's start always with at least one character, and every
// continuation opened by its own option flag. P follows the stream position
// of the next byte written, so the EXTSST entries come out without a second
// pass.
class TSSTWriter {
public:
    TSSTWriter(TXLSBlobList& dataList, uint32_t offset, uint16_t limit, uint32_t stringsPerBucket,
               int32_t totalCount, int32_t uniqueCount)
        : FDataList(dataList), FLimit(limit), FStringPerExtSST(stringsPerBucket),
          FTotalCount(totalCount), FUniqueCount(uniqueCount), P(offset)
    {
    }

    void WriteString(std::u16string_view text, uint32_t k);
    // Closes the open records and appends the EXTSST records after the SST.
    int32_t Finish();

private:
    uint32_t RecordCapacity() const { return uint32_t{FLimit} + 4; }
    void StartRecord();
    void CloseRecord();
    // Writes one piece of a string; fullCount is written before the option
    // flag at the start of a string.
    void WritePiece(std::u16string_view piece, bool start, size_t fullCount);
    void AddExtSSTEntry(uint32_t position, uint32_t offsetInRecord);
    void Keep(int32_t result)
    {
        if (FResult == xlsOK)
            FResult = result;
    }

    TXLSBlobList& FDataList;
    uint16_t FLimit;
    uint32_t FStringPerExtSST;
    int32_t FTotalCount;
    int32_t FUniqueCount;
    uint32_t P;
    bool FFirstSSTHeader = true;
    bool FFirstExtSSTHeader = true;
    std::unique_ptr<TXLSBlob> FRecord;
    std::unique_ptr<TXLSBlob> FExtSSTItem;
    std::vector<std::unique_ptr<TXLSBlob>> FExtSST;
    int32_t FResult = xlsOK;
};

void TSSTWriter::StartRecord()
{
    FRecord = std::make_unique<TXLSBlob>(RecordCapacity());
    if (FFirstSSTHeader) {
        FRecord->AddWord(rt::SST);
        FRecord->AddWord(0); // body length, filled in when the record closes
        FRecord->AddLong(static_cast<uint32_t>(FTotalCount));
        FRecord->AddLong(static_cast<uint32_t>(FUniqueCount));
        FFirstSSTHeader = false;
    } else {
        FRecord->AddWord(rt::Continue);
        FRecord->AddWord(0);
    }
    P += FRecord->DataLength();
}

void TSSTWriter::CloseRecord()
{
    FRecord->SetWord(static_cast<uint16_t>(FRecord->DataLength() - 4), 2);
    Keep(FDataList.AppendRecord(std::move(FRecord)));
}

void TSSTWriter::WritePiece(std::u16string_view piece, bool start, size_t fullCount)
{
    // Written in one step: strings are many and short.
    const auto size = static_cast<uint32_t>((start ? 3 : 1) + 2 * piece.size());
    P += size;
    uint8_t* out = FRecord->AddSpace(size);
    if (start) {
        *out++ = static_cast<uint8_t>(fullCount);
        *out++ = static_cast<uint8_t>(fullCount >> 8);
    }
    *out++ = kUncompressedUtf16;
    PutUtf16Le(out, piece);
}

void TSSTWriter::WriteString(std::u16string_view text, uint32_t k)
{
    const size_t fullCount = text.size();
    const bool bucketStart = k % FStringPerExtSST == 0;
    bool start = true;
    for (;;) {
        if (!FRecord)
            StartRecord();
        const uint32_t len = FRecord->DataLength();
        const size_t room = RecordCapacity() - len;
        const size_t header = start ? 3 : 1; // count and flag, or the flag alone
        if (2 * text.size() + header <= room) {
            if (start && bucketStart)
                AddExtSSTEntry(P, len);
            WritePiece(text, start, fullCount);
            return;
        }
        const size_t fits = CutUtf16(text, room > header ? (room - header) / 2 : 0).size();
        if (start && fits == 0) {
            // No room for the count, the flag and one character (or both
            // halves of a pair): the string starts in the next record.
            CloseRecord();
            continue;
        }
        if (start && bucketStart)
            AddExtSSTEntry(P, len);
        WritePiece(text.substr(0, fits), start, fullCount);
        CloseRecord();
        text.remove_prefix(fits);
        start = false;
    }
}

void TSSTWriter::AddExtSSTEntry(uint32_t position, uint32_t offsetInRecord)
{
    if (FExtSSTItem && FExtSSTItem->DataLength() + 8 > RecordCapacity()) {
        FExtSSTItem->SetWord(static_cast<uint16_t>(FExtSSTItem->DataLength() - 4), 2);
        FExtSST.push_back(std::move(FExtSSTItem));
    }
    if (!FExtSSTItem) {
        FExtSSTItem = std::make_unique<TXLSBlob>(RecordCapacity());
        if (FFirstExtSSTHeader) {
            FExtSSTItem->AddWord(rt::ExtSST);
            FExtSSTItem->AddWord(0);
            FExtSSTItem->AddWord(static_cast<uint16_t>(FStringPerExtSST));
            FFirstExtSSTHeader = false;
        } else {
            FExtSSTItem->AddWord(rt::Continue);
            FExtSSTItem->AddWord(0);
        }
    }
    FExtSSTItem->AddLong(position);
    FExtSSTItem->AddWord(static_cast<uint16_t>(offsetInRecord));
    FExtSSTItem->AddWord(0); // reserved
}

int32_t TSSTWriter::Finish()
{
    if (FRecord)
        CloseRecord();
    if (FExtSSTItem) {
        FExtSSTItem->SetWord(static_cast<uint16_t>(FExtSSTItem->DataLength() - 4), 2);
        FExtSST.push_back(std::move(FExtSSTItem));
    }
    for (auto& record : FExtSST)
        Keep(FDataList.AppendRecord(std::move(record)));
    FExtSST.clear();
    return FResult;
}

} // namespace

TXLSStringTable::TXLSStringTable() : Fields(kInitialBuckets) {}

TXLSStringTable::~TXLSStringTable() = default;

bool TXLSStringTable::InUse(int32_t index) const
{
    return index >= 1 && index <= FSCount && Slot(index).UseCount > 0;
}

int32_t TXLSStringTable::FindSlot(std::u16string_view value, uint32_t hash) const
{
    for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
        const TSTHashEntry& entry = Fields[i];
        if (entry.Index == 0)
            return 0;
        if (entry.Hash == hash && Text(Slot(entry.Index)) == value)
            return entry.Index;
    }
}

void TXLSStringTable::Link(uint32_t hash, int32_t index)
{
    size_t i = hash & Mask();
    while (Fields[i].Index != 0)
        i = (i + 1) & Mask();
    Fields[i] = {hash, index};
}

void TXLSStringTable::Unlink(int32_t index)
{
    size_t hole = THash::HashKey(Text(Slot(index))) & Mask();
    while (Fields[hole].Index != index)
        hole = (hole + 1) & Mask();
    // Every later entry of the run whose own bucket does not lie after the
    // hole (cyclically, up to the entry) moves into it.
    for (size_t next = (hole + 1) & Mask(); Fields[next].Index != 0; next = (next + 1) & Mask()) {
        const size_t home = Fields[next].Hash & Mask();
        const bool staysReachable =
            hole <= next ? hole < home && home <= next : hole < home || home <= next;
        if (staysReachable)
            continue;
        Fields[hole] = Fields[next];
        hole = next;
    }
    Fields[hole] = {};
}

void TXLSStringTable::Grow()
{
    Rehash(Fields.size() * 2);
}

void TXLSStringTable::Reserve(size_t count)
{
    size_t buckets = Fields.size();
    while (3 * buckets < 4 * count)
        buckets *= 2;
    if (buckets > Fields.size())
        Rehash(buckets);
}

void TXLSStringTable::Rehash(size_t buckets)
{
    TLargeVector<TSTHashEntry> old(buckets);
    old.swap(Fields);
    for (const TSTHashEntry& entry : old)
        if (entry.Index != 0)
            Link(entry.Hash, entry.Index);
}

int32_t TXLSStringTable::TakeFreeSlot()
{
    if (!FEArray.empty()) {
        const int32_t index = FEArray.back();
        FEArray.pop_back();
        return index;
    }
    const int32_t index = ++FSCount;
    if (static_cast<size_t>(index / TXLSIncrementArray::kSlotCount) >= FSArray.size()) {
        FSArray.push_back(new (FSlotBlocks.Allocate(sizeof(TXLSIncrementArray)))
                              TXLSIncrementArray);
    }
    return index;
}

std::u16string_view TXLSStringTable::StoredForm(std::u16string_view value, std::u16string& repaired,
                                                uint32_t& hash)
{
    value = CutUtf16(value, kMaxStringLength);
    uint32_t h = 0;
    char16_t lowest = 0xFFFF, highest = 0;
    for (const char16_t unit : value) {
        h = THash::HashStep(h, unit);
        lowest = std::min(lowest, unit);
        highest = std::max(highest, unit);
    }
    hash = THash::HashFinish(h);
    // Only a NUL or a surrogate makes a text unreadable: a text without a
    // NUL and below the surrogates (nearly every text) needs no closer look.
    if ((lowest != 0 && highest < 0xD800) || IsReadableText(value))
        return value;
    repaired = ReadableText(value);
    hash = THash::HashKey(repaired);
    return repaired;
}

int32_t TXLSStringTable::Add(std::u16string_view text)
{
    std::u16string repaired;
    uint32_t hash = 0;
    const std::u16string_view value = StoredForm(text, repaired, hash);
    if (const int32_t found = FindSlot(value, hash)) {
        ++Slot(found).UseCount;
        ++FTotalCount;
        return found;
    }
    if (4 * (static_cast<size_t>(FUniqueCount) + 1) > 3 * Fields.size())
        Grow();
    const int32_t index = TakeFreeSlot();
    TXLSStringSlot& slot = Slot(index);
    slot.Position = FTexts.Add(value);
    slot.Length = static_cast<uint16_t>(value.size());
    slot.UseCount = 1;
    slot.ExtIndex = -1;
    Link(hash, index);
    ++FUniqueCount;
    ++FTotalCount;
    // Only once the new text is stored: text may be a view into this table.
    CompactWhenWasteful();
    return index;
}

void TXLSStringTable::Remove(int32_t index)
{
    if (!InUse(index))
        return;
    TXLSStringSlot& slot = Slot(index);
    --FTotalCount;
    if (--slot.UseCount > 0)
        return;
    --FUniqueCount;
    Unlink(index);
    FTexts.Release(slot.Length);
    slot.Length = 0;
    slot.ExtIndex = -1;
    if (index == FSCount)
        --FSCount;
    else
        FEArray.push_back(index);
}

void TXLSStringTable::CompactWhenWasteful()
{
    const uint64_t waste = FTexts.Waste();
    if (waste < TXLSTextStore::kChunkUnits || waste < FTexts.Used() - waste)
        return;
    TXLSTextStore compact;
    for (int32_t i = 1; i <= FSCount; ++i) {
        TXLSStringSlot& slot = Slot(i);
        if (slot.UseCount > 0)
            slot.Position = compact.Add(Text(slot));
    }
    FTexts = std::move(compact);
}

int32_t TXLSStringTable::Replace(int32_t oldIndex, std::u16string_view value)
{
    Remove(oldIndex);
    return Add(value);
}

void TXLSStringTable::ReplaceIndex(int32_t oldIndex, int32_t newIndex)
{
    // Taking the new use first keeps a text alive when a cell "moves" to the
    // slot it already holds.
    if (InUse(newIndex)) {
        ++Slot(newIndex).UseCount;
        ++FTotalCount;
    }
    if (oldIndex > 0)
        Remove(oldIndex);
}

bool TXLSStringTable::KeyExists(std::u16string_view text) const
{
    std::u16string repaired;
    uint32_t hash = 0;
    const std::u16string_view value = StoredForm(text, repaired, hash);
    return FindSlot(value, hash) != 0;
}

std::u16string_view TXLSStringTable::GetValue(int32_t index) const
{
    return index >= 1 && index <= FSCount ? Text(Slot(index)) : std::u16string_view();
}

int32_t TXLSStringTable::GetUseCount(int32_t index) const
{
    return index >= 1 && index <= FSCount ? Slot(index).UseCount : 0;
}

void TXLSStringTable::InitExtIndex()
{
    int32_t position = 0;
    for (int32_t i = 1; i <= FSCount; ++i) {
        TXLSStringSlot& slot = Slot(i);
        slot.ExtIndex = slot.UseCount > 0 ? position++ : -1;
    }
}

int32_t TXLSStringTable::AddSSTData(TXLSBlobList& dataList, uint32_t offset) const
{
    if (FUniqueCount == 0)
        return xlsOK;
    TSSTWriter writer(dataList, offset, FBiffSizeLimit, FStringPerExtSST, FTotalCount,
                      FUniqueCount);
    uint32_t k = 0;
    for (int32_t i = 1; i <= FSCount; ++i) {
        const TXLSStringSlot& slot = Slot(i);
        if (slot.UseCount > 0)
            writer.WriteString(Text(slot), k++);
    }
    return writer.Finish();
}

void TXLSStringTable::SetBiffSizeLimit(uint16_t value)
{
    if (value >= kMinBiffSizeLimit)
        FBiffSizeLimit = value;
}

} // namespace vandrilo
