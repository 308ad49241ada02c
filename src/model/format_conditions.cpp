// Conditional formats through the object model: each format holds up to
// three rules over a list of areas; a range finds the format by its first
// cell.
#include <vandrilo/validation.h>

#include "base/wide_string.h"
#include "biff/sheet_rules.h"
#include "formats/format_attributes.h"
#include "model/format_codes.h"
#include "model/rule_formulas.h"
#include <vandrilo/format_constants.h>
#include <vandrilo/range.h>
#include <vandrilo/range_format.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/xls_error.h>

#include <algorithm>

namespace vandrilo {

namespace {

// Workbook colours 1-56 are palette entries 8-63.
constexpr int32_t kPaletteOffset = 7;
constexpr int32_t kColors = 56;

std::optional<uint8_t> PaletteIndex(int32_t colorIndex)
{
    if (colorIndex < 1 || colorIndex > kColors)
        return std::nullopt;
    return static_cast<uint8_t>(colorIndex + kPaletteOffset);
}

int32_t ColorIndexOf(std::optional<uint8_t> icv)
{
    return icv && *icv > kPaletteOffset && *icv <= kPaletteOffset + kColors ? *icv - kPaletteOffset
                                                                            : 0;
}

void CutFromFormats(std::vector<TConditionalFormat>& formats, const TRuleArea& area)
{
    for (TConditionalFormat& format : formats)
        SetRuleAreas(format, CutArea(format.Areas, area));
    std::erase_if(formats, [](const TConditionalFormat& f) { return f.Areas.empty(); });
}

// The format with a cell, or formats.size().
std::size_t FormatAt(const std::vector<TConditionalFormat>& formats, int32_t row, int32_t col)
{
    for (std::size_t i = 0; i < formats.size(); ++i)
        for (const TRuleArea& area : formats[i].Areas)
            if (area.Contains(row, col))
                return i;
    return formats.size();
}

// Edge sides in the order the rule keeps them: left, right, top, bottom.
int32_t SideOf(int32_t edge)
{
    switch (edge) {
    case xlEdgeLeft:
        return 0;
    case xlEdgeRight:
        return 1;
    case xlEdgeTop:
        return 2;
    case xlEdgeBottom:
        return 3;
    default:
        return -1;
    }
}

} // namespace

TXLSFormatCondition TXLSFormatConditions::Add(int32_t type, int32_t op,
                                              std::u16string_view formula1,
                                              std::u16string_view formula2)
{
    const bool value = type == xlCellValue;
    if ((!value && type != xlExpression) || (value && (op < xlBetween || op > xlLessEqual)))
        throw EXLSError("Invalid format condition type or operator");
    auto& formats = FSheet._Rules().Conditions;
    const TRuleArea area = RuleArea(FRow1, FRow2, FCol1, FCol2);
    auto same = std::ranges::find_if(formats, [&](const TConditionalFormat& f) {
        return f.Areas.size() == 1 && f.Areas.front() == area;
    });
    if (same != formats.end() && same->Rules.size() >= TConditionalFormat::kMaxRules)
        throw EXLSError("A conditional format holds at most three conditions");
    const TRuleArea base = same != formats.end() ? same->Areas.front() : area;
    TConditionRule rule;
    rule.Type = static_cast<uint8_t>(type);
    rule.Operator = static_cast<uint8_t>(value ? op : 0);
    if (!CompileRuleFormula(FSheet, base.Row1, base.Col1, formula1, false, rule.Formula1) ||
        (value && (op == xlBetween || op == xlNotBetween) &&
         !CompileRuleFormula(FSheet, base.Row1, base.Col1, formula2, false, rule.Formula2)))
        throw EXLSError("Invalid format condition formula");
    if (same == formats.end()) {
        CutFromFormats(formats, area);
        formats.push_back({{area}, {}});
        same = formats.end() - 1;
    }
    same->Rules.push_back(std::move(rule));
    FSheet.Workbook()->Changed();
    return TXLSFormatCondition(FSheet, static_cast<std::size_t>(same - formats.begin()),
                               same->Rules.size() - 1);
}

TXLSFormatCondition TXLSFormatConditions::Add(int32_t type, int32_t op,
                                              std::string_view utf8Formula1,
                                              std::string_view utf8Formula2)
{
    return Add(type, op, Utf8ToWide(utf8Formula1), Utf8ToWide(utf8Formula2));
}

int32_t TXLSFormatConditions::Count() const
{
    const auto& formats = FSheet._Rules().Conditions;
    const std::size_t at = FormatAt(formats, FRow1, FCol1);
    return at < formats.size() ? static_cast<int32_t>(formats[at].Rules.size()) : 0;
}

TXLSFormatCondition TXLSFormatConditions::Item(int32_t index) const
{
    if (index < 1 || index > Count())
        throw EXLSError("Invalid format condition index");
    return TXLSFormatCondition(FSheet, FormatAt(FSheet._Rules().Conditions, FRow1, FCol1),
                               static_cast<std::size_t>(index - 1));
}

void TXLSFormatConditions::Delete()
{
    CutFromFormats(FSheet._Rules().Conditions, RuleArea(FRow1, FRow2, FCol1, FCol2));
    FSheet.Workbook()->Changed();
}

int32_t TXLSFormatConditions::AddRange(const TXLSRange& more)
{
    auto& formats = FSheet._Rules().Conditions;
    const std::size_t at = FormatAt(formats, FRow1, FCol1);
    if (at == formats.size() || more.WorkSheet() != &FSheet)
        return -1;
    TConditionalFormat format = std::move(formats[at]);
    formats.erase(formats.begin() + static_cast<std::ptrdiff_t>(at));
    const TRuleArea area =
        RuleArea(more.FirstRow(), more.LastRow(), more.FirstCol(), more.LastCol());
    CutFromFormats(formats, area);
    format.Areas.push_back(area);
    formats.push_back(std::move(format));
    FSheet.Workbook()->Changed();
    return 1;
}

TConditionRule& TXLSFormatCondition::Rule() const
{
    auto& formats = FSheet._Rules().Conditions;
    if (FFormat >= formats.size() || FRule >= formats[FFormat].Rules.size())
        throw EXLSError("The format condition no longer exists");
    return formats[FFormat].Rules[FRule];
}

int32_t TXLSFormatCondition::Type() const
{
    return Rule().Type;
}
int32_t TXLSFormatCondition::Operator() const
{
    return Rule().Operator;
}

std::u16string TXLSFormatCondition::Formula1() const
{
    const TRuleArea& base = FSheet._Rules().Conditions[FFormat].Areas.front();
    return PrintRuleFormula(FSheet, base.Row1, base.Col1, Rule().Formula1);
}

std::u16string TXLSFormatCondition::Formula2() const
{
    const TConditionRule& rule = Rule();
    const TRuleArea& base = FSheet._Rules().Conditions[FFormat].Areas.front();
    return PrintRuleFormula(FSheet, base.Row1, base.Col1, rule.Formula2);
}

void TXLSFormatCondition::Delete()
{
    Rule();
    auto& formats = FSheet._Rules().Conditions;
    auto& rules = formats[FFormat].Rules;
    rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(FRule));
    if (rules.empty())
        formats.erase(formats.begin() + static_cast<std::ptrdiff_t>(FFormat));
    FSheet.Workbook()->Changed();
}

