#pragma once

#include "containers/hash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vandrilo {

// A named entry of a TXLSObjList; descendants add what they describe.
struct TXLSObjEntry {
    TXLSObjEntry() = default;
    explicit TXLSObjEntry(std::u16string key) : FKey(std::move(key)) {}
    TXLSObjEntry(const TXLSObjEntry&) = delete;
    TXLSObjEntry& operator=(const TXLSObjEntry&) = delete;
    virtual ~TXLSObjEntry() = default;

    std::u16string FKey;
    int32_t FIndex = 0;
};

// An ordered list of named entries that it owns, found by position or by
// name. Positions are numbered from the start index (1 unless a descendant
// chooses otherwise); an entry added under a name already listed replaces
// the listed one in its slot.
class TXLSObjList {
public:
    explicit TXLSObjList(uint16_t startIndex = 1) : FStartIndex(startIndex) {}
    TXLSObjList(const TXLSObjList&) = delete;
    TXLSObjList& operator=(const TXLSObjList&) = delete;
    virtual ~TXLSObjList() = default;

    // Lists value under its FKey and answers its index. The entry's own
    // FIndex is left as it is.
    int32_t AddItem(std::unique_ptr<TXLSObjEntry> value);
    // The entry at index, or nullptr outside the list.
    TXLSObjEntry* GetItem(int32_t index) const;
    // The entry listed under name, or nullptr.
    TXLSObjEntry* GetItembyName(std::u16string_view name) const;

    int32_t ListSize() const { return static_cast<int32_t>(FList.size()); }
    uint16_t StartIndex() const { return FStartIndex; }

    // Frees every entry and starts over empty.
    void _Clear();

private:
    THashInteger FHash;
    std::vector<std::unique_ptr<TXLSObjEntry>> FList;
    uint16_t FStartIndex;
};

} // namespace vandrilo
