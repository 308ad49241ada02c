#pragma once

#include "biff/sheet_rules.h"

#include <string>
#include <string_view>

namespace vandrilo {

class IXLSWorksheet;

// Formulas of validation rules and conditional formats: compiled as cell
// formulas of the rule's first cell, printed back from it, and moved when
// the rule's first cell changes.

// Compiles text ("=" first or not) for the cell (row, col). False for an
// empty text, one that does not compile, one holding constant arrays (the
// records keep no room for them) and, unless otherSheets, one referring to
// another sheet.
[[nodiscard]] bool CompileRuleFormula(IXLSWorksheet& sheet, int32_t row, int32_t col,
                                      std::u16string_view text, bool otherSheets,
                                      TCompiledFormula& formula);
// A literal list ("red,green,blue") as the one text token the file keeps
// (items separated by NUL); false over 255 characters or for an empty list.
[[nodiscard]] bool CompileLiteralList(std::u16string_view items, TCompiledFormula& formula);

// The formula as text, "=" first; empty for no formula.
std::u16string PrintRuleFormula(IXLSWorksheet& sheet, int32_t row, int32_t col,
                                const TCompiledFormula& formula);
// A literal list's items separated by commas.
std::u16string PrintLiteralList(const TCompiledFormula& formula);

// The file keeps a rule's relative references as offsets from its first
// cell (row, col), as the spreadsheet programs write them: Ref and Area
// tokens with a relative part become RefN and AreaN.
void RelativeToOffsets(TCompiledFormula& formula, int32_t row, int32_t col);

// Gives a rule new areas, moving the relative references of its formulas
// by how far its first cell moves, so that they keep what they name.
void SetRuleAreas(TValidationRule& rule, std::vector<TRuleArea> areas);
void SetRuleAreas(TConditionalFormat& format, std::vector<TRuleArea> areas);

} // namespace vandrilo
