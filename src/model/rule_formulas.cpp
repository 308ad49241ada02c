#include "model/rule_formulas.h"

#include "formula/formula_tokens.h"
#include "formula/token_reader.h"
#include "model/workbook_formulas.h"
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>

#include <algorithm>

namespace vandrilo {

namespace {

constexpr std::size_t kMaxListLength = 255;
constexpr uint16_t kRowRelative = 0x8000;
constexpr uint16_t kColRelative = 0x4000;

bool HasOtherSheets(const TCompiledFormula& formula)
{
    TFormulaTokenReader reader(formula.Tokens());
    TFormulaToken token;
    while (reader.Next(token))
        if (token.Base == ptg::Ref3d || token.Base == ptg::Area3d || token.Base == ptg::RefErr3d ||
            token.Base == ptg::AreaErr3d || token.Base == ptg::NameX)
            return true;
    return reader.Failed();
}

uint16_t Word(const std::vector<uint8_t>& bytes, std::size_t at)
{
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void PutWord(std::vector<uint8_t>& bytes, std::size_t at, uint16_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Moves the relative parts of one cell address (its row word at rowAt, its
// column word at colAt), wrapping around the sheet as the spreadsheet does.
void MoveCell(std::vector<uint8_t>& bytes, std::size_t rowAt, std::size_t colAt, int32_t dRow,
              int32_t dCol)
{
    const uint16_t col = Word(bytes, colAt);
    if (col & kRowRelative)
        PutWord(bytes, rowAt, static_cast<uint16_t>(Word(bytes, rowAt) + dRow));
    if (col & kColRelative)
        PutWord(bytes, colAt, static_cast<uint16_t>((col & 0xFF00) | ((col + dCol) & 0xFF)));
}

void MoveFormula(TCompiledFormula& formula, int32_t dRow, int32_t dCol)
{
    TFormulaTokenReader reader(formula.Tokens());
    TFormulaToken token;
    while (reader.Next(token)) {
        std::size_t at = token.Offset + 1;
        switch (token.Base) {
        case ptg::Ref3d:
            at += 2;
            [[fallthrough]];
        case ptg::Ref:
            MoveCell(formula.Bytes, at, at + 2, dRow, dCol);
            break;
        case ptg::Area3d:
            at += 2;
            [[fallthrough]];
        case ptg::Area:
            MoveCell(formula.Bytes, at, at + 4, dRow, dCol);
            MoveCell(formula.Bytes, at + 2, at + 6, dRow, dCol);
            break;
        default:
            break;
        }
    }
}

bool HasRelativePart(const std::vector<uint8_t>& bytes, std::size_t colAt)
{
    return (Word(bytes, colAt) & (kRowRelative | kColRelative)) != 0;
}

// How far the first cell moves from the old areas to the new ones.
bool FirstCellMoves(const std::vector<TRuleArea>& from, const std::vector<TRuleArea>& to,
                    int32_t& dRow, int32_t& dCol)
{
    if (from.empty() || to.empty())
        return false;
    dRow = to.front().Row1 - from.front().Row1;
    dCol = to.front().Col1 - from.front().Col1;
    return dRow != 0 || dCol != 0;
}

} // namespace

bool CompileRuleFormula(IXLSWorksheet& sheet, int32_t row, int32_t col, std::u16string_view text,
                        bool otherSheets, TCompiledFormula& formula)
{
    if (!text.empty() && text.front() == u'=')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    TCompiledFormula compiled;
    if (!sheet.Workbook()
             ->_Formula()
             .Compile(text, &sheet, row, col, TFormulaKind::Cell, compiled)
             .Ok() ||
        !compiled.Extra().empty() || (!otherSheets && HasOtherSheets(compiled)))
        return false;
    formula = std::move(compiled);
    return true;
}

bool CompileLiteralList(std::u16string_view items, TCompiledFormula& formula)
{
    if (items.empty() || items.size() > kMaxListLength)
        return false;
    const bool wide = std::ranges::any_of(items, [](char16_t c) { return c > 0xFF; });
    TCompiledFormula list;
    list.Bytes = {ptg::Str, static_cast<uint8_t>(items.size()), static_cast<uint8_t>(wide ? 1 : 0)};
    for (char16_t c : items) {
        if (c == u',')
            c = u'\0';
        list.Bytes.push_back(static_cast<uint8_t>(c));
        if (wide)
            list.Bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    list.TokenSize = static_cast<uint16_t>(list.Bytes.size());
    formula = std::move(list);
    return true;
}

std::u16string PrintRuleFormula(IXLSWorksheet& sheet, int32_t row, int32_t col,
                                const TCompiledFormula& formula)
{
    if (formula.Bytes.empty())
        return {};
    const std::u16string text =
        sheet.Workbook()->_Formula().Print(formula, &sheet, row, col, TFormulaKind::Cell);
    return text.empty() ? text : u"=" + text;
}

std::u16string PrintLiteralList(const TCompiledFormula& formula)
{
    TFormulaTokenReader reader(formula.Tokens());
    TFormulaToken token;
    if (!reader.Next(token) || token.Base != ptg::Str)
        return {};
    std::u16string items = TokenString(token.Data);
    std::ranges::replace(items, u'\0', u',');
    return items;
}

void RelativeToOffsets(TCompiledFormula& formula, int32_t row, int32_t col)
{
    TFormulaTokenReader reader(formula.Tokens());
    TFormulaToken token;
    while (reader.Next(token)) {
        const std::size_t at = token.Offset + 1;
        if (token.Base == ptg::Ref && HasRelativePart(formula.Bytes, at + 2)) {
            formula.Bytes[token.Offset] = ptg::WithClass(ptg::RefN, token.Class);
            MoveCell(formula.Bytes, at, at + 2, -row, -col);
        } else if (token.Base == ptg::Area && (HasRelativePart(formula.Bytes, at + 4) ||
                                               HasRelativePart(formula.Bytes, at + 6))) {
            formula.Bytes[token.Offset] = ptg::WithClass(ptg::AreaN, token.Class);
            MoveCell(formula.Bytes, at, at + 4, -row, -col);
            MoveCell(formula.Bytes, at + 2, at + 6, -row, -col);
        }
    }
}

void SetRuleAreas(TValidationRule& rule, std::vector<TRuleArea> areas)
{
    int32_t dRow = 0, dCol = 0;
    if (!rule.ExplicitList && FirstCellMoves(rule.Areas, areas, dRow, dCol)) {
        MoveFormula(rule.Formula1, dRow, dCol);
        MoveFormula(rule.Formula2, dRow, dCol);
    }
    rule.Areas = std::move(areas);
}

void SetRuleAreas(TConditionalFormat& format, std::vector<TRuleArea> areas)
{
    int32_t dRow = 0, dCol = 0;
    if (FirstCellMoves(format.Areas, areas, dRow, dCol))
        for (TConditionRule& rule : format.Rules) {
            MoveFormula(rule.Formula1, dRow, dCol);
            MoveFormula(rule.Formula2, dRow, dCol);
        }
    format.Areas = std::move(areas);
}

} // namespace vandrilo