void TXLSFormatCondition::SetFontColorIndex(int32_t index)
{
    if (const auto icv = PaletteIndex(index))
        Rule().Style.FontColor = icv;
}
void TXLSFormatCondition::SetFontColor(uint32_t color)
{
    SetFontColorIndex(FSheet.Workbook()->FindColorIndex(color));
}
void TXLSFormatCondition::SetBold(bool value)
{
    Rule().Style.Bold = value;
}
void TXLSFormatCondition::SetItalic(bool value)
{
    Rule().Style.Italic = value;
}
void TXLSFormatCondition::SetStrikethrough(bool value)
{
    Rule().Style.Strikeout = value;
}
void TXLSFormatCondition::SetUnderline(int32_t style)
{
    if (const auto code = UnderlineCode(style))
        Rule().Style.Underline = code;
}

void TXLSFormatCondition::SetBorder(int32_t edge, int32_t lineStyle, int32_t weight,
                                    int32_t colorIndex)
{
    TConditionStyle& style = Rule().Style;
    const uint8_t code = static_cast<uint8_t>(LineStyleToCode(lineStyle, weight));
    const uint8_t icv = PaletteIndex(colorIndex).value_or(64);
    for (int32_t side = 0; side < 4; ++side)
        if (edge == 0 || SideOf(edge) == side) {
            style.BorderStyle[side] = code;
            style.BorderColor[side] = icv;
        }
}

void TXLSFormatCondition::SetInteriorColorIndex(int32_t index)
{
    if (const auto icv = PaletteIndex(index))
        Rule().Style.FillColor = icv;
}
void TXLSFormatCondition::SetInteriorColor(uint32_t color)
{
    SetInteriorColorIndex(FSheet.Workbook()->FindColorIndex(color));
}
void TXLSFormatCondition::SetInteriorPattern(int32_t pattern)
{
    if (const auto code = PatternCode(pattern))
        Rule().Style.Pattern = code;
}
void TXLSFormatCondition::SetInteriorPatternColorIndex(int32_t index)
{
    if (const auto icv = PaletteIndex(index))
        Rule().Style.PatternColor = icv;
}

int32_t TXLSFormatCondition::FontColorIndex() const
{
    return ColorIndexOf(Rule().Style.FontColor);
}
bool TXLSFormatCondition::Bold() const
{
    return Rule().Style.Bold.value_or(false);
}
bool TXLSFormatCondition::Italic() const
{
    return Rule().Style.Italic.value_or(false);
}
bool TXLSFormatCondition::Strikethrough() const
{
    return Rule().Style.Strikeout.value_or(false);
}
int32_t TXLSFormatCondition::Underline() const
{
    return UnderlineStyle(Rule().Style.Underline.value_or(0));
}
int32_t TXLSFormatCondition::InteriorColorIndex() const
{
    return ColorIndexOf(Rule().Style.FillColor);
}

int32_t TXLSFormatCondition::BorderLineStyle(int32_t edge) const
{
    const int32_t side = SideOf(edge);
    if (side < 0)
        return xlLineStyleNone;
    return CodeToLineStyle(Rule().Style.BorderStyle[side].value_or(0));
}

int32_t TXLSFormatCondition::BorderColorIndex(int32_t edge) const
{
    const int32_t side = SideOf(edge);
    if (side < 0 || !Rule().Style.BorderStyle[side])
        return 0;
    return ColorIndexOf(Rule().Style.BorderColor[side]);
}

TXLSFormatConditions TXLSRange::FormatConditions()
{
    return TXLSFormatConditions(_WorkSheet(), FFirstRow, FLastRow, FFirstCol, FLastCol);
}

} // namespace vandrilo
