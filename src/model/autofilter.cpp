// The autofilter of a worksheet: its area and criteria, the rows they hide,
// and the drop-down arrows the sheet's drawing shows over the header row.
#include "model/autofilter.h"

#include "base/wide_string.h"
#include "biff/extern_sheet.h"
#include "drawing/sheet_drawing.h"
#include "formula/criteria.h"
#include "formula/number_text.h"
#include "model/cell_heap.h"
#include "model/row_info.h"
#include <vandrilo/autofilter.h>
#include <vandrilo/range.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace vandrilo {

namespace {

constexpr size_t kMaxCriterion = 255;
constexpr int32_t kLastRow = 65535;

constexpr std::pair<std::u16string_view, uint8_t> kSigns[] = {
    {u"<=", kSignLessEqual}, {u">=", kSignGreaterEqual}, {u"<>", kSignNotEqual},
    {u"<", kSignLess},       {u">", kSignGreater},       {u"=", kSignEqual},
};

constexpr std::pair<std::u16string_view, uint8_t> kErrors[] = {
    {u"#NULL!", xlErrNull}, {u"#DIV/0!", xlErrDiv0}, {u"#VALUE!", xlErrValue}, {u"#REF!", xlErrRef},
    {u"#NAME?", xlErrName}, {u"#NUM!", xlErrNum},    {u"#N/A", xlErrNA},
};

std::u16string Upper(std::u16string_view text)
{
    std::u16string upper(text);
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return upper;
}

std::u16string_view SignText(uint8_t sign)
{
    for (const auto& [text, value] : kSigns)
        if (value == sign)
            return text;
    return u"=";
}

std::u16string NumberText(double value)
{
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? Utf8ToWide(std::string_view(buffer.data(), end)) : u"0";
}

// Reads the value of a criterion after its sign.
TFilterCondition ConditionOf(uint8_t sign, std::u16string_view value)
{
    TFilterCondition c;
    c.Sign = sign;
    if (value.empty()) {
        c.Kind = sign == kSignNotEqual ? TFilterValue::NonBlanks : TFilterValue::Blanks;
        c.Sign = sign == kSignNotEqual ? kSignNotEqual : kSignEqual;
        return c;
    }
    const std::u16string upper = Upper(value);
    if (upper == u"TRUE" || upper == u"FALSE") {
        c.Kind = TFilterValue::BoolErr;
        c.BoolErr = upper == u"TRUE" ? 1 : 0;
        return c;
    }
    for (const auto& [text, code] : kErrors) {
        if (upper == text) {
            c.Kind = TFilterValue::BoolErr;
            c.IsError = true;
            c.BoolErr = code;
            return c;
        }
    }
    if (const auto number = ParseNumberText(value)) {
        c.Kind = TFilterValue::Number;
        c.Number = number->Value;
        return c;
    }
    c.Kind = TFilterValue::Text;
    c.Text = std::u16string(value);
    return c;
}

TFormulaValue CellValue(const IXLSWorksheet& sheet, int32_t row, int32_t col)
{
    const TXLSCellHeap& cells = sheet._Cells();
    const TXLSCellRef* cell = cells.GetValue(row, col);
    if (!cell)
        return TFormulaValue::Empty();
    const Variant value = cell->GetValue(cells.Context());
    if (value.IsBoolean())
        return TFormulaValue::Boolean(value.AsBoolean());
    if (value.IsError())
        return TFormulaValue::Error(static_cast<TXLSErrorCode>(value.AsInteger()));
    if (value.IsString())
        return TFormulaValue::Text(value.AsString());
    if (value.IsNumber() || value.IsDate())
        return TFormulaValue::Number(value.AsDouble());
    return TFormulaValue::Empty();
}

// The limiting value of a top 10 column: the n-th highest (or lowest)
// number of its rows, n counted in items or as a percentage of the
// numbers (at least one). Nothing when the column has no numbers.
std::optional<double> TopLimit(const IXLSWorksheet& sheet, const TSheetAutoFilter& filter,
                               const TFilterColumn& column)
{
    std::vector<double> numbers;
    for (int32_t row = filter.Row1 + 1; row <= filter.Row2; ++row) {
        const TFormulaValue value = CellValue(sheet, row, filter.Col1 + column.Entry);
        if (value.IsNumber())
            numbers.push_back(value.Num());
    }
    if (numbers.empty())
        return std::nullopt;
    size_t count = column.TopCount;
    if (column.Percent)
        count = std::max<size_t>(1, numbers.size() * column.TopCount / 100);
    count = std::clamp<size_t>(count, 1, numbers.size());
    const auto nth = numbers.begin() + static_cast<std::ptrdiff_t>(count - 1);
    if (column.Top)
        std::nth_element(numbers.begin(), nth, numbers.end(), std::greater<>());
    else
        std::nth_element(numbers.begin(), nth, numbers.end());
    return *nth;
}

bool Meets(const TFilterCondition& condition, const TFormulaValue& value)
{
    if (condition.Kind == TFilterValue::None)
        return true;
    const std::u16string text = FilterCriterionText(condition);
    return TCriterion::FromValue(TFormulaValue::Text(text)).Matches(value);
}

bool RowMeets(const IXLSWorksheet& sheet, const TSheetAutoFilter& filter, int32_t row)
{
    for (const TFilterColumn& column : filter.Columns) {
        const TFormulaValue value = CellValue(sheet, row, filter.Col1 + column.Entry);
        if (column.Top10) {
            if (!value.IsNumber() || !Meets(column.Cond1, value))
                return false;
            continue;
        }
        const bool first = Meets(column.Cond1, value);
        const bool met = column.Cond2.Kind == TFilterValue::None ? first
                         : column.Or ? first || Meets(column.Cond2, value)
                                     : first && Meets(column.Cond2, value);
        if (!met)
            return false;
    }
    return true;
}

void ShowFilteredRows(IXLSWorksheet& sheet)
{
    TSheetAutoFilter& filter = sheet._AutoFilter();
    for (const int32_t row : filter.HiddenRows)
        sheet._RowInfo().SetHidden(row, false);
    filter.HiddenRows.clear();
}

void TurnOn(IXLSWorksheet& sheet, int32_t row1, int32_t row2, int32_t col1, int32_t col2)
{
    ShowFilteredRows(sheet);
    TSheetAutoFilter& filter = sheet._AutoFilter();
    filter = TSheetAutoFilter{};
    filter.On = true;
    filter.Row1 = row1, filter.Row2 = row2, filter.Col1 = col1, filter.Col2 = col2;
    const int32_t position = sheet.Index();
    filter.ExternID = sheet.Workbook()->_Extern().GetExternID(position, position);
    sheet._Drawing().SetFilterArrows(static_cast<uint16_t>(row1), static_cast<uint16_t>(col1),
                                     static_cast<uint16_t>(col2));
}

// The criteria of a column from the arguments of TXLSRange::AutoFilter;
// nothing when they are refused. An empty column (no criteria) clears it.
std::optional<TFilterColumn> ColumnOf(uint16_t entry, std::u16string_view criteria1, int32_t op,
                                      std::u16string_view criteria2)
{
    TFilterColumn column;
    column.Entry = entry;
    if (op >= xlTop10Items && op <= xlBottom10Percent) {
        const auto number = ParseNumberText(criteria1);
        const double limit = op >= xlTop10Percent ? 100 : kMaxTopCount;
        if (!number || number->Value < 1 || number->Value > limit ||
            number->Value != std::floor(number->Value))
            return std::nullopt;
        column.Top10 = true;
        column.Top = op == xlTop10Items || op == xlTop10Percent;
        column.Percent = op >= xlTop10Percent;
        column.TopCount = static_cast<uint16_t>(number->Value);
        column.Cond1.Kind = TFilterValue::Number;
        column.Cond1.Sign = column.Top ? kSignGreaterEqual : kSignLessEqual;
        return column;
    }
    if (op != xlAnd && op != xlOr)
        return std::nullopt;
    if (criteria1.empty())
        return criteria2.empty() && op == xlAnd ? std::optional(column) : std::nullopt;
    if (op == xlOr && criteria2.empty())
        return std::nullopt;
    const auto first = ParseFilterCriterion(criteria1);
    const auto second =
        criteria2.empty() ? std::optional(TFilterCondition{}) : ParseFilterCriterion(criteria2);
    if (!first || !second)
        return std::nullopt;
    column.Or = op == xlOr;
    column.Cond1 = *first;
    column.Cond2 = *second;
    return column;
}

} // namespace

