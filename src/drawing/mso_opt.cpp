/*
 * Keeps shape properties sorted by id and writes them as one table, with the variable-length data
 * gathered behind the fixed parts. Size and AddData both ask WritesExtraData which properties
 * contribute data, so that the length in the header matches the bytes that follow.
 */
#include "drawing/mso_opt.h"

namespace vandrilo {

namespace {

constexpr uint8_t OptVersion = 3;

} // namespace

TMsoFbtOptItem::TMsoFbtOptItem(uint16_t pid, uint32_t value) : FValue(value)
{
    SetPid(pid);
}

void TMsoFbtOptItem::SetPid(uint16_t value)
{
    // A larger id would spill into the two flag bits, so it is ignored and the old id stays.
    if (value <= MaxPid)
        FOption = static_cast<uint16_t>((FOption & ~MaxPid) | value);
}

void TMsoFbtOptItem::SetisBlipID(bool value)
{
    FOption = static_cast<uint16_t>(value ? FOption | BlipIdFlag : FOption & ~BlipIdFlag);
}

void TMsoFbtOptItem::SetisComplex(bool value)
{
    FOption = static_cast<uint16_t>(value ? FOption | ComplexFlag : FOption & ~ComplexFlag);
}

bool TMsoFbtOptItem::WritesExtraData() const
{
    // SetExtraData changes neither the flag nor the value, so a caller using it must set both for
    // the data to be written.
    return isComplex() && FValue != 0 && FExtraData;
}

uint32_t TMsoFbtOptItem::Size() const
{
    return FixedSize + (WritesExtraData() ? FExtraData->DataLength() : 0);
}

std::u16string TMsoFbtOptItem::WideStringValue() const
{
    if (!isComplex() || !FExtraData)
        return {};
    return FExtraData->GetWideString(0, FExtraData->DataLength());
}

void TMsoFbtOptItem::SetWideStringValue(std::u16string_view value)
{
    // "abc" takes 2 * 3 + 2 = 8 bytes. An empty text still takes 2, so the value is not 0 and the
    // terminator is written.
    const auto bytes = static_cast<uint32_t>(2 * value.size() + 2);
    auto data = std::make_unique<TXLSBlob>(bytes);
    data->AddWideString(value);
    data->AddWord(0);
    FExtraData = std::move(data);
    FValue = bytes;
    SetisComplex(true);
}

TMsoFbtOptItem* TMsoFbtOpt::Item(uint16_t Pid) const
{
    const auto found = FArr.find(Pid);
    return found == FArr.end() ? nullptr : found->second.get();
}

void TMsoFbtOpt::SetItem(uint16_t Pid, std::unique_ptr<TMsoFbtOptItem> item)
{
    if (!item || Pid > TMsoFbtOptItem::MaxPid)
        return;
    // AddData writes the item's own option word, not the map key, so the two ids must match.
    item->SetPid(Pid);
    FArr[Pid] = std::move(item);
}

TMsoFbtOptItem* TMsoFbtOpt::Ensure(uint16_t Pid)
{
    if (Pid > TMsoFbtOptItem::MaxPid)
        return nullptr;
    // Indexing inserts an empty pointer for a new id, which is filled at once because Size and
    // AddData use entries without a null check. The id is tested first so that a refused one
    // leaves no entry.
    auto& item = FArr[Pid];
    if (!item)
        item = std::make_unique<TMsoFbtOptItem>(Pid);
    return item.get();
}

uint32_t TMsoFbtOpt::LongValue(uint16_t Pid) const
{
    const TMsoFbtOptItem* item = Item(Pid);
    return item ? item->Value() : 0;
}

void TMsoFbtOpt::SetLongValue(uint16_t Pid, uint32_t value)
{
    if (TMsoFbtOptItem* item = Ensure(Pid))
        item->SetValue(value);
}

std::u16string TMsoFbtOpt::WideStringValue(uint16_t Pid) const
{
    const TMsoFbtOptItem* item = Item(Pid);
    return item ? item->WideStringValue() : std::u16string();
}

void TMsoFbtOpt::SetWideStringValue(uint16_t Pid, std::u16string_view value)
{
    if (TMsoFbtOptItem* item = Ensure(Pid))
        item->SetWideStringValue(value);
}

uint32_t TMsoFbtOpt::Size() const
{
    // A simple property and one holding "abc" give 8 + 6 + (6 + 8) = 28, of which the header's
    // length field counts 20.
    uint32_t size = TMSOHeader::HeaderSize;
    for (const auto& [pid, item] : FArr)
        size += item->Size();
    return size;
}

void TMsoFbtOpt::AddData(TXLSBlob& Data) const
{
    AddMsoHeader(Data, OptVersion, static_cast<uint16_t>(Count()),
                 Size() - TMSOHeader::HeaderSize, msofbtOPT);
    for (const auto& [pid, item] : FArr) {
        Data.AddWord(item->Option());
        Data.AddLong(item->Value());
    }
    // The second pass walks the same map order, so each block of extra data can be matched to its
    // property by order and length.
    for (const auto& [pid, item] : FArr) {
        if (item->WritesExtraData())
            Data.Add(*item->ExtraData());
    }
}

} // namespace vandrilo
