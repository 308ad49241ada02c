/*
 * Numbers drawings and shapes and writes the totals as one drawing-group record. GetShapeId takes
 * ids from a cluster of the given drawing, adding a cluster when none has room, and does not check
 * that RegisterDrawing gave out the drawing id. Size and AddData both treat an empty cluster list
 * as no record, so they agree.
 */
#include "drawing/mso_dgg.h"

namespace vandrilo {

namespace {

// Header plus spidMax, cidcl, cspSaved and cdgSaved.
constexpr uint32_t DggFixedSize = TMSOHeader::HeaderSize + 16;

} // namespace

void TMsoFbtDGGItem::AddData(TXLSBlob& Data) const
{
    Data.AddLong(FDgId);
    Data.AddLong(FSpidCur);
}

TMsoFbtDGGItem* TMsoFbtDGGList::Entries(uint32_t i) const
{
    return i < FItems.size() ? FItems[i].get() : nullptr;
}

TMsoFbtDGGItem& TMsoFbtDGGList::Add(uint32_t dgId)
{
    return *FItems.emplace_back(std::make_unique<TMsoFbtDGGItem>(dgId));
}

void TMsoFbtDGGList::Delete(uint32_t i)
{
    if (i < FItems.size())
        FItems.erase(FItems.begin() + i);
}

void TMsoFbtDGGList::AddData(TXLSBlob& Data) const
{
    for (const auto& item : FItems)
        item->AddData(Data);
}

uint32_t TMsoFbtDGG::RegisterDrawing()
{
    return ++FDgSaved;
}

uint32_t TMsoFbtDGG::GetShapeId(uint32_t ADrawingId)
{
    uint32_t position = Count();
    // Count() stands for "not found". Decrementing inside the condition lets the unsigned index
    // stop after 0 and skips an empty list.
    for (uint32_t i = Count(); i-- > 0;) {
        const TMsoFbtDGGItem& item = *FList.Entries(i);
        if (item.DgId() == ADrawingId && item.SpidCur() < ClusterIds) {
            position = i;
            break;
        }
    }
    TMsoFbtDGGItem& cluster = position < Count() ? *FList.Entries(position) : FList.Add(ADrawingId);

    // The second cluster (position 1) with 5 ids used gives 2 * 1024 + 5 = 2053. For a new
    // cluster, position is the old count, which is its index.
    const uint32_t id = (position + 1) * ClusterIds + cluster.SpidCur();
    cluster.SetSpidCur(cluster.SpidCur() + 1);
    if (id > FSpidMax)
        FSpidMax = id;
    ++FSpSaved;
    return id;
}

void TMsoFbtDGG::UnregisterDrawing(uint32_t ADrawingId)
{
    if (ADrawingId == 0 || Count() == 0)
        return;
    for (uint32_t i = 0; i < Count(); ++i) {
        if (FList.Entries(i)->DgId() == ADrawingId) {
            FList.Delete(i);
            break;
        }
    }
    if (FDgSaved > 0)
        --FDgSaved;
}

uint32_t TMsoFbtDGG::Size() const
{
    return Count() == 0 ? 0 : DggFixedSize + FList.Size();
}

void TMsoFbtDGG::AddData(TXLSBlob& Data) const
{
    if (Count() == 0)
        return;
    AddMsoHeader(Data, 0, 0, Size() - TMSOHeader::HeaderSize, msofbtDgg);
    // After three shapes in one cluster the highest id is 1026, so 1027 is written here and 2 as
    // the cluster field.
    Data.AddLong(FSpidMax + 1);
    Data.AddLong(Count() + 1);
    Data.AddLong(FSpSaved);
    Data.AddLong(FDgSaved);
    FList.AddData(Data);
}

} // namespace vandrilo
