#include <vandrilo/worksheet.h>

#include <vandrilo/charts.h>
#include <vandrilo/range_format.h>
#include <vandrilo/shapes.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheets.h>
#include "base/wide_string.h"
#include "biff/autofilter_records.h"
#include "biff/sheet_rules.h"
#include "drawing/sheet_drawing.h"
#include "formats/format_list.h"
#include "model/a1_reference.h"
#include "model/cell_heap.h"
#include "model/column_info.h"
#include "model/row_info.h"
#include "model/sheet_formulas.h"

#include <algorithm>
#include <cmath>

namespace vandrilo {

IXLSWorksheet::IXLSWorksheet(TXLSWorkbook* workbook, int32_t sheetID)
    : FSheetID(sheetID), FWorkbook(workbook)
{
    FIPageSetup = std::make_shared<TXLSPageSetup>(this);
    FColumnInfo = std::make_unique<TXLSColumnInfoList>(&workbook->_XFList());
    FRowInfo = std::make_unique<TXLSRowInfoList>(&workbook->_XFList());
    FFormulas = std::make_unique<TSheetFormulas>(*this);
    FRules = std::make_unique<TSheetRules>();
    FAutoFilter = std::make_unique<TSheetAutoFilter>();
    TXLSCellContext cells;
    cells.SST = workbook->_SST();
    cells.Formulas = FFormulas.get();
    cells.XFList = &workbook->_XFList();
    cells.RowInfo = FRowInfo.get();
    cells.ColumnInfo = FColumnInfo.get();
    // A text with a line feed turns wrapping on in its cell's format.
    cells.SetWrapText = [this](TXLSCellRef& cell) { SetCellWrapText(*this, cell); };
    FCells = std::make_unique<TXLSCellHeap>(std::move(cells));
    FCellsRange = TXLSRange::Create(this, u"A1", u"IV65536");
    FSelection = TXLSRange::Create(this, u"A1", u"A1");
    // The drawing asks the sheet where shapes lie; the autofilter's arrows
    // are made from the sheet's filter (SetFilterArrows), not handed back.
    FDrawing = std::make_unique<TMsoDrawing>(
        workbook->_DrawingGroup(), sheetID, nullptr,
        [workbook](int32_t index) { return workbook->GetCustomColor2(index); },
        [this](uint16_t& row, uint16_t& col) { GetCurRowCol(row, col); },
        [this](uint16_t row1, uint16_t row1Offset, uint16_t col1, uint16_t col1Offset,
               double height, double width, uint16_t& row2, uint16_t& row2Offset, uint16_t& col2,
               uint16_t& col2Offset) {
            GetShapeRect2(row1, row1Offset, col1, col1Offset, height, width, row2, row2Offset,
                          col2, col2Offset);
        },
        [this](uint16_t row1, uint16_t row1Offset, uint16_t row2, uint16_t row2Offset,
               uint16_t col1, uint16_t col1Offset, uint16_t col2, uint16_t col2Offset,
               double& width, double& height) {
            GetShapeSize(row1, row1Offset, row2, row2Offset, col1, col1Offset, col2, col2Offset,
                         width, height);
        },
        [this](uint16_t row, uint16_t col, double height, double width, uint16_t& row1,
               uint16_t& row1Offset, uint16_t& row2, uint16_t& row2Offset, uint16_t& col1,
               uint16_t& col1Offset, uint16_t& col2, uint16_t& col2Offset) {
            GetShapeRect(row, col, height, width, row1, row1Offset, row2, row2Offset, col1,
                         col1Offset, col2, col2Offset);
        });
}

void IXLSWorksheet::Calculate() { FWorkbook->Calculate(); }

TXLSShapes& IXLSWorksheet::Shapes() const { return FDrawing->Pictures(); }

IXLSWorksheet::~IXLSWorksheet()
{
    // Cells first: they hand their texts back to the string table and their
    // formats to the format table, which the row and column lists share.
    FCellsRange.reset();
    FCells.reset();
    FChartObjects.reset();
    FDrawing.reset();
}

IXLSRangeRef IXLSWorksheet::UsedRange()
{
    const TXLSCellHeap& cells = *FCells;
    if (cells.RowCount() == 0 || cells.ColCount() == 0) return TXLSRange::Create(this, u"A1", u"A1");
    return TXLSRange::Create(this, WriteA1(cells.MinRow(), cells.MinCol()),
                             WriteA1(cells.MaxRow(), cells.MaxCol()));
}

IXLSRangeRef IXLSWorksheet::Range(std::u16string_view cell1, std::u16string_view cell2)
{
    return TXLSRange::Create(this, cell1, cell2);
}

IXLSRangeRef IXLSWorksheet::RCRange(int32_t row1, int32_t col1, int32_t row2, int32_t col2)
{
    const auto row = [](int32_t r) { return std::clamp(r, 1, kMaxRow + 1) - 1; };
    const auto col = [](int32_t c) { return std::clamp(c, 1, kMaxCol + 1) - 1; };
    return TXLSRange::Create(this, row(row1), row(row2), col(col1), col(col2));
}

void IXLSWorksheet::SetName(std::u16string_view name)
{
    if (FWorkbook->WorkSheets().CheckSheetName(FIndex, name)) FWorksheetName = name;
}

void IXLSWorksheet::SetName(std::string_view utf8Name) { SetName(Utf8ToWide(utf8Name)); }

IXLSWorksheet* IXLSWorksheet::Next() const { return FWorkbook->WorkSheets().Get(FIndex + 1); }

IXLSWorksheet* IXLSWorksheet::Previous() const { return FWorkbook->WorkSheets().Get(FIndex - 1); }

void IXLSWorksheet::SetScrollRow(int32_t value)
{
    if (value >= 1 && value <= kMaxRow + 1) FScrollRow = static_cast<uint16_t>(value - 1);
}

void IXLSWorksheet::SetScrollColumn(int32_t value)
{
    if (value >= 1 && value <= kMaxCol + 1) FScrollColumn = static_cast<uint16_t>(value - 1);
}

void IXLSWorksheet::SetZoom(const Variant& value)
{
    if (value.IsBoolean()) {
        if (!value.AsBoolean()) FZoom = 100;
        return;
    }
    const int64_t zoom = value.AsInteger();
    if (zoom >= 10 && zoom <= 400) FZoom = static_cast<int16_t>(zoom);
}

double IXLSWorksheet::StandardWidth() const { return FColumnInfo->DefaultColInfo().Width(); }

void IXLSWorksheet::SetStandardWidth(double value)
{
    FColumnInfo->DefaultColInfo().SetWidth(static_cast<float>(value));
}

double IXLSWorksheet::StandardHeight() const { return FRowInfo->DefaultRowInfo().Height(); }

void IXLSWorksheet::SetStandardHeight(double value)
{
    FRowInfo->DefaultRowInfo().SetHeight(static_cast<float>(value));
}

void IXLSWorksheet::SetVisible(const Variant& value)
{
    if (value.IsBoolean()) {
        FVisible = value.AsBoolean() ? 0 : 1;
    } else if (value.IsInteger() && value.AsInteger() >= 0 && value.AsInteger() <= 2) {
        FVisible = static_cast<uint8_t>(value.AsInteger());
    }
}

TXLSOutline& IXLSWorksheet::Outline()
{
    if (!FOutline) FOutline = std::make_unique<TXLSOutline>();
    return *FOutline;
}

void IXLSWorksheet::Select(bool replace)
{
    IXLSWorkSheets& sheets = FWorkbook->WorkSheets();
    if (replace) {
        sheets.UnselectAll();
        sheets.SetActiveSheet(this);
    }
    FSelected = true;
}

void IXLSWorksheet::Activate()
{
    IXLSWorkSheets& sheets = FWorkbook->WorkSheets();
    if (!FSelected) {
        sheets.UnselectAll();
        FSelected = true;
    }
    sheets.SetActiveSheet(this);
}

void IXLSWorksheet::SetFirstSheet() { FWorkbook->SetFirstSheet(static_cast<int16_t>(FIndex - 1)); }

void IXLSWorksheet::Delete() { FWorkbook->WorkSheets().Delete(FIndex); }

void IXLSWorksheet::Move(IXLSWorksheet* before, IXLSWorksheet* after)
{
    int32_t target = FIndex;
    if (before) {
        target = FIndex < before->Index() ? before->Index() - 1 : before->Index();
    } else if (after) {
        target = FIndex >= after->Index() ? after->Index() + 1 : after->Index();
    }
    if (target != FIndex) FWorkbook->WorkSheets().MoveSheet(FIndex, target);
}

namespace {

// The first row and column a pane shows: on the sheet, or -1 for the
// default.
bool ValidPaneStart(int32_t rowTop, int32_t colLeft)
{
    return rowTop >= -1 && rowTop <= kMaxRow && colLeft >= -1 && colLeft <= kMaxCol;
}

// PANE keeps split positions in 16 bits, as x * 113.879 + 390 (x in
// characters) and y * 20 + 255 (y in points).
constexpr double kMaxSplitX = 572.0;
constexpr double kMaxSplitY = 3264.0;

bool ValidSplit(double position, double limit)
{
    return std::isfinite(position) && position >= 0 && position <= limit;
}

} // namespace

int32_t IXLSWorksheet::FreezePanes(int32_t row, int32_t col, int32_t colLeft, int32_t rowTop)
{
    const bool valid = row >= 0 && row <= kMaxRow && col >= 0 && col <= kMaxCol &&
                       (row > 0 || col > 0) && ValidPaneStart(rowTop, colLeft);
    if (!valid)
        return xlsFailed;
    if (!FPanes) FPanes = std::make_unique<TXLSPanes>();
    FPanes->SetY(static_cast<float>(row));
    FPanes->SetX(static_cast<float>(col));
    FPanes->SetRowTop(rowTop);
    FPanes->SetColLeft(colLeft);
    FFrozen = true;
    return xlsOK;
}

int32_t IXLSWorksheet::ThawPanes(int32_t rowTop, int32_t colLeft, double x, double y)
{
    const bool valid = ValidSplit(x, kMaxSplitX) && ValidSplit(y, kMaxSplitY) && (x > 0 || y > 0) &&
                       ValidPaneStart(rowTop, colLeft);
    if (!valid)
        return xlsFailed;
    if (!FPanes) FPanes = std::make_unique<TXLSPanes>();
    FPanes->SetY(static_cast<float>(y));
    FPanes->SetX(static_cast<float>(x));
    FPanes->SetRowTop(rowTop);
    FPanes->SetColLeft(colLeft);
    FFrozen = false;
    return xlsOK;
}

void IXLSWorksheet::ResetAllPageBreaks()
{
    FHPageBreaks.Clear();
    FVPageBreaks.Clear();
}

int32_t IXLSWorksheet::GetXFIndex(int32_t row, int32_t col, bool& replaceIndex) const
{
    return FCells->GetXFIndex(row, col, replaceIndex);
}

int32_t IXLSWorksheet::GetXFIndex(int32_t row, int32_t col) const
{
    bool replaceIndex = false;
    return GetXFIndex(row, col, replaceIndex);
}

void IXLSWorksheet::_SetXF(int32_t row, int32_t col, int32_t xf)
{
    TXLSCellRef& cell = FCells->GetOrCreateValue(row, col);
    FWorkbook->_XFList().ReplaceIndex(cell.XFIndex(), xf);
    cell.SetXFIndex(xf);
}

int32_t IXLSWorksheet::SaveAs(std::string_view utf8FileName, int32_t fileFormat)
{
    return SaveAs(Utf8ToWide(utf8FileName), fileFormat);
}

void IXLSWorksheet::GetCurRowCol(uint16_t& row, uint16_t& col) const
{
    row = static_cast<uint16_t>(FSelection->Row() - 1);
    col = static_cast<uint16_t>(FSelection->Column() - 1);
}

} // namespace vandrilo
