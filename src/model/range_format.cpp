#include <vandrilo/range_format.h>

#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include "formats/format_attributes.h"
#include "formats/format_list.h"
#include "model/a1_reference.h"
#include "model/cell_heap.h"
#include "model/column_info.h"
#include "model/format_codes.h"
#include "model/row_info.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

namespace vandrilo {

namespace {

// An attribute change that one range operation carries to every format it
// reaches: a setter of the format table with its value, and for borders the
// sides to change at each place of the range.
struct TAttributeChange {
    using TSetter = int32_t (*)(TlxFormatList&, int32_t, const Variant&, bool);
    using TBorderSetter = int32_t (*)(TlxFormatList&, int32_t, int32_t, bool, const Variant&);

    TSetter Set = nullptr;
    TBorderSetter SetBorder = nullptr;
    Variant Value;
    // The border mask by the edges of the range a place lies on: bit 0 the
    // first row, 1 the last row, 2 the first column, 3 the last column.
    std::array<int32_t, 16> Masks{};

    int32_t Apply(TlxFormatList& formats, int32_t xf, int32_t mask) const
    {
        return SetBorder ? SetBorder(formats, xf, mask, true, Value) : Set(formats, xf, Value, true);
    }
};

// Carries one attribute change to the cells of a rectangle; for whole rows
// or columns to the row or column formats and the cells that exist there,
// plus the cells whose format must differ from their row's or column's (a
// border on the edge of the range; the cells of rows with a format of their
// own, which shows in them rather than the column's).
//
// Every holder (cell, row, column) of one format gets the same new format,
// so the new format is looked up once per old format and place: the next
// holders reuse it without building a key or probing the format table.
class TFormatWalker {
public:
    TFormatWalker(IXLSWorksheet& sheet, int32_t firstRow, int32_t lastRow, int32_t firstCol, int32_t lastCol,
                  const TAttributeChange& change)
        : FSheet(sheet), FCells(sheet._Cells()), FRows(sheet._RowInfo()), FColumns(sheet._ColumnInfo()),
          FFormats(sheet.Workbook()->_XFList()), FFirstRow(firstRow), FLastRow(lastRow), FFirstCol(firstCol),
          FLastCol(lastCol), FChange(change)
    {
    }

    void Run();

private:
    // The place of a row or column format: between the range's edges.
    static constexpr int32_t kInside = -1;

    int32_t MaskAt(int32_t row, int32_t col) const
    {
        const int edges = (row == FFirstRow) | (row == FLastRow) << 1 | (col == FFirstCol) << 2 |
                          (col == FLastCol) << 3;
        return FChange.Masks[static_cast<std::size_t>(edges)];
    }
    int32_t Resolve(int32_t xf, int32_t mask);
    void ChangeCell(int32_t row, int32_t col);
    void ChangeMissingCell(int32_t row, int32_t col)
    {
        if (!FCells.GetValue(row, col)) ChangeCell(row, col);
    }
    // The edge cells of a row or column that are not yet there, where the
    // change differs from the one its row or column format gets.
    void ChangeRowEnds(int32_t row);
    void ChangeColumnEnds(int32_t col);
    void ChangeExistingCells();
    template <class Action>
    void ForEachRowWithOwnFormat(Action action) const;