std::optional<TFilterCondition> ParseFilterCriterion(std::u16string_view text)
{
    if (text.empty() || text.size() > kMaxCriterion)
        return std::nullopt;
    for (const auto& [symbol, sign] : kSigns)
        if (text.starts_with(symbol))
            return ConditionOf(sign, text.substr(symbol.size()));
    return ConditionOf(kSignEqual, text);
}

std::u16string FilterCriterionText(const TFilterCondition& c)
{
    std::u16string text(SignText(c.Sign));
    switch (c.Kind) {
    case TFilterValue::None:
        return {};
    case TFilterValue::Number:
        return text + NumberText(c.Number);
    case TFilterValue::Text:
        return text + c.Text;
    case TFilterValue::Blanks:
        return u"=";
    case TFilterValue::NonBlanks:
        return u"<>";
    case TFilterValue::BoolErr:
        break;
    }
    if (!c.IsError)
        return text + (c.BoolErr ? u"TRUE" : u"FALSE");
    for (const auto& [name, code] : kErrors)
        if (code == c.BoolErr)
            return text + std::u16string(name);
    return text + u"#N/A";
}

void ApplyAutoFilter(IXLSWorksheet& sheet)
{
    TSheetAutoFilter& filter = sheet._AutoFilter();
    for (TFilterColumn& column : filter.Columns) {
        if (!column.Top10)
            continue;
        const auto limit = TopLimit(sheet, filter, column);
        column.Cond1.Number = limit.value_or(0);
    }
    ShowFilteredRows(sheet);
    TXLSRowInfoList& rows = sheet._RowInfo();
    for (int32_t row = filter.Row1 + 1; !filter.Columns.empty() && row <= filter.Row2; ++row) {
        if (RowMeets(sheet, filter, row))
            continue;
        if (!rows.GetHidden(row)) {
            rows.SetHidden(row, true);
            filter.HiddenRows.push_back(row);
        }
    }
}

