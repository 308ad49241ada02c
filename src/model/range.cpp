#include <vandrilo/range.h>

#include "base/wide_string.h"
#include "formats/format_list.h"
#include "formats/num_format_list.h"
#include "model/a1_reference.h"
#include "model/cell_heap.h"
#include "model/column_info.h"
#include "model/row_info.h"
#include <vandrilo/comments.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/xls_error.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vandrilo {

namespace {

// The sheet as a weak reference; empty while the sheet is being built and no
// shared_ptr owns it yet (_BindSheet fills it in then).
std::weak_ptr<IXLSWorksheet> WeakSheet(IXLSWorksheet* sheet)
{
    if (!sheet)
        return {};
    return std::static_pointer_cast<IXLSWorksheet>(sheet->weak_from_this().lock());
}

} // namespace

TXLSRange::TXLSRange(IXLSWorksheet* workSheet, std::u16string_view cell1, std::u16string_view cell2)
    : FWorkSheet(WeakSheet(workSheet)), FSheet(workSheet)
{
    int32_t row1 = 0, col1 = 0;
    if (!ReadA1(cell1, row1, col1)) return;
    int32_t row2 = row1, col2 = col1;
    // An unreadable second reference leaves a one-cell range, so that first
    // <= last always holds.
    ReadA1(cell2, row2, col2);
    SetBounds(row1, row2, col1, col2);
}

TXLSRange::TXLSRange(IXLSWorksheet* workSheet, int32_t row1, int32_t row2, int32_t col1,
                     int32_t col2)
    : FWorkSheet(WeakSheet(workSheet)), FSheet(workSheet)
{
    SetBounds(row1, row2, col1, col2);
}

TXLSRange::TXLSRange(const TXLSRange& range, int32_t row, int32_t col)
    : FWorkSheet(range.FWorkSheet), FSheet(range.FSheet), FFirstRow(static_cast<uint16_t>(row)),
      FLastRow(static_cast<uint16_t>(row)), FFirstCol(static_cast<uint8_t>(col)),
      FLastCol(static_cast<uint8_t>(col))
{
}

IXLSRangeRef TXLSRange::Create(IXLSWorksheet* workSheet, std::u16string_view cell1,
                               std::u16string_view cell2)
{
    return std::make_shared<TXLSRange>(workSheet, cell1, cell2);
}

IXLSRangeRef TXLSRange::Create(IXLSWorksheet* workSheet, int32_t row1, int32_t row2,
                               int32_t col1, int32_t col2)
{
    return std::make_shared<TXLSRange>(workSheet, row1, row2, col1, col2);
}

IXLSWorksheet& TXLSRange::_WorkSheet() const
{
    IXLSWorksheet* sheet = WorkSheet();
    if (!sheet)
        throw EXLSError("The range's worksheet no longer exists");
    return *sheet;
}

void TXLSRange::_BindSheet(IXLSWorksheet& sheet)
{
    const std::weak_ptr<IXLSWorksheet> weak = WeakSheet(&sheet);
    for (TXLSRange* range : {sheet.FCellsRange.get(), sheet.FSelection.get()})
        if (range && range->FWorkSheet.expired())
            range->FWorkSheet = weak;
    sheet.PageSetup()->_BindSheet(weak);
}

void TXLSRange::SetBounds(int32_t row1, int32_t row2, int32_t col1, int32_t col2)
{
    FFirstRow = static_cast<uint16_t>(std::clamp(std::min(row1, row2), 0, kMaxRow));
    FLastRow = static_cast<uint16_t>(std::clamp(std::max(row1, row2), 0, kMaxRow));
    FFirstCol = static_cast<uint8_t>(std::clamp(std::min(col1, col2), 0, kMaxCol));
    FLastCol = static_cast<uint8_t>(std::clamp(std::max(col1, col2), 0, kMaxCol));
}

namespace {

[[noreturn]] void ThrowInvalidIndex()
{
    throw EXLSError("Invalid row/column index");
}

// A 0-based position moved by a 64-bit step, checked against the sheet, so
// that no argument overflows. Small enough to inline into Item, which every
// cell written through Item passes.
int32_t MovedIndex(int32_t from, int64_t step, int32_t last)
{
    const int64_t moved = int64_t{from} + step;
    if (moved < 0 || moved > last)
        ThrowInvalidIndex();
    return static_cast<int32_t>(moved);
}

} // namespace