    IXLSWorksheet& FSheet;
    TXLSCellHeap& FCells;
    TXLSRowInfoList& FRows;
    TXLSColumnInfoList& FColumns;
    TlxFormatList& FFormats;
    int32_t FFirstRow, FLastRow, FFirstCol, FLastCol;
    const TAttributeChange& FChange;
    std::unordered_map<uint64_t, int32_t> FResults;
    int32_t FLastXF = -1;
    int32_t FLastMask = 0;
    int32_t FLastResult = 0;
};

// The format that xf becomes, with the table's use counts left as they
// were: the setter moves one use from xf to its result, and it is moved
// back here, so that the holder's own setter (_SetXF, SetXF), which moves
// the holder's use, counts the change exactly once.
int32_t TFormatWalker::Resolve(int32_t xf, int32_t mask)
{
    if (xf == FLastXF && mask == FLastMask) return FLastResult;
    const uint64_t key = uint64_t{static_cast<uint32_t>(xf)} << 8 | static_cast<uint8_t>(mask);
    const auto [found, added] = FResults.try_emplace(key, 0);
    if (added) {
        found->second = FChange.Apply(FFormats, xf, mask);
        FFormats.ReplaceIndex(found->second, xf);
    }
    FLastXF = xf;
    FLastMask = mask;
    FLastResult = found->second;
    return FLastResult;
}

void TFormatWalker::ChangeCell(int32_t row, int32_t col)
{
    const int32_t xf = FSheet.GetXFIndex(row, col);
    const int32_t result = Resolve(xf, MaskAt(row, col));
    if (result != xf) FSheet._SetXF(row, col, result);
}

void TFormatWalker::ChangeRowEnds(int32_t row)
{
    for (const int32_t col : {FFirstCol, FLastCol})
        if (MaskAt(row, col) != MaskAt(row, kInside)) ChangeMissingCell(row, col);
}

void TFormatWalker::ChangeColumnEnds(int32_t col)
{
    for (const int32_t row : {FFirstRow, FLastRow})
        if (MaskAt(row, col) != MaskAt(kInside, col)) ChangeMissingCell(row, col);
}

void TFormatWalker::ChangeExistingCells()
{
    if (FCells.RowCount() == 0) return;
    const int32_t lastRow = std::min(FLastRow, FCells.MaxRow());
    const int32_t firstCol = std::max(FFirstCol, FCells.MinCol());
    const int32_t lastCol = std::min(FLastCol, FCells.MaxCol());
    for (int32_t row = std::max(FFirstRow, FCells.MinRow()); row <= lastRow; ++row) {
        if (!FCells.GetRow(row)) continue;
        for (int32_t col = firstCol; col <= lastCol; ++col)
            if (FCells.GetValue(row, col)) ChangeCell(row, col);
    }
}

template <class Action>
void TFormatWalker::ForEachRowWithOwnFormat(Action action) const
{
    for (int32_t block = 0; block <= kMaxRow >> 8; ++block) {
        if (!FRows.AssignedBlock(block)) continue;
        for (int32_t row = block << 8; row < (block + 1) << 8; ++row) {
            const TXLSRowInfo* info = FRows.GetRowInfo(row);
            if (info && info->FXFIndexSet) action(row);
        }
    }
}

void TFormatWalker::Run()
{
    const bool wholeRows = FFirstCol == 0 && FLastCol == kMaxCol;
    const bool wholeColumns = FFirstRow == 0 && FLastRow == kMaxRow;
    if (!wholeRows && !wholeColumns) {
        for (int32_t row = FFirstRow; row <= FLastRow; ++row)
            for (int32_t col = FFirstCol; col <= FLastCol; ++col) ChangeCell(row, col);
        return;
    }

    // Cells first, while their rows and columns still hold the formats a
    // new cell starts from.
    ChangeExistingCells();
    const auto changeRow = [this](int32_t row) {
        const int32_t xf = FRows.GetXF(row);
        const int32_t result = Resolve(xf, MaskAt(row, kInside));
        if (result != xf) FRows.SetXF(row, result);
    };
    if (!wholeColumns) {
        for (int32_t row = FFirstRow; row <= FLastRow; ++row) ChangeRowEnds(row);
        for (int32_t row = FFirstRow; row <= FLastRow; ++row) changeRow(row);
        return;
    }
    for (int32_t col = FFirstCol; col <= FLastCol; ++col) ChangeColumnEnds(col);
    // A row's own format covers the row's empty cells: over whole rows it
    // changes itself, under whole columns only cells can carry the change.
    ForEachRowWithOwnFormat([&](int32_t row) {
        if (wholeRows) {
            ChangeRowEnds(row);
        } else {
            for (int32_t col = FFirstCol; col <= FLastCol; ++col) ChangeMissingCell(row, col);
        }
    });
    for (int32_t col = FFirstCol; col <= FLastCol; ++col) {
        const int32_t xf = FColumns.GetXF(col);
        const int32_t result = Resolve(xf, MaskAt(kInside, col));
        if (result != xf) FColumns.SetXF(col, result);
    }
    if (wholeRows) ForEachRowWithOwnFormat(changeRow);
}

void ChangeRange(const TXLSRange& range, const TAttributeChange& change)
{
    TFormatWalker(range._WorkSheet(), range.FirstRow(), range.LastRow(), range.FirstCol(),
                  range.LastCol(), change)
        .Run();
}

void ChangeRange(const TXLSRange& range, TAttributeChange::TSetter set, const Variant& value)
{
    ChangeRange(range, TAttributeChange{set, nullptr, value, {}});
}

TXLSWorkbook& WorkbookOf(const TXLSRange& range)
{
    return *range._WorkSheet().Workbook();
}
TlxFormatList& FormatsOf(const TXLSRange& range) { return WorkbookOf(range)._XFList(); }

// Object-model numbers and the file's numbers they stand for.
struct TCodePair {
    int32_t Value;
    int32_t Code;
};

constexpr TCodePair kHorizontalAlignments[] = {
    {xlHAlignGeneral, 0}, {xlHAlignLeft, 1},    {xlHAlignCenter, 2},
    {xlHAlignRight, 3},   {xlHAlignFill, 4},    {xlHAlignJustify, 5},
    {xlHAlignCenterAcrossSelection, 6},         {xlHAlignDistributed, 7},
};
constexpr TCodePair kVerticalAlignments[] = {
    {xlVAlignTop, 0}, {xlVAlignCenter, 1}, {xlVAlignBottom, 2}, {xlVAlignJustify, 3}, {xlVAlignDistributed, 4},
};
constexpr TCodePair kReadingOrders[] = {{xlContext, 0}, {xlLTR, 1}, {xlRTL, 2}};
constexpr TCodePair kUnderlines[] = {
    {xlUnderlineStyleNone, 0x00},
    {xlUnderlineStyleSingle, 0x01},
    {xlUnderlineStyleDouble, 0x02},
    {xlUnderlineStyleSingleAccounting, 0x21},
    {xlUnderlineStyleDoubleAccounting, 0x22},
};
// The patterns whose object-model numbers are not the file's.
constexpr TCodePair kPatterns[] = {
    {xlPatternNone, 0},       {xlPatternGray50, 2},  {xlPatternGray75, 3}, {xlPatternGray25, 4},
    {xlPatternHorizontal, 5}, {xlPatternVertical, 6}, {xlPatternDown, 7},  {xlPatternUp, 8},
};
constexpr int32_t kLastPattern = 18;

std::optional<int32_t> CodeOf(std::span<const TCodePair> table, int32_t value)
{
    for (const TCodePair& pair : table)
        if (pair.Value == value) return pair.Code;
    return std::nullopt;
}

int32_t ValueOf(std::span<const TCodePair> table, int32_t code)
{
    for (const TCodePair& pair : table)
        if (pair.Code == code) return pair.Value;
    return code;
}

} // namespace

std::optional<uint8_t> UnderlineCode(int32_t style)
{
    const auto code = CodeOf(kUnderlines, style);
    return code ? std::optional<uint8_t>(static_cast<uint8_t>(*code)) : std::nullopt;
}

int32_t UnderlineStyle(uint8_t code)
{
    return ValueOf(kUnderlines, code);
}

std::optional<uint8_t> PatternCode(int32_t pattern)
{
    if (pattern >= 0 && pattern <= kLastPattern) return static_cast<uint8_t>(pattern);
    const auto code = CodeOf(kPatterns, pattern);
    return code ? std::optional<uint8_t>(static_cast<uint8_t>(*code)) : std::nullopt;
}

namespace {

// Sets a file code that an object-model number translates to; other
// numbers are ignored.
void ChangeCoded(const TXLSRange& range, TAttributeChange::TSetter set, std::span<const TCodePair> table,
                 const Variant& value)
{
    if (const auto code = CodeOf(table, static_cast<int32_t>(value.AsInteger())))
        ChangeRange(range, set, Variant::Integer(*code));
}

// The value as a 32-bit integer, saturated, so that a huge value cannot wrap
// into a valid one.
int32_t AsInt(const Variant& value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value.AsInteger(), INT32_MIN, INT32_MAX));
}