void RestoreAutoFilter(IXLSWorksheet& sheet, int32_t row1, int32_t row2, int32_t col1, int32_t col2)
{
    std::vector<TFilterColumn> columns = std::move(sheet._AutoFilter().Columns);
    std::erase_if(columns, [&](const TFilterColumn& c) { return c.Entry > col2 - col1; });
    TurnOn(sheet, row1, row2, col1, col2);
    TSheetAutoFilter& filter = sheet._AutoFilter();
    filter.Columns = std::move(columns);
    for (int32_t row = row1 + 1; !filter.Columns.empty() && row <= row2; ++row)
        if (sheet._RowInfo().GetHidden(row))
            filter.HiddenRows.push_back(row);
}

// ---- TXLSAutoFilter ----

bool TXLSAutoFilter::Exists() const
{
    return FSheet._AutoFilter().On;
}

std::shared_ptr<TXLSRange> TXLSAutoFilter::Range() const
{
    const TSheetAutoFilter& f = FSheet._AutoFilter();
    return f.On ? FSheet.RCRange(f.Row1 + 1, f.Col1 + 1, f.Row2 + 1, f.Col2 + 1) : nullptr;
}

TXLSFilters TXLSAutoFilter::Filters() const
{
    const TSheetAutoFilter& f = FSheet._AutoFilter();
    std::vector<TXLSFilter> items(static_cast<size_t>(f.ColumnCount()));
    for (const TFilterColumn& column : f.Columns) {
        if (column.Entry >= items.size())
            continue;
        TXLSFilter& item = items[column.Entry];
        item.On = true;
        if (column.Top10) {
            item.Operator = column.Top ? (column.Percent ? xlTop10Percent : xlTop10Items)
                                       : (column.Percent ? xlBottom10Percent : xlBottom10Items);
            item.Criteria1 = UIntToWide(column.TopCount);
            continue;
        }
        item.Operator = column.Or ? xlOr : xlAnd;
        item.Criteria1 = FilterCriterionText(column.Cond1);
        item.Criteria2 = FilterCriterionText(column.Cond2);
    }
    return TXLSFilters(std::move(items));
}

