#include "drawing/picture_frame.h"

#include <vandrilo/xls_error.h>
#include "biff/record_ids.h"
#include "drawing/mso_header.h"

namespace vandrilo {

namespace {

// Group boolean bits: the shape is hidden, and the "hidden" bit is in use.
constexpr uint32_t HiddenBit = 0x00000002;
constexpr uint32_t HiddenBits = 0x00020002;

// OBJ sub-records ([MS-XLS] FtCmo, FtCf, FtPioGrbit, FtEnd).
constexpr uint16_t ftCmo = 0x0015;
constexpr uint16_t ftCmoSize = 0x0012;
constexpr uint16_t ftCmoFlags = 0x6011; // locked, print, autofill, autoline
constexpr uint16_t ftCf = 0x0007;
constexpr uint16_t cfUnspecified = 0xFFFF;
constexpr uint16_t ftPioGrbit = 0x0008;

} // namespace

// ---- TMsoShapeContainer ----

TMsoShapeContainer::TMsoShapeContainer(TMsoDrawing& ADrawing, uint32_t flags, uint16_t shapeType,
                                       uint8_t version)
    : FSp(version, flags, shapeType),
      FObjectID(static_cast<uint16_t>(ADrawing.GetNewObjectID())),
      FDrawing(ADrawing)
{
}

uint32_t TMsoShapeContainer::Size() const
{
    return FSp.Size() + FOpt.Size() + FClientAnchor.Size() + FramingSize;
}

int32_t TMsoShapeContainer::Store(TMsoDrawingWriter& Writer)
{
    const uint32_t size = Size();
    Writer.BeginDrawingRecord();
    TXLSBlob& data = Writer.Data();
    AddMsoHeader(data, msoContainerVersion, 0, size - TMSOHeader::HeaderSize, msofbtSpContainer);
    FSp.AddData(data);
    FOpt.AddData(data);
    FClientAnchor.AddData(data);
    AddMsoHeader(data, 0, 0, 0, msofbtClientData);
    return xlsOK;
}

bool TMsoShapeContainer::GroupVisible() const
{
    return (FOpt.LongValue(msopidGroupBooleans) & HiddenBit) == 0;
}

void TMsoShapeContainer::SetGroupVisible(bool value, uint32_t DefaultBooleans)
{
    uint32_t flags =
        FOpt.isDefined(msopidGroupBooleans) ? FOpt.LongValue(msopidGroupBooleans) : DefaultBooleans;
    flags = value ? flags & ~HiddenBits : flags | HiddenBits;
    FOpt.SetLongValue(msopidGroupBooleans, flags);
}

void TMsoShapeContainer::AddObjHeader(TXLSBlob& Data, uint16_t BodySize, uint16_t Flags) const
{
    Data.AddWord(rt::Obj);
    Data.AddWord(BodySize);
    Data.AddWord(ftCmo);
    Data.AddWord(ftCmoSize);
    Data.AddWord(FObjectType);
    Data.AddWord(FObjectID);
    Data.AddWord(Flags);
    for (int i = 0; i < 3; ++i)
        Data.AddLong(0); // reserved
}

void TMsoShapeContainer::CompleteAnchor(const TGetShapeRect2& GetShapeRect2)
{
    if (!GetShapeRect2 || FKeepAnchor)
        return;
    TMsoFbtClientAnchor& a = FClientAnchor;
    uint16_t row2 = a.Row2(), row2Offs = a.Row2Offs(), col2 = a.Col2(), col2Offs = a.Col2Offs();
    GetShapeRect2(a.Row1(), a.Row1Offs(), a.Col1(), a.Col1Offs(), FHeight, FWidth, row2, row2Offs,
                  col2, col2Offs);
    a.SetClientAnchor(a.Row1(), a.Row1Offs(), a.Col1(), a.Col1Offs(), row2, row2Offs, col2, col2Offs);
}

// ---- TMSOShapePictureFrame ----

TMSOShapePictureFrame::TMSOShapePictureFrame(TMsoDrawing& ADrawing)
    : TMsoShapeContainer(ADrawing, msoPictureFrameFlags, msosptPictureFrame, msoPictureFrameVersion)
{
}

bool TMSOShapePictureFrame::Visible() const
{
    return GroupVisible();
}

void TMSOShapePictureFrame::SetVisible(bool value)
{
    SetGroupVisible(value, DefaultGroupBooleans);
}

void TMSOShapePictureFrame::SetPictureId(uint32_t value)
{
    Opt().SetLongValue(msopidPib, value);
    Opt().Item(msopidPib)->SetisBlipID(true);
}

void TMSOShapePictureFrame::InitAnchor(uint16_t Row, uint16_t Col)
{
    FObjectType = xlsObjectTypePicture;
    ClientAnchor().SetOption(0);
    ClientAnchor().SetClientAnchor(Row, 0, Col, 0, Row, 10, Col, 10);
    Opt().SetLongValue(msopidGroupBooleans, DefaultGroupBooleans);
}

int32_t TMsoShapeContainer::StoreWithObj(TMsoDrawingWriter& Writer,
                                         const std::function<void(TXLSBlob&)>& WriteObj)
{
    int32_t result = TMsoShapeContainer::Store(Writer);
    if (result == xlsOK) result = Writer.Close();
    if (result != xlsOK) return result;
    WriteObj(Writer.Data());
    return Writer.Close();
}

int32_t TMSOShapePictureFrame::Store(TMsoDrawingWriter& Writer)
{
    return StoreWithObj(Writer, [this](TXLSBlob& Data) { WriteObj(Data); });
}

void TMSOShapePictureFrame::WriteObj(TXLSBlob& Data) const
{
    AddObjHeader(Data, ObjRecordSize - 4, ftCmoFlags);
    Data.AddWord(ftCf);
    Data.AddWord(2);
    Data.AddWord(cfUnspecified);
    Data.AddWord(ftPioGrbit);
    Data.AddWord(2);
    Data.AddWord(0);
    Data.AddLong(0); // ftEnd
}

} // namespace vandrilo