// Colours: the workbook colours 1-56 are palette entries 8-63; 64 and 65
// (and the font table's automatic colour) are the automatic colours.
constexpr int32_t kPaletteOffset = 7;
constexpr int32_t kAutomaticPalette = 64;

bool IsWorkbookColor(int32_t colorIndex) { return colorIndex >= 1 && colorIndex <= 56; }

int32_t ObjectColorIndex(int32_t palette)
{
    if (palette == 0) return xlColorIndexNone;
    if (palette == kAutomaticPalette || palette == kAutomaticPalette + 1 || palette == xlColorIndexAutomatic)
        return xlColorIndexAutomatic;
    return palette > kPaletteOffset ? palette - kPaletteOffset : palette;
}

// The workbook colour nearest to a 0x00BBGGRR colour.
int32_t NearestColor(const TXLSRange& range, const Variant& color)
{
    return WorkbookOf(range).FindColorIndex(static_cast<uint32_t>(color.AsInteger()));
}

Variant ColorOf(const TXLSRange& range, const Variant& colorIndex)
{
    return Variant::Integer(WorkbookOf(range).GetCustomColor2(AsInt(colorIndex)));
}

// The sides a border of the range covers at a place with the given edges.
std::array<int32_t, 16> BorderMasks(int32_t index)
{
    std::array<int32_t, 16> masks{};
    for (std::size_t edges = 0; edges < masks.size(); ++edges) {
        const bool top = edges & 1, bottom = edges & 2, left = edges & 4, right = edges & 8;
        int32_t mask = 0;
        switch (index) {
        case xlEdgeLeft: mask = left ? xlBorderMaskLeft : 0; break;
        case xlEdgeRight: mask = right ? xlBorderMaskRight : 0; break;
        case xlEdgeTop: mask = top ? xlBorderMaskTop : 0; break;
        case xlEdgeBottom: mask = bottom ? xlBorderMaskBottom : 0; break;
        case xlInsideVertical: mask = (left ? 0 : xlBorderMaskLeft) | (right ? 0 : xlBorderMaskRight); break;
        case xlInsideHorizontal: mask = (top ? 0 : xlBorderMaskTop) | (bottom ? 0 : xlBorderMaskBottom); break;
        case xlDiagonalDown: mask = xlBorderMaskDiagonalDown; break;
        case xlDiagonalUp: mask = xlBorderMaskDiagonalUp; break;
        default: mask = xlBorderMaskLeft | xlBorderMaskRight | xlBorderMaskTop | xlBorderMaskBottom; break;
        }
        masks[edges] = mask;
    }
    return masks;
}