TXLSCellItem TXLSRange::Item(int32_t row, int32_t col)
{
    if (FWorkSheet.expired())
        throw EXLSError("The range's worksheet no longer exists");
    const int32_t r = MovedIndex(FFirstRow, int64_t{row} - 1, kMaxRow);
    const int32_t c = MovedIndex(FFirstCol, int64_t{col} - 1, kMaxCol);
    return TXLSCellItem(*this, r, c);
}

IXLSRangeRef TXLSRange::Counted()
{
    if (std::shared_ptr<TXLSObject> self = weak_from_this().lock())
        return std::static_pointer_cast<TXLSRange>(self);
    return Create(WorkSheet(), FFirstRow, FLastRow, FFirstCol, FLastCol);
}

IXLSRangeRef TXLSRange::EntireRow()
{
    return Create(&_WorkSheet(), FFirstRow, FLastRow, 0, kMaxCol);
}

IXLSRangeRef TXLSRange::EntireColumn()
{
    return Create(&_WorkSheet(), 0, kMaxRow, FFirstCol, FLastCol);
}

IXLSRangeRef TXLSRange::GetOffsetRange(int32_t rowOffset, int32_t colOffset)
{
    const int32_t row = MovedIndex(FFirstRow, rowOffset, kMaxRow);
    const int32_t col = MovedIndex(FFirstCol, colOffset, kMaxCol);
    const int32_t lastRow = MovedIndex(FLastRow, rowOffset, kMaxRow);
    const int32_t lastCol = MovedIndex(FLastCol, colOffset, kMaxCol);
    return Create(&_WorkSheet(), row, lastRow, col, lastCol);
}

void TXLSRange::Select()
{
    IXLSWorksheet& sheet = _WorkSheet();
    auto selection = Create(&sheet, FFirstRow, FLastRow, FFirstCol, FLastCol);
    selection->WidenOverMergedAreas();
    sheet.FSelection = std::move(selection);
}

int32_t TXLSRange::XFIndex() const
{
    return _WorkSheet().GetXFIndex(FFirstRow, FFirstCol);
}

} // namespace vandrilo