bool TXLSAutoFilter::FilterMode() const
{
    return FSheet.FilterMode();
}

// ---- IXLSWorksheet ----

bool IXLSWorksheet::AutoFilterMode() const
{
    return FAutoFilter->On;
}

void IXLSWorksheet::SetAutoFilterMode(bool value)
{
    if (value || !FAutoFilter->On)
        return;
    ShowFilteredRows(*this);
    *FAutoFilter = TSheetAutoFilter{};
    FDrawing->SetFilterArrows(0, 1, 0);
}

bool IXLSWorksheet::FilterMode() const
{
    return FAutoFilter->On && !FAutoFilter->Columns.empty();
}

// ---- TXLSRange ----

int32_t TXLSRange::AutoFilter()
{
    IXLSWorksheet& sheet = _WorkSheet();
    const int32_t usedLast = sheet._Cells().RowCount() > 0 ? sheet._Cells().MaxRow() : 0;
    const int32_t last = FLastRow > FFirstRow ? FLastRow : std::max<int32_t>(FFirstRow, usedLast);
    TurnOn(sheet, FFirstRow, std::min(last, kLastRow), FFirstCol, FLastCol);
    return 1;
}

int32_t TXLSRange::AutoFilter(int32_t field, std::u16string_view criteria1, int32_t op,
                              std::u16string_view criteria2)
{
    IXLSWorksheet& sheet = _WorkSheet();
    const TSheetAutoFilter& current = sheet._AutoFilter();
    const bool inside = current.On && FFirstRow >= current.Row1 && FFirstRow <= current.Row2 &&
                        FFirstCol >= current.Col1 && FFirstCol <= current.Col2;
    const int32_t columns = inside ? current.ColumnCount() : FLastCol - FFirstCol + 1;
    if (field < 1 || field > columns)
        return -1;
    const auto column = ColumnOf(static_cast<uint16_t>(field - 1), criteria1, op, criteria2);
    if (!column)
        return -1;
    if (!inside && AutoFilter() != 1)
        return -1;
    std::vector<TFilterColumn>& list = sheet._AutoFilter().Columns;
    std::erase_if(list, [&](const TFilterColumn& c) { return c.Entry == column->Entry; });
    if (column->Cond1.Kind != TFilterValue::None || column->Top10) {
        list.push_back(*column);
        std::sort(list.begin(), list.end(),
                  [](const TFilterColumn& a, const TFilterColumn& b) { return a.Entry < b.Entry; });
    }
    ApplyAutoFilter(sheet);
    return 1;
}

int32_t TXLSRange::AutoFilter(int32_t field, std::string_view utf8Criteria1, int32_t op,
                              std::string_view utf8Criteria2)
{
    return AutoFilter(field, std::u16string_view(Utf8ToWide(utf8Criteria1)), op,
                      std::u16string_view(Utf8ToWide(utf8Criteria2)));
}

} // namespace vandrilo