// The range's lines: its columns when it spans every row, else its rows.
template <class RowAction, class ColumnAction>
void ForEachLine(const TXLSRange& range, RowAction onRow, ColumnAction onColumn)
{
    IXLSWorksheet& sheet = range._WorkSheet();
    if (range.FirstRow() == 0 && range.LastRow() == kMaxRow) {
        for (int32_t col = range.FirstCol(); col <= range.LastCol(); ++col) onColumn(sheet._ColumnInfo(), col);
    } else {
        for (int32_t row = range.FirstRow(); row <= range.LastRow(); ++row) onRow(sheet._RowInfo(), row);
    }
}

} // namespace

void SetCellWrapText(IXLSWorksheet& sheet, TXLSCellRef& cell)
{
    const TAttributeChange wrap{&vandrilo::SetWrap, nullptr, Variant::Boolean(true), {}};
    TFormatWalker(sheet, cell.Row(), cell.Row(), cell.Col(), cell.Col(), wrap).Run();
}

// The range's formatting objects and cell formats.

std::shared_ptr<TXLSFont> TXLSRange::Font() { return std::make_shared<TXLSFont>(Counted()); }
std::shared_ptr<TXLSInterior> TXLSRange::Interior() { return std::make_shared<TXLSInterior>(Counted()); }
std::shared_ptr<TXLSBorders> TXLSRange::Borders() { return std::make_shared<TXLSBorders>(Counted()); }

Variant TXLSRange::NumberFormat() const { return Variant::String(GetNumFormat(FormatsOf(*this), XFIndex())); }
void TXLSRange::SetNumberFormat(const Variant& value) { ChangeRange(*this, &vandrilo::SetNumFormat, value); }

