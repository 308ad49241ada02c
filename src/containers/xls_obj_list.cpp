#include "containers/xls_obj_list.h"

namespace vandrilo {

int32_t TXLSObjList::AddItem(std::unique_ptr<TXLSObjEntry> value)
{
    if (!value) return 0;
    if (const int32_t* found = FHash.Find(value->FKey)) {
        FList[static_cast<std::size_t>(*found - FStartIndex)] = std::move(value);
        return *found;
    }
    const int32_t index = ListSize() + FStartIndex;
    FHash.SetValue(value->FKey, index);
    FList.push_back(std::move(value));
    return index;
}

TXLSObjEntry* TXLSObjList::GetItem(int32_t index) const
{
    const int64_t position = int64_t{index} - FStartIndex;
    if (position < 0 || position >= ListSize()) return nullptr;
    return FList[static_cast<std::size_t>(position)].get();
}

TXLSObjEntry* TXLSObjList::GetItembyName(std::u16string_view name) const
{
    const int32_t* found = FHash.Find(name);
    return found ? GetItem(*found) : nullptr;
}

void TXLSObjList::_Clear()
{
    FList.clear();
    FHash.Clear();
}

} // namespace vandrilo
