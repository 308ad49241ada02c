#include "drawing/dropdown_shape.h"

namespace vandrilo {

namespace {

// Shape properties of an autofilter arrow: locked against grouping, text
// fitted to the shape, no line, and not printed.
constexpr uint16_t pidLockAgainstGrouping = 0x007F;
constexpr uint16_t pidFitTextToShape = 0x00BF;
constexpr uint16_t pidLineBooleans = 0x01FF;
constexpr uint32_t LockAgainstGrouping = 0x01040104;
constexpr uint32_t FitTextToShape = 0x00080008;
constexpr uint32_t NoLine = 0x00080000;
constexpr uint32_t NotPrinted = 0x00020000;
// The arrow moves with its cell but keeps its size.
constexpr uint16_t AnchorMoveOnly = 1;

// FtCmo options: locked, made by the program for its own use (fUIObj), autofill.
constexpr uint16_t ftCmoDropDownFlags = 0x2101;
// FtSbs: the scroll bar settings a list object carries, unused here.
constexpr uint16_t ftSbs = 0x000C;
constexpr uint16_t ftSbsSize = 0x0014;
// FtLbsData: cbFContinued is not a length but a fixed non-zero value for a
// list object; then no source formula, no lines, nothing selected, the
// options (fUseCB, list type 3: autofilter), no edit box, and the drop-down
// data: a simple drop-down style marked as filtered, lines shown, the
// least width and an empty text (plus its padding byte).
constexpr uint16_t ftLbsData = 0x0013;
constexpr uint16_t LbsContinued = 0x1FEE;
constexpr uint16_t LbsAutofilterOptions = 0x0301;
constexpr uint16_t DropStyleFiltered = 0x000A;
constexpr uint16_t DropLines = 8;
constexpr uint16_t DropMinWidth = 0x0014;

} // namespace

TMSOShapeDropDown::TMSOShapeDropDown(TMsoDrawing& ADrawing, uint16_t ARow, uint16_t ACol)
    : TMsoShapeContainer(ADrawing, msoPictureFrameFlags, msosptHostControl, msoPictureFrameVersion),
      FRow(ARow), FCol(ACol)
{
    FObjectType = xlsObjectTypeDropDown;
    ClientAnchor().SetOption(AnchorMoveOnly);
    ClientAnchor().SetClientAnchor(ARow, 0, ACol, 0, static_cast<uint16_t>(ARow + 1), 0,
                                   static_cast<uint16_t>(ACol + 1), 0);
    KeepAnchor();
    TMsoFbtOpt& opt = Opt();
    opt.SetLongValue(pidLockAgainstGrouping, LockAgainstGrouping);
    opt.SetLongValue(pidFitTextToShape, FitTextToShape);
    opt.SetLongValue(pidLineBooleans, NoLine);
    opt.SetLongValue(msopidGroupBooleans, NotPrinted);
}

int32_t TMSOShapeDropDown::Store(TMsoDrawingWriter& Writer)
{
    return StoreWithObj(Writer, [this](TXLSBlob& Data) { WriteObj(Data); });
}

void TMSOShapeDropDown::WriteObj(TXLSBlob& Data) const
{
    AddObjHeader(Data, ObjRecordSize - 4, ftCmoDropDownFlags);
    Data.AddWord(ftSbs);
    Data.AddWord(ftSbsSize);
    for (int i = 0; i < 5; ++i)
        Data.AddLong(0);
    Data.AddWord(ftLbsData);
    Data.AddWord(LbsContinued);
    Data.AddWord(0); // no source formula
    Data.AddWord(0); // lines
    Data.AddWord(0); // selected item
    Data.AddWord(LbsAutofilterOptions);
    Data.AddWord(0); // edit box id
    Data.AddWord(DropStyleFiltered);
    Data.AddWord(DropLines);
    Data.AddWord(DropMinWidth);
    Data.AddWord(0); // empty text: no characters,
    Data.AddByte(0); // one byte each,
    Data.AddByte(0); // padded to an even size
    Data.AddLong(0); // ftEnd
}

} // namespace vandrilo