Variant TXLSRange::WrapText() const { return Variant::Boolean(GetWrap(FormatsOf(*this), XFIndex())); }
void TXLSRange::SetWrapText(const Variant& value) { ChangeRange(*this, &vandrilo::SetWrap, value); }

Variant TXLSRange::Orientation() const
{
    const int32_t rotation = GetOrientation(FormatsOf(*this), XFIndex());
    if (rotation == 255) return Variant::Integer(xlVertical);
    return Variant::Integer(rotation > 90 && rotation <= 180 ? 90 - rotation : rotation);
}

void TXLSRange::SetOrientation(const Variant& value)
{
    const int32_t degrees = AsInt(value);
    int32_t rotation;
    switch (degrees) {
    case xlHorizontal: rotation = 0; break;
    case xlVertical: rotation = 255; break;
    case xlUpward: rotation = 90; break;
    case xlDownward: rotation = 180; break;
    default:
        if (degrees < -90 || degrees > 90) return;
        rotation = degrees >= 0 ? degrees : 90 - degrees;
    }
    ChangeRange(*this, &vandrilo::SetOrientation, Variant::Integer(rotation));
}

Variant TXLSRange::Locked() const { return Variant::Boolean(GetLocked(FormatsOf(*this), XFIndex())); }
void TXLSRange::SetLocked(const Variant& value) { ChangeRange(*this, &vandrilo::SetLocked, value); }

Variant TXLSRange::FormulaHidden() const { return Variant::Boolean(GetHidden(FormatsOf(*this), XFIndex())); }
void TXLSRange::SetFormulaHidden(const Variant& value) { ChangeRange(*this, &vandrilo::SetHidden, value); }

Variant TXLSRange::ShrinkToFit() const { return Variant::Boolean(GetShrinkToFit(FormatsOf(*this), XFIndex())); }
void TXLSRange::SetShrinkToFit(const Variant& value) { ChangeRange(*this, &vandrilo::SetShrinkToFit, value); }

Variant TXLSRange::ReadingOrder() const
{
    return Variant::Integer(ValueOf(kReadingOrders, GetReadingOrder(FormatsOf(*this), XFIndex())));
}
void TXLSRange::SetReadingOrder(const Variant& value)
{
    ChangeCoded(*this, &vandrilo::SetReadingOrder, kReadingOrders, value);
}

Variant TXLSRange::HorizontalAlignment() const
{
    return Variant::Integer(ValueOf(kHorizontalAlignments, GetHorAlign(FormatsOf(*this), XFIndex())));
}
void TXLSRange::SetHorizontalAlignment(const Variant& value)
{
    ChangeCoded(*this, &vandrilo::SetHorAlign, kHorizontalAlignments, value);
}

Variant TXLSRange::VerticalAlignment() const
{
    return Variant::Integer(ValueOf(kVerticalAlignments, GetVerAlign(FormatsOf(*this), XFIndex())));
}
void TXLSRange::SetVerticalAlignment(const Variant& value)
{
    ChangeCoded(*this, &vandrilo::SetVerAlign, kVerticalAlignments, value);
}

Variant TXLSRange::IndentLevel() const { return Variant::Integer(GetIndentLevel(FormatsOf(*this), XFIndex())); }
void TXLSRange::SetIndentLevel(const Variant& value)
{
    const int32_t level = AsInt(value);
    if (level >= 0 && level <= 15) ChangeRange(*this, &vandrilo::SetIndentLevel, Variant::Integer(level));
}

// Row and column settings.

void TXLSRange::SetColumnWidth(const Variant& value)
{
    const auto width = static_cast<float>(value.AsDouble());
    TXLSColumnInfoList& columns = _WorkSheet()._ColumnInfo();
    for (int32_t col = FFirstCol; col <= FLastCol; ++col)
        columns.SetWidth(col, width);
}

