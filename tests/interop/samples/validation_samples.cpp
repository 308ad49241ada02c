// Data validations and conditional formats of every kind the object model
// makes, each at a known cell, for the readers to report back.
#include "sample_registry.h"
#include <vandrilo/format_constants.h>
#include <vandrilo/range.h>
#include <vandrilo/range_format.h>
#include <vandrilo/validation.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>

#include <stdexcept>
#include <string>

namespace {

using namespace vandrilo;

struct TRuleCase {
    const char* Cell;
    int32_t Type, Alert, Op;
    const char* Formula1;
    const char* Formula2;
};

// One rule per cell of column A (row = place in the table + 1).
const TRuleCase kRules[] = {
    {"A1", xlValidateWholeNumber, xlValidAlertStop, xlBetween, "1", "10"},
    {"A2", xlValidateDecimal, xlValidAlertWarning, xlNotBetween, "0.5", "1.5"},
    {"A3", xlValidateList, xlValidAlertStop, xlBetween, "red,green,blue", ""},
    {"A4", xlValidateList, xlValidAlertStop, xlBetween, "=$E$1:$E$3", ""},
    {"A5", xlValidateDate, xlValidAlertInformation, xlGreater, "=DATE(2024,1,1)", ""},
    {"A6", xlValidateTime, xlValidAlertStop, xlLess, "0.5", ""},
    {"A7", xlValidateTextLength, xlValidAlertStop, xlLessEqual, "5", ""},
    {"A8", xlValidateCustom, xlValidAlertStop, xlBetween, "=ISNUMBER(B8)", ""},
    {"A9", xlValidateWholeNumber, xlValidAlertStop, xlEqual, "3", ""},
    {"A10", xlValidateWholeNumber, xlValidAlertStop, xlNotEqual, "4", ""},
    {"A11", xlValidateDecimal, xlValidAlertStop, xlGreaterEqual, "=$E$1*2", ""},
};

void Require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

} // namespace

VANDRILO_SAMPLE(validation)
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet& sheet = *book->WorkSheets().Add();
    for (const TRuleCase& rule : kRules)
        Require(sheet.Range(rule.Cell, rule.Cell)
                        ->Validation()
                        .Add(rule.Type, rule.Alert, rule.Op, std::string_view(rule.Formula1),
                             std::string_view(rule.Formula2)) == 1,
                rule.Cell);
    TXLSValidation first = sheet.Range("A1", "A1")->Validation();
    first.SetInputTitle("Größe");
    first.SetInputMessage(u"1 bis 10 \u65e5\u672c");
    first.SetErrorTitle("Nope");
    first.SetErrorMessage("Whole numbers 1 to 10 only");
    TXLSValidation range = sheet.Range("A4", "A4")->Validation();
    range.SetInCellDropdown(false);
    range.SetIgnoreBlank(false);
    sheet.Range("A7", "A7")->Validation().SetInputMessage("hidden");
    sheet.Range("A7", "A7")->Validation().SetShowInput(false);
    sheet.Range("A7", "A7")->Validation().SetShowError(false);
    // The custom rule reaches two more areas; its B8 counts from A8.
    Require(sheet.Range("A8", "A8")->Validation().AddRange(*sheet.Range("C8", "C9")) == 1, "C8");
    Require(sheet.Range("A8", "A8")->Validation().AddRange(*sheet.Range("D1", "D2")) == 1, "D1");
    // A list of exactly 255 characters: 51 items of four letters and a comma.
    std::string items;
    for (int i = 0; i < 51; ++i)
        items += (i ? "," : "") + std::string("i") + std::to_string(100 + i);
    Require(items.size() == 254, "list size");
    items += "x";
    Require(sheet.Range("A12", "A12")
                    ->Validation()
                    .Add(xlValidateList, xlValidAlertStop, xlBetween, items) == 1,
            "A12");
    // Many rules: one per row of column F.
    for (int row = 1; row <= 40; ++row)
        Require(sheet.RCRange(row, 6, row, 6)
                        ->Validation()
                        .Add(xlValidateWholeNumber, xlValidAlertStop, xlEqual,
                             std::to_string(row)) == 1,
                "F");
    // Refused: nothing is written for these cells.
    Require(sheet.Range("A20", "A20")
                    ->Validation()
                    .Add(xlValidateCustom, xlValidAlertStop, xlBetween, "=NOSUCHFUNCTION(1") == -1,
            "bad formula");
    Require(sheet.Range("A21", "A21")
                    ->Validation()
                    .Add(xlValidateList, xlValidAlertStop, xlBetween, items + "y") == -1,
            "long list");
    sheet.Range("E1", "E1")->SetValue(1.0);
    Require(book->SaveAs((dir / "validation.xls").string()) == 1, "save failed");
}

VANDRILO_SAMPLE(conditional_formats)
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet& sheet = *book->WorkSheets().Add();
    TXLSFormatConditions c = sheet.Range("A1", "A5")->FormatConditions();
    TXLSFormatCondition between = c.Add(xlCellValue, xlBetween, "1", "5");
    between.SetFontColorIndex(3); // red
    between.SetBold(true);
    between.SetInteriorColorIndex(6); // yellow
    TXLSFormatCondition greater = c.Add(xlCellValue, xlGreater, "=$D$1");
    greater.SetItalic(true);
    greater.SetUnderline(xlUnderlineStyleSingle);
    greater.SetStrikethrough(true);
    greater.SetBorder(xlEdgeLeft, xlContinuous, xlThin, 5);
    greater.SetBorder(xlEdgeBottom, xlDouble, xlThick, 3);
    TXLSFormatCondition odd = c.Add(xlExpression, 0, "=MOD(A1,2)=1");
    odd.SetInteriorColor(0x00FF00); // green as 0x00BBGGRR
    odd.SetInteriorPattern(xlPatternSolid);
    // One format over two areas.
    sheet.Range("C1", "C3")
        ->FormatConditions()
        .Add(xlCellValue, xlEqual, "=$D$1")
        .SetFontColorIndex(5);
    Require(sheet.Range("C1", "C1")->FormatConditions().AddRange(*sheet.Range("E1", "E3")) == 1,
            "E1");
    // A formula rule whose relative reference counts from its first cell, B10.
    sheet.Range("B10", "B12")->FormatConditions().Add(xlExpression, 0, "=A10>0").SetBold(true);
    // Every comparison, one per row of column G.
    const int32_t ops[] = {xlBetween, xlNotBetween, xlEqual,        xlNotEqual,
                           xlGreater, xlLess,       xlGreaterEqual, xlLessEqual};
    for (int i = 0; i < 8; ++i)
        sheet.RCRange(i + 1, 7, i + 1, 7)
            ->FormatConditions()
            .Add(xlCellValue, ops[i], "10", "20")
            .SetBold(true);
    bool refused = false;
    try {
        c.Add(xlCellValue, xlEqual, "4");
    } catch (const EXLSError&) {
        refused = true;
    }
    Require(refused, "fourth rule");
    sheet.Range("D1", "D1")->SetValue(7.0);
    Require(book->SaveAs((dir / "conditional_formats.xls").string()) == 1, "save failed");
}
