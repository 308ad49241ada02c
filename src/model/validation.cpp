// Data validation through the object model: the rules of a sheet, each over
// a list of areas, found by the first cell of the range asked about.
#include <vandrilo/validation.h>

#include "base/wide_string.h"
#include "biff/rule_records.h"
#include "biff/sheet_rules.h"
#include "model/rule_formulas.h"
#include <vandrilo/range.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/xls_error.h>

namespace vandrilo {

namespace {

bool Compares(int32_t type)
{
    return type != xlValidateInputOnly && type != xlValidateList && type != xlValidateCustom;
}

bool TakesTwo(int32_t type, int32_t op)
{
    return Compares(type) && (op == xlBetween || op == xlNotBetween);
}

// Takes the cells of area out of every rule, dropping rules left without cells.
void CutFromRules(std::vector<TValidationRule>& rules, const TRuleArea& area)
{
    for (TValidationRule& rule : rules)
        SetRuleAreas(rule, CutArea(rule.Areas, area));
    std::erase_if(rules, [](const TValidationRule& rule) { return rule.Areas.empty(); });
}

void SetText(std::u16string& field, std::u16string_view value, std::size_t limit)
{
    if (value.size() > limit)
        throw EXLSError("Validation text too long");
    field = value;
}

} // namespace

TValidationRule* TXLSValidation::Find() const
{
    for (TValidationRule& rule : FSheet._Rules().Validations)
        for (const TRuleArea& area : rule.Areas)
            if (area.Contains(FRow1, FCol1))
                return &rule;
    return nullptr;
}

TValidationRule& TXLSValidation::Rule() const
{
    TValidationRule* rule = Find();
    if (!rule)
        throw EXLSError("The range has no data validation");
    return *rule;
}

bool TXLSValidation::Exists() const
{
    return Find() != nullptr;
}

// Fills the kind and formulas of a rule whose areas are set; -1, leaving the
// rule as it was, for values out of range or formulas that do not compile.
int32_t TXLSValidation::Set(int32_t type, int32_t alertStyle, int32_t op,
                            std::u16string_view formula1, std::u16string_view formula2,
                            TValidationRule& rule) const
{
    if (type < xlValidateInputOnly || type > xlValidateCustom || alertStyle < xlValidAlertStop ||
        alertStyle > xlValidAlertInformation ||
        (Compares(type) && (op < xlBetween || op > xlLessEqual)))
        return -1;
    const int32_t row = rule.Areas.front().Row1, col = rule.Areas.front().Col1;
    TCompiledFormula f1, f2;
    const bool literal = type == xlValidateList && !formula1.starts_with(u'=');
    if (type != xlValidateInputOnly) {
        const bool ok = literal ? CompileLiteralList(formula1, f1)
                                : CompileRuleFormula(FSheet, row, col, formula1, true, f1);
        if (!ok ||
            (TakesTwo(type, op) && !CompileRuleFormula(FSheet, row, col, formula2, true, f2)))
            return -1;
    }
    rule.Type = static_cast<uint8_t>(type);
    rule.ErrorStyle = static_cast<uint8_t>(alertStyle - 1);
    rule.Operator = static_cast<uint8_t>(Compares(type) ? op - 1 : 0);
    rule.ExplicitList = literal;
    rule.Formula1 = std::move(f1);
    rule.Formula2 = std::move(f2);
    FSheet.Workbook()->Changed();
    return 1;
}

int32_t TXLSValidation::Add(int32_t type, int32_t alertStyle, int32_t op,
                            std::u16string_view formula1, std::u16string_view formula2)
{
    TValidationRule rule;
    rule.Areas = {RuleArea(FRow1, FRow2, FCol1, FCol2)};
    if (Set(type, alertStyle, op, formula1, formula2, rule) != 1)
        return -1;
    auto& rules = FSheet._Rules().Validations;
    CutFromRules(rules, rule.Areas.front());
    rules.push_back(std::move(rule));
    return 1;
}

int32_t TXLSValidation::Add(int32_t type, int32_t alertStyle, int32_t op,
                            std::string_view utf8Formula1, std::string_view utf8Formula2)
{
    return Add(type, alertStyle, op, Utf8ToWide(utf8Formula1), Utf8ToWide(utf8Formula2));
}

int32_t TXLSValidation::Modify(int32_t type, int32_t alertStyle, int32_t op,
                               std::u16string_view formula1, std::u16string_view formula2)
{
    TValidationRule* rule = Find();
    return rule ? Set(type, alertStyle, op, formula1, formula2, *rule) : -1;
}

int32_t TXLSValidation::Modify(int32_t type, int32_t alertStyle, int32_t op,
                               std::string_view utf8Formula1, std::string_view utf8Formula2)
{
    return Modify(type, alertStyle, op, Utf8ToWide(utf8Formula1), Utf8ToWide(utf8Formula2));
}

void TXLSValidation::Delete()
{
    CutFromRules(FSheet._Rules().Validations, RuleArea(FRow1, FRow2, FCol1, FCol2));
    FSheet.Workbook()->Changed();
}

int32_t TXLSValidation::AddRange(const TXLSRange& more)
{
    TValidationRule* found = Find();
    if (!found || more.WorkSheet() != &FSheet)
        return -1;
    auto& rules = FSheet._Rules().Validations;
    TValidationRule rule = std::move(*found);
    rules.erase(rules.begin() + (found - rules.data()));
    // The other rules give the cells up; the rule keeps its first area
    // first, so its formulas keep counting from the same cell.
    const TRuleArea area =
        RuleArea(more.FirstRow(), more.LastRow(), more.FirstCol(), more.LastCol());
    CutFromRules(rules, area);
    rule.Areas.push_back(area);
    rules.push_back(std::move(rule));
    FSheet.Workbook()->Changed();
    return 1;
}

int32_t TXLSValidation::Type() const
{
    return Rule().Type;
}
int32_t TXLSValidation::Operator() const
{
    return Compares(Rule().Type) ? Rule().Operator + 1 : xlBetween;
}
int32_t TXLSValidation::AlertStyle() const
{
    return Rule().ErrorStyle + 1;
}

std::u16string TXLSValidation::Formula1() const
{
    const TValidationRule& rule = Rule();
    if (rule.ExplicitList)
        return PrintLiteralList(rule.Formula1);
    return PrintRuleFormula(FSheet, rule.Areas.front().Row1, rule.Areas.front().Col1,
                            rule.Formula1);
}

std::u16string TXLSValidation::Formula2() const
{
    const TValidationRule& rule = Rule();
    return PrintRuleFormula(FSheet, rule.Areas.front().Row1, rule.Areas.front().Col1,
                            rule.Formula2);
}

std::u16string TXLSValidation::InputTitle() const
{
    return Rule().InputTitle;
}
std::u16string TXLSValidation::InputMessage() const
{
    return Rule().InputMessage;
}
std::u16string TXLSValidation::ErrorTitle() const
{
    return Rule().ErrorTitle;
}
std::u16string TXLSValidation::ErrorMessage() const
{
    return Rule().ErrorMessage;
}
void TXLSValidation::SetInputTitle(std::u16string_view v)
{
    SetText(Rule().InputTitle, v, kMaxPromptTitle);
}
void TXLSValidation::SetInputMessage(std::u16string_view v)
{
    SetText(Rule().InputMessage, v, kMaxPrompt);
}
void TXLSValidation::SetErrorTitle(std::u16string_view v)
{
    SetText(Rule().ErrorTitle, v, kMaxErrorTitle);
}
void TXLSValidation::SetErrorMessage(std::u16string_view v)
{
    SetText(Rule().ErrorMessage, v, kMaxError);
}
void TXLSValidation::SetInputTitle(std::string_view v)
{
    SetInputTitle(Utf8ToWide(v));
}
void TXLSValidation::SetInputMessage(std::string_view v)
{
    SetInputMessage(Utf8ToWide(v));
}
void TXLSValidation::SetErrorTitle(std::string_view v)
{
    SetErrorTitle(Utf8ToWide(v));
}
void TXLSValidation::SetErrorMessage(std::string_view v)
{
    SetErrorMessage(Utf8ToWide(v));
}

bool TXLSValidation::ShowInput() const
{
    return Rule().ShowInput;
}
void TXLSValidation::SetShowInput(bool value)
{
    Rule().ShowInput = value;
}
bool TXLSValidation::ShowError() const
{
    return Rule().ShowError;
}
void TXLSValidation::SetShowError(bool value)
{
    Rule().ShowError = value;
}
bool TXLSValidation::IgnoreBlank() const
{
    return Rule().IgnoreBlank;
}
void TXLSValidation::SetIgnoreBlank(bool value)
{
    Rule().IgnoreBlank = value;
}
bool TXLSValidation::InCellDropdown() const
{
    return Rule().InCellDropdown;
}
void TXLSValidation::SetInCellDropdown(bool value)
{
    Rule().InCellDropdown = value;
}

TXLSValidation TXLSRange::Validation()
{
    return TXLSValidation(_WorkSheet(), FFirstRow, FLastRow, FFirstCol, FLastCol);
}

} // namespace vandrilo