namespace vandrilo {

namespace {

// The element of an array value for range position (i, j): one-dimensional
// arrays lie along the columns and repeat on every row; a dimension of one
// element repeats across the range; positions beyond the array get "#N/D".
Variant ArrayElement(const Variant& array, int32_t i, int32_t j)
{
    static const Variant kMissing = Variant::String(u"#N/D");
    const auto pick = [](const Variant::Bound& bound, int32_t k, int32_t& index) {
        if (bound.count == 1) k = 0;
        if (k >= bound.count) return false;
        index = bound.low + k;
        return true;
    };
    int32_t a = 0, b = 0;
    if (array.DimCount() == 1) {
        return pick(array.Dim(0), j, a) ? array.At(a) : kMissing;
    }
    if (!pick(array.Dim(0), i, a) || !pick(array.Dim(1), j, b)) return kMissing;
    return array.At(a, b);
}

// Built-in number formats a date cell gets when its format is General.
constexpr int32_t kDateFormat = 14;     // m/d/yyyy
constexpr int32_t kTimeFormat = 20;     // h:mm
constexpr int32_t kDateTimeFormat = 22; // m/d/yyyy h:mm

// Gives a date cell whose format is General the default date format, as the
// spreadsheet programs do when a date is entered: the date for whole days,
// the time for times of day (serials below 1), both otherwise. Any other
// number format stays.
void GiveDateFormat(IXLSWorksheet& sheet, const TXLSCellRef& cell)
{
    TlxFormatList& formats = sheet.Workbook()->_XFList();
    const int32_t xf = cell.XFIndex();
    if (formats.GetNumFormatIndex(xf) != 0)
        return;
    const double serial = cell.DoubleValue();
    const int32_t format = serial < 1.0                   ? kTimeFormat
                           : serial == std::floor(serial) ? kDateFormat
                                                          : kDateTimeFormat;
    // The setter moves one use to the result; _SetXF moves the cell's own.
    const int32_t result = formats.SetNumFormatIndex(xf, format, true);
    formats.ReplaceIndex(result, xf);
    sheet._SetXF(cell.Row(), cell.Col(), result);
}

// Makes every cell of the range and hands it to store with the cells'
// context and its place in the range, then marks the workbook changed.
// Storing a text may turn on the cell's wrapping and a date gives the cell
// a date format: both change that cell's format only and make no other cell
// of the row, so the reference store gets stays valid.
template <class Store> void StoreInEachCell(const TXLSRange& range, Store&& store)
{
    IXLSWorksheet& sheet = range._WorkSheet();
    TXLSCellHeap& cells = sheet._Cells();
    for (int32_t r = range.FirstRow(); r <= range.LastRow(); ++r)
        for (int32_t c = range.FirstCol(); c <= range.LastCol(); ++c)
            store(sheet, cells.Context(), cells.GetOrCreateValue(r, c), r - range.FirstRow(),
                  c - range.FirstCol());
    sheet.Workbook()->Changed();
}

} // namespace

void TXLSRange::SetValue(const Variant& value)
{
    if (value.IsArray() && value.DimCount() > 2) return;
    StoreInEachCell(*this, [&](IXLSWorksheet& sheet, const TXLSCellContext& context,
                               TXLSCellRef& cell, int32_t i, int32_t j) {
        if (value.IsArray())
            cell.SetValue(context, ArrayElement(value, i, j));
        else
            cell.SetValue(context, value);
        if (cell.ValueType() == xlDateTime)
            GiveDateFormat(sheet, cell);
    });
}

void TXLSRange::SetText(std::u16string_view text)
{
    StoreInEachCell(*this, [&](IXLSWorksheet&, const TXLSCellContext& context, TXLSCellRef& cell,
                               int32_t, int32_t) { cell.SetText(context, text); });
}

Variant TXLSRange::Value() const
{
    const IXLSWorksheet& sheet = _WorkSheet();
    const TXLSCellHeap& cells = sheet._Cells();
    const TlxFormatList& formats = sheet.Workbook()->_XFList();
    const auto cellValue = [&](int32_t r, int32_t c) {
        const TXLSCellRef* cell = cells.GetValue(r, c);
        if (!cell) return Variant::Null();
        Variant value = cell->GetValue(cells.Context());
        // A number shown through a date format reads as a date.
        if (value.IsDouble() &&
            formats.Formats().IsDateFormat(formats.GetNumFormatIndex(sheet.GetXFIndex(r, c))))
            value = Variant::Date(DateFromSheetSerial(value.AsDouble()));
        return value;
    };
    if (FFirstRow == FLastRow && FFirstCol == FLastCol) return cellValue(FFirstRow, FFirstCol);
    const int32_t rows = FLastRow - FFirstRow + 1, cols = FLastCol - FFirstCol + 1;
    std::vector<Variant> elements;
    elements.reserve(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    for (int32_t r = FFirstRow; r <= FLastRow; ++r)
        for (int32_t c = FFirstCol; c <= FLastCol; ++c)
            elements.push_back(cells.GetValue(r, c) ? cellValue(r, c) : Variant());
    return Variant::Array2D(rows, cols, std::move(elements));
}

void TXLSRange::ClearContents()
{
    IXLSWorksheet& sheet = _WorkSheet();
    TXLSCellHeap& cells = sheet._Cells();
    for (int32_t r = FFirstRow; r <= FLastRow; ++r)
        for (int32_t c = FFirstCol; c <= FLastCol; ++c)
            if (TXLSCellRef* cell = cells.GetValue(r, c)) cell->SetValue(cells.Context(), Variant::Null());
    sheet.Workbook()->Changed();
}

std::shared_ptr<TXLSComment> TXLSRange::AddComment(std::u16string_view text)
{
    IXLSWorksheet& sheet = _WorkSheet();
    auto comment = sheet.Comments()._Add(FFirstRow, FFirstCol, text);
    if (comment)
        sheet.Workbook()->Changed();
    return comment;
}

std::shared_ptr<TXLSComment> TXLSRange::AddComment(std::string_view utf8Text)
{
    return AddComment(std::u16string_view(Utf8ToWide(utf8Text)));
}

std::shared_ptr<TXLSComment> TXLSRange::Comment() const
{
    return _WorkSheet().Comments().At(FFirstRow + 1, FFirstCol + 1);
}

void TXLSRange::ClearComments()
{
    IXLSWorksheet& sheet = _WorkSheet();
    sheet.Comments()._Clear(FFirstRow, FLastRow, FFirstCol, FLastCol);
    sheet.Workbook()->Changed();
}

Variant TXLSRange::ColumnWidth() const
{
    const TXLSColumnInfoList& columns = _WorkSheet()._ColumnInfo();
    if (FFirstCol == FLastCol) return Variant::Double(columns.GetWidth(FFirstCol));
    std::vector<Variant> widths;
    for (int32_t c = FFirstCol; c <= FLastCol; ++c) widths.push_back(Variant::Double(columns.GetWidth(c)));
    return Variant::Array(std::move(widths));
}

Variant TXLSRange::RowHeight() const
{
    const TXLSRowInfoList& rows = _WorkSheet()._RowInfo();
    if (FFirstRow == FLastRow) return Variant::Double(rows.GetHeight(FFirstRow));
    std::vector<Variant> heights;
    for (int32_t r = FFirstRow; r <= FLastRow; ++r) heights.push_back(Variant::Double(rows.GetHeight(r)));
    return Variant::Array(std::move(heights));
}

void TXLSRange::Merge(bool across)
{
    if (across && FFirstRow != FLastRow) {
        IXLSWorksheet* sheet = &_WorkSheet();
        for (int32_t r = FFirstRow; r <= FLastRow; ++r)
            Create(sheet, r, r, FFirstCol, FLastCol)->Merge();
        return;
    }
    if (FFirstRow == FLastRow && FFirstCol == FLastCol) return;
    IXLSWorksheet& sheet = _WorkSheet();
    sheet._Cells().Merge({FFirstRow, FFirstCol, FLastRow - FFirstRow + 1u,
                          static_cast<uint16_t>(FLastCol - FFirstCol + 1)});
    sheet.Workbook()->Changed();
}

void TXLSRange::Unmerge()
{
    TXLSCellHeap& cells = _WorkSheet()._Cells();
    for (int32_t r = FFirstRow; r <= FLastRow; ++r) {
        if (!cells.GetRow(r)) continue;
        for (int32_t c = FFirstCol; c <= FLastCol; ++c) cells.DissolveMergeArea(r, c);
    }
}

bool TXLSRange::MergeCells() const
{
    const TXLSCellRef* cell = _WorkSheet()._Cells().GetValue(FFirstRow, FFirstCol);
    return cell && cell->Merged();
}

IXLSRangeRef TXLSRange::MergeArea()
{
    IXLSWorksheet& sheet = _WorkSheet();
    const TXLSMergeArea* area = sheet._Cells().MergeArea(FFirstRow, FFirstCol);
    if (!area) return Create(&sheet, FFirstRow, FFirstRow, FFirstCol, FFirstCol);
    return Create(&sheet, area->Row, area->LastRow(), area->Col, area->LastCol());
}

void TXLSRange::WidenOverMergedAreas()
{
    const TXLSCellHeap& cells = _WorkSheet()._Cells();
    // Each edge cell that belongs to a merged area pulls the edges out to
    // the area's; repeat until nothing moves.
    for (bool moved = true; moved;) {
        moved = false;
        const auto widen = [&](int32_t r, int32_t c) {
            const TXLSMergeArea* area = cells.MergeArea(r, c);
            if (!area) return;
            const int32_t top = area->Row, left = area->Col;
            const int32_t bottom = area->LastRow(), right = area->LastCol();
            if (top < FFirstRow) FFirstRow = static_cast<uint16_t>(top), moved = true;
            if (left < FFirstCol) FFirstCol = static_cast<uint8_t>(left), moved = true;
            if (bottom > FLastRow) FLastRow = static_cast<uint16_t>(std::min(bottom, kMaxRow)), moved = true;
            if (right > FLastCol) FLastCol = static_cast<uint8_t>(std::min(right, kMaxCol)), moved = true;
        };
        for (int32_t r = FFirstRow; r <= FLastRow && !moved; ++r) {
            widen(r, FFirstCol);
            widen(r, FLastCol);
        }
        for (int32_t c = FFirstCol; c <= FLastCol && !moved; ++c) {
            widen(FFirstRow, c);
            widen(FLastRow, c);
        }
    }
}

} // namespace vandrilo
