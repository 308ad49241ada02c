#include "containers/xls_string_list.h"

namespace vandrilo {

namespace {

const std::u16string kEmpty;

} // namespace

void TXLSStringList::SetListSize(std::size_t size)
{
    if (size > FList.size()) FList.resize(size);
}

void TXLSStringList::SetItem(int32_t index, std::u16string_view value)
{
    if (index < 0) return;
    SetListSize(static_cast<std::size_t>(index) + 1);
    FList[static_cast<std::size_t>(index)].assign(value);
    FHash.SetValue(value, index);
}

const std::u16string& TXLSStringList::GetItem(int32_t index) const
{
    if (index < 0 || index >= ListSize()) return kEmpty;
    return FList[static_cast<std::size_t>(index)];
}

int32_t TXLSStringList::AddValue(std::u16string_view value)
{
    if (const int32_t* found = FHash.Find(value)) return *found;
    const int32_t index = ListSize();
    FList.emplace_back(value);
    FHash.SetValue(value, index);
    return index;
}

} // namespace vandrilo
