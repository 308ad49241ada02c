#pragma once

#include "biff/sheet_rules.h"
#include "biff/xls_blob.h"

#include <functional>
#include <memory>

namespace vandrilo {

// Turns a formula of the stored form into the file's form for a rule whose
// first cell is base's; false when it no longer converts.
using TRuleFormulaToFile = std::function<bool(const TCompiledFormula& kept, const TRuleArea& base,
                                              TCompiledFormula& file)>;

// Texts of a DV record hold at most these many characters.
inline constexpr std::size_t kMaxPromptTitle = 32;
inline constexpr std::size_t kMaxPrompt = 255;
inline constexpr std::size_t kMaxErrorTitle = 32;
inline constexpr std::size_t kMaxError = 225;

// DVAL, the header of a sheet's data validations: no drop-down object yet,
// count DV records follow.
std::unique_ptr<TXLSBlob> DValRecord(uint32_t count);
// The DV record of a rule; nullptr when a formula does not convert or the
// record would not fit one BIFF8 record.
std::unique_ptr<TXLSBlob> DvRecord(const TValidationRule& rule, const TRuleFormulaToFile& toFile);

// CONDFMT, the areas of a conditional format and their bounding area, with
// its number nID (from 1).
std::unique_ptr<TXLSBlob> CondFmtRecord(const TConditionalFormat& format, uint16_t id);
// The CF record of one rule; nullptr as for DvRecord.
std::unique_ptr<TXLSBlob> CfRecord(const TConditionRule& rule, const TRuleArea& base,
                                   const TRuleFormulaToFile& toFile);

} // namespace vandrilo