void TXLSRange::SetRowHeight(const Variant& value)
{
    const auto height = static_cast<float>(value.AsDouble());
    TXLSRowInfoList& rows = _WorkSheet()._RowInfo();
    if (FFirstRow != 0 || FLastRow != kMaxRow) {
        for (int32_t row = FFirstRow; row <= FLastRow; ++row) rows.SetHeight(row, height);
        return;
    }
    // Every row: the default height, and the rows that have settings of
    // their own; no entry is made for the others.
    rows.DefaultRowInfo().SetHeight(height);
    for (int32_t row = 0; row <= kMaxRow; ++row)
        if (rows.GetRowInfo(row)) rows.SetHeight(row, height);
}

Variant TXLSRange::Hidden() const
{
    bool hidden = true;
    ForEachLine(
        *this, [&](const TXLSRowInfoList& rows, int32_t row) { hidden = hidden && rows.GetHidden(row); },
        [&](const TXLSColumnInfoList& columns, int32_t col) { hidden = hidden && columns.GetHidden(col); });
    return Variant::Boolean(hidden);
}

void TXLSRange::SetHidden(const Variant& value)
{
    const bool hidden = value.AsBoolean();
    // Lines already as asked are left alone, so showing rows makes no
    // entries for them.
    ForEachLine(
        *this,
        [&](TXLSRowInfoList& rows, int32_t row) {
            if (rows.GetHidden(row) != hidden) rows.SetHidden(row, hidden);
        },
        [&](TXLSColumnInfoList& columns, int32_t col) {
            if (columns.GetHidden(col) != hidden) columns.SetHidden(col, hidden);
        });
    // SUBTOTAL's results depend on which rows are hidden.
    _WorkSheet().Workbook()->Changed();
}

Variant TXLSRange::OutlineLevel() const
{
    if (FFirstRow == 0 && FLastRow == kMaxRow)
        return Variant::Integer(_WorkSheet()._ColumnInfo().GetOutlineLevel(FFirstCol));
    return Variant::Integer(_WorkSheet()._RowInfo().GetOutlineLevel(FFirstRow));
}

void TXLSRange::SetOutlineLevel(const Variant& value)
{
    const int32_t level = AsInt(value);
    ForEachLine(
        *this, [level](TXLSRowInfoList& rows, int32_t row) { rows.SetOutLineLevel(row, level); },
        [level](TXLSColumnInfoList& columns, int32_t col) { columns.SetOutLineLevel(col, level); });
}

void TXLSRange::Group()
{
    ForEachLine(
        *this,
        [](TXLSRowInfoList& rows, int32_t row) {
            rows.SetOutLineLevel(row, std::min(rows.GetOutlineLevel(row) + 1, 8));
        },
        [](TXLSColumnInfoList& columns, int32_t col) {
            columns.SetOutLineLevel(col, std::min(columns.GetOutlineLevel(col) + 1, 8));
        });
}

void TXLSRange::Ungroup()
{
    ForEachLine(
        *this,
        [](TXLSRowInfoList& rows, int32_t row) {
            rows.SetOutLineLevel(row, std::max(rows.GetOutlineLevel(row) - 1, 1));
        },
        [](TXLSColumnInfoList& columns, int32_t col) {
            columns.SetOutLineLevel(col, std::max(columns.GetOutlineLevel(col) - 1, 1));
        });
}

// Font.

Variant TXLSFont::Name() const { return Variant::String(GetFontName(FormatsOf(*FRange), FRange->XFIndex())); }
void TXLSFont::SetName(const Variant& value)
{
    if (!value.AsString().empty()) ChangeRange(*FRange, &SetFontName, value);
}

Variant TXLSFont::Size() const { return Variant::Double(GetFontSize(FormatsOf(*FRange), FRange->XFIndex())); }
void TXLSFont::SetSize(const Variant& value)
{
    const double size = value.AsDouble();
    if (size >= 1.0 && size <= 409.0) ChangeRange(*FRange, &SetFontSize, value);
}

Variant TXLSFont::Bold() const { return Variant::Boolean(GetFontBold(FormatsOf(*FRange), FRange->XFIndex())); }
void TXLSFont::SetBold(const Variant& value) { ChangeRange(*FRange, &SetFontBold, value); }

Variant TXLSFont::Italic() const { return Variant::Boolean(GetFontItalic(FormatsOf(*FRange), FRange->XFIndex())); }
void TXLSFont::SetItalic(const Variant& value) { ChangeRange(*FRange, &SetFontItalic, value); }

