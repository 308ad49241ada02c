#include "containers/xls_key_list.h"

#include <algorithm>

namespace vandrilo {

TXLSKeyEntry* TXLSKeyList::Entry(int32_t index) const
{
    const int64_t position = int64_t{index} - FStartIndex;
    if (position < 0 || position >= ListSize()) return nullptr;
    return FList[static_cast<std::size_t>(position)].get();
}

bool TXLSKeyList::IsDefault(int32_t index) const
{
    return Entry(index) != nullptr && int64_t{index} - FStartIndex < FDefaultCount;
}

void TXLSKeyList::Take(int32_t index)
{
    TXLSKeyEntry* entry = Entry(index);
    if (!entry || IsDefault(index)) return;
    if (++entry->FRefCount == 1) ++FReferredCount;
}

void TXLSKeyList::Release(int32_t index)
{
    TXLSKeyEntry* entry = Entry(index);
    if (!entry || IsDefault(index) || entry->FRefCount <= 0) return;
    if (--entry->FRefCount == 0) --FReferredCount;
}

const TXLSKeyEntry* TXLSKeyList::GetItem(int32_t index) const { return Entry(index); }

const std::u16string& TXLSKeyList::GetKey(int32_t index) const
{
    const TXLSKeyEntry* entry = Entry(index);
    return entry ? entry->FKey : FDefaultKey;
}

void TXLSKeyList::SetKeyItem(int32_t index, std::u16string_view newKey)
{
    const int64_t position = int64_t{index} - FStartIndex;
    if (position < 0) return;
    while (ListSize() <= position) FList.push_back(std::make_unique<TXLSKeyEntry>());

    // The entry is refilled in place so that a referred list made earlier
    // never points at freed memory; a user count it had is given up.
    TXLSKeyEntry& entry = *FList[static_cast<std::size_t>(position)];
    if (entry.FRefCount > 0 && !IsDefault(index)) --FReferredCount;
    entry = TXLSKeyEntry{std::u16string(newKey)};
    FHash.SetValue(newKey, index);
    if (!IsDefault(index)) {
        entry.FRefCount = 1;
        ++FReferredCount;
    }
}

int32_t TXLSKeyList::SetKey(int32_t index, std::u16string_view newKey)
{
    if (index > FStartIndex) {
        if (const TXLSKeyEntry* entry = Entry(index); entry && entry->FKey == newKey) return index;
    }
    if (const int32_t found = FHash.GetValue(newKey); found > 0) {
        Release(index);
        Take(found);
        return found;
    }
    const int32_t appended = ListSize() + FStartIndex;
    FList.push_back(std::make_unique<TXLSKeyEntry>(TXLSKeyEntry{std::u16string(newKey)}));
    FHash.SetValue(newKey, appended);
    Take(appended);
    Release(index);
    return appended;
}

void TXLSKeyList::ReplaceIndex(int32_t indexFrom, int32_t indexTo)
{
    Release(indexFrom);
    Take(indexTo);
}

void TXLSKeyList::ClearAllReferredCount()
{
    for (auto& entry : FList) entry->FRefCount = 0;
    FReferredCount = 0;
}

void TXLSKeyList::CreateReferredList()
{
    FReferredList.clear();
    FReferredList.reserve(static_cast<std::size_t>(std::max(0, FReferredCount + FDefaultCount)));
    int32_t n = 1;
    for (int32_t position = 0; position < ListSize(); ++position) {
        TXLSKeyEntry& entry = *FList[static_cast<std::size_t>(position)];
        if (entry.FRefCount > 0 || position < FDefaultCount) {
            FReferredList.push_back(&entry);
            entry.FIndex = n++;
            entry.FOrigIndex = position;
        } else {
            entry.FIndex = 0;
        }
    }
    FReferredCount = n - 1;
}

int32_t TXLSKeyList::GetSaveIndex(int32_t index) const
{
    const TXLSKeyEntry* entry = Entry(index);
    return entry ? entry->FIndex : 0;
}

void TXLSKeyList::_Clear()
{
    FReferredList.clear();
    FList.clear();
    FHash.Clear();
    FReferredCount = 0;
}

} // namespace vandrilo
