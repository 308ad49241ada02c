#include "drawing/mso_records.h"

#include <utility>

namespace vandrilo {

std::unique_ptr<TXLSBlob> TMsoFbt::GetData() const
{
    const uint32_t size = Size();
    if (size == 0)
        return nullptr;
    auto data = std::make_unique<TXLSBlob>(size);
    AddData(*data);
    return data;
}

TMsoFbtUnknown::TMsoFbtUnknown(const TMSOHeader& header, TXLSBlob data) : FData(std::move(data))
{
    FHeader = header;
}

uint32_t TMsoFbtUnknown::Size() const
{
    return FHeader ? TMSOHeader::HeaderSize + FData.DataLength() : 0;
}

void TMsoFbtUnknown::AddData(TXLSBlob& Data) const
{
    if (!FHeader)
        return;
    AddMsoHeader(Data, FHeader->ver(), FHeader->inst(), FData.DataLength(), FHeader->fbt());
    Data.Add(FData);
}

TMsoFbtSp::TMsoFbtSp(uint8_t version, uint32_t flags, uint16_t shapeType)
    : FVer(version), FShapeType(shapeType), FPersistent(flags)
{
}

void TMsoFbtSp::AddData(TXLSBlob& Data) const
{
    AddMsoHeader(Data, FVer, FShapeType, RecordSize - TMSOHeader::HeaderSize, msofbtSp);
    Data.AddLong(FShapeID);
    Data.AddLong(FPersistent);
}

} // namespace vandrilo