Variant TXLSFont::Underline() const
{
    return Variant::Integer(ValueOf(kUnderlines, GetFontUnderLine(FormatsOf(*FRange), FRange->XFIndex())));
}
void TXLSFont::SetUnderline(const Variant& value)
{
    if (value.IsBoolean())
        ChangeRange(*FRange, &SetFontUnderLine, Variant::Integer(value.AsBoolean() ? 0x01 : 0x00));
    else
        ChangeCoded(*FRange, &SetFontUnderLine, kUnderlines, value);
}

Variant TXLSFont::Strikethrough() const
{
    return Variant::Boolean(GetFontStrikethrough(FormatsOf(*FRange), FRange->XFIndex()));
}
void TXLSFont::SetStrikethrough(const Variant& value) { ChangeRange(*FRange, &SetFontStrikethrough, value); }

Variant TXLSFont::SubScript() const
{
    return Variant::Boolean(GetFontSubScript(FormatsOf(*FRange), FRange->XFIndex()));
}
void TXLSFont::SetSubScript(const Variant& value) { ChangeRange(*FRange, &SetFontSubScript, value); }

Variant TXLSFont::SuperScript() const
{
    return Variant::Boolean(GetFontSuperScript(FormatsOf(*FRange), FRange->XFIndex()));
}
void TXLSFont::SetSuperScript(const Variant& value) { ChangeRange(*FRange, &SetFontSuperScript, value); }

Variant TXLSFont::OutLineFont() const
{
    return Variant::Boolean(GetFontOutLineFont(FormatsOf(*FRange), FRange->XFIndex()));
}
void TXLSFont::SetOutLineFont(const Variant& value) { ChangeRange(*FRange, &SetFontOutLineFont, value); }

Variant TXLSFont::Shadow() const { return Variant::Boolean(GetFontShadow(FormatsOf(*FRange), FRange->XFIndex())); }
void TXLSFont::SetShadow(const Variant& value) { ChangeRange(*FRange, &SetFontShadow, value); }

Variant TXLSFont::ColorIndex() const
{
    return Variant::Integer(ObjectColorIndex(GetFontColorIndex(FormatsOf(*FRange), FRange->XFIndex())));
}
void TXLSFont::SetColorIndex(const Variant& value)
{
    const int32_t colorIndex = AsInt(value);
    if (IsWorkbookColor(colorIndex))
        ChangeRange(*FRange, &SetFontColorIndex, Variant::Integer(colorIndex + kPaletteOffset));
    else if (colorIndex == xlColorIndexAutomatic)
        ChangeRange(*FRange, &SetFontColorIndex, Variant::Integer(xlColorIndexAutomatic));
}

Variant TXLSFont::Color() const { return ColorOf(*FRange, ColorIndex()); }
void TXLSFont::SetColor(const Variant& value) { SetColorIndex(Variant::Integer(NearestColor(*FRange, value))); }

// Interior.

Variant TXLSInterior::Pattern() const
{
    return Variant::Integer(ValueOf(kPatterns, GetInteriorPattern(FormatsOf(*FRange), FRange->XFIndex())));
}
void TXLSInterior::SetPattern(const Variant& value)
{
    const int32_t pattern = AsInt(value);
    if (pattern >= 0 && pattern <= kLastPattern)
        ChangeRange(*FRange, &SetInteriorPattern, Variant::Integer(pattern));
    else
        ChangeCoded(*FRange, &SetInteriorPattern, kPatterns, value);
}

Variant TXLSInterior::ColorIndex() const
{
    return Variant::Integer(ObjectColorIndex(GetInteriorColorIndex(FormatsOf(*FRange), FRange->XFIndex())));
}
void TXLSInterior::SetColorIndex(const Variant& value)
{
    const int32_t colorIndex = AsInt(value);
    if (IsWorkbookColor(colorIndex))
        ChangeRange(*FRange, &SetInteriorColorIndex, Variant::Integer(colorIndex + kPaletteOffset));
    else if (colorIndex == xlColorIndexNone)
        ChangeRange(*FRange, &SetInteriorColorIndex, Variant::Integer(0));
}

