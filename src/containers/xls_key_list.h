#pragma once

#include "containers/hash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vandrilo {

// One formatting key with the number of its users. FIndex and FOrigIndex
// are set by compaction: the entry's one-based position among the entries
// written (0 when it is not written) and its zero-based position in the list.
struct TXLSKeyEntry {
    std::u16string FKey;
    int32_t FRefCount = 0;
    int32_t FIndex = 0;
    int32_t FOrigIndex = 0;
};

// The reference-counted list of formatting keys behind the font and
// cell-format tables. Equal formatting settings share one entry; entries
// count their users; changing a format finds or appends the changed key
// instead of editing a shared entry. Before a save, CreateReferredList
// compacts the list into the entries to write, in list order and numbered
// from 1.
//
// An index i names the entry at position i - StartIndex(). The first
// DefaultCount() entries are built-in defaults: never counted, always
// written.
class TXLSKeyList {
public:
    TXLSKeyList() = default;
    TXLSKeyList(const TXLSKeyList&) = delete;
    TXLSKeyList& operator=(const TXLSKeyList&) = delete;
    virtual ~TXLSKeyList() = default;

    // The entry at index, or nullptr outside the list.
    const TXLSKeyEntry* GetItem(int32_t index) const;
    // Its key, or DefaultKey() outside the list.
    const std::u16string& GetKey(int32_t index) const;

    // Puts a fresh entry holding newKey at index, lengthening the list as
    // needed, and maps newKey to index. Outside the defaults the entry starts
    // with one user. Lays down the built-in defaults.
    void SetKeyItem(int32_t index, std::u16string_view newKey);
    // Only maps newKey to index.
    void SetKeyIndex(std::u16string_view newKey, int32_t index) { FHash.SetValue(newKey, index); }

    // The one way a format changes: index is the entry the caller used
    // before (0 or a default when none is counted); answers the index that
    // holds newKey now, found or appended, with the caller counted as one of
    // its users and released from index. A key that the hash maps to 0 or
    // less counts as absent and is appended again.
    int32_t SetKey(int32_t index, std::u16string_view newKey);

    // Counts one more user of index.
    void IncReferredCount(int32_t index) { Take(index); }
    // Moves one user from indexFrom to indexTo.
    void ReplaceIndex(int32_t indexFrom, int32_t indexTo);
    // Forgets every user.
    void ClearAllReferredCount();

    // Compaction before a save: the defaults, then every entry in use, in
    // list order; sets each entry's FIndex and FOrigIndex.
    void CreateReferredList();
    // The one-based position of index among the written entries (its
    // FIndex), or 0 when index names no entry.
    virtual int32_t GetSaveIndex(int32_t index) const;

    // Frees every entry and starts over with an empty list and hash.
    void _Clear();

    int32_t ListSize() const { return static_cast<int32_t>(FList.size()); }
    uint16_t StartIndex() const { return FStartIndex; }
    void SetStartIndex(uint16_t value) { FStartIndex = value; }
    int32_t DefaultCount() const { return FDefaultCount; }
    void SetDefaultCount(int32_t value) { FDefaultCount = value; }
    const std::u16string& DefaultKey() const { return FDefaultKey; }
    void SetDefaultKey(std::u16string value) { FDefaultKey = std::move(value); }
    // Before compaction: the number of non-default entries in use; after:
    // the number of entries written.
    int32_t ReferredCount() const { return FReferredCount; }
    // The entries written, as compacted by CreateReferredList.
    const std::vector<const TXLSKeyEntry*>& RefferedList() const { return FReferredList; }

private:
    TXLSKeyEntry* Entry(int32_t index) const;
    bool IsDefault(int32_t index) const;
    // Counting one user more or less of a counted (non-default) entry.
    void Take(int32_t index);
    void Release(int32_t index);

    THashInteger FHash;
    std::vector<std::unique_ptr<TXLSKeyEntry>> FList;
    std::u16string FDefaultKey;
    uint16_t FStartIndex = 1;
    int32_t FDefaultCount = 0;
    std::vector<const TXLSKeyEntry*> FReferredList;
    int32_t FReferredCount = 0;
};

} // namespace vandrilo
