#pragma once

#include "containers/hash.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vandrilo {

// A zero-based list of strings with a hash from string to index, for tables
// whose entries are numbered by their position (number formats, sheet names).
class TXLSStringList {
public:
    TXLSStringList() = default;
    TXLSStringList(const TXLSStringList&) = delete;
    TXLSStringList& operator=(const TXLSStringList&) = delete;
    virtual ~TXLSStringList() = default;

    // Stores value at index (ignored for a negative index), lengthening the
    // list with empty slots when needed, and maps value to index. A string
    // previously at that slot keeps its mapping.
    virtual void SetItem(int32_t index, std::u16string_view value);
    // The string at index; empty outside the list.
    virtual const std::u16string& GetItem(int32_t index) const;
    // The index of value, appending it first when absent.
    virtual int32_t AddValue(std::u16string_view value);

    // The index of value, or 0 when absent (use KeyExist to tell the two apart).
    int32_t GetIndex(std::u16string_view value) const { return FHash.GetValue(value); }
    void SetIndex(std::u16string_view value, int32_t index) { SetItem(index, value); }
    bool KeyExist(std::u16string_view value) const { return FHash.KeyExists(value); }

    int32_t ListSize() const { return static_cast<int32_t>(FList.size()); }

protected:
    // Lengthens the list to size slots (never shortens it).
    void SetListSize(std::size_t size);

private:
    std::vector<std::u16string> FList;
    THashInteger FHash;
};

} // namespace vandrilo