Variant TXLSInterior::Color() const { return ColorOf(*FRange, ColorIndex()); }
void TXLSInterior::SetColor(const Variant& value) { SetColorIndex(Variant::Integer(NearestColor(*FRange, value))); }

Variant TXLSInterior::PatternColorIndex() const
{
    return Variant::Integer(
        ObjectColorIndex(GetInteriorPatternColorIndex(FormatsOf(*FRange), FRange->XFIndex())));
}
void TXLSInterior::SetPatternColorIndex(const Variant& value)
{
    const int32_t colorIndex = AsInt(value);
    int32_t palette;
    if (IsWorkbookColor(colorIndex)) palette = colorIndex + kPaletteOffset;
    else if (colorIndex == xlColorIndexAutomatic) palette = kAutomaticPalette;
    else if (colorIndex == xlColorIndexNone) palette = 0;
    else return;
    ChangeRange(*FRange, &SetInteriorPatternColorIndex, Variant::Integer(palette));
}

Variant TXLSInterior::PatternColor() const { return ColorOf(*FRange, PatternColorIndex()); }
void TXLSInterior::SetPatternColor(const Variant& value)
{
    SetPatternColorIndex(Variant::Integer(NearestColor(*FRange, value)));
}

// Borders.

namespace {

// The first cell on a border of the range, and the side that is read there.
struct TBorderReader {
    bool LastRow = false;
    bool LastCol = false;
    int32_t Mask = xlBorderMaskLeft;
};

TBorderReader ReaderOf(int32_t index)
{
    switch (index) {
    case xlEdgeTop: return {false, false, xlBorderMaskTop};
    case xlEdgeBottom: return {true, false, xlBorderMaskBottom};
    case xlEdgeRight: return {false, true, xlBorderMaskRight};
    case xlInsideVertical: return {false, false, xlBorderMaskRight};
    case xlInsideHorizontal: return {false, false, xlBorderMaskBottom};
    case xlDiagonalDown: return {false, false, xlBorderMaskDiagonalDown};
    case xlDiagonalUp: return {false, false, xlBorderMaskDiagonalUp};
    default: return {};
    }
}

template <class Reader>
Variant ReadBorder(const TXLSRange& range, int32_t index, Reader read)
{
    const TBorderReader reader = ReaderOf(index);
    const int32_t xf =
        range._WorkSheet().GetXFIndex(reader.LastRow ? range.LastRow() : range.FirstRow(),
                                      reader.LastCol ? range.LastCol() : range.FirstCol());
    return Variant::Integer(read(FormatsOf(range), xf, reader.Mask));
}

void ChangeBorder(const TXLSRange& range, int32_t index, TAttributeChange::TBorderSetter set, const Variant& value)
{
    ChangeRange(range, TAttributeChange{nullptr, set, value, BorderMasks(index)});
}

} // namespace

Variant TXLSBorder::LineStyle() const { return ReadBorder(*FRange, FIndex, &GetBorderLineStyle); }
void TXLSBorder::SetLineStyle(const Variant& value) { ChangeBorder(*FRange, FIndex, &SetBorderLineStyle, value); }

Variant TXLSBorder::Weight() const { return ReadBorder(*FRange, FIndex, &GetBorderWeight); }
void TXLSBorder::SetWeight(const Variant& value) { ChangeBorder(*FRange, FIndex, &SetBorderWeight, value); }

Variant TXLSBorder::ColorIndex() const { return ReadBorder(*FRange, FIndex, &GetBorderColorIndex); }
void TXLSBorder::SetColorIndex(const Variant& value) { ChangeBorder(*FRange, FIndex, &SetBorderColorIndex, value); }

Variant TXLSBorder::Color() const { return ColorOf(*FRange, ColorIndex()); }
void TXLSBorder::SetColor(const Variant& value) { SetColorIndex(Variant::Integer(NearestColor(*FRange, value))); }

std::shared_ptr<TXLSBorder> TXLSBorders::Item(int32_t index) const
{
    if (index < xlDiagonalDown || index > xlInsideHorizontal) return nullptr;
    return std::make_shared<TXLSBorder>(FRange, index);
}

} // namespace vandrilo
