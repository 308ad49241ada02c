#pragma once

#include "biff/compiled_formula.h"

#include <cstdint>
#include <functional>
#include <span>

namespace vandrilo {

class TTextReader;

// The position a BIFF5 3-D reference gets in the BIFF8 form's list of
// extern sheets: the sheets first..last of this workbook when own is set
// (indexes in BOUNDSHEET order), else a sheet of another file.
using TBiff5SheetPosition = std::function<uint16_t(bool own, uint16_t first, uint16_t last)>;

// Rewrites the tokens of a BIFF5 formula (FORMULA, SHRFMLA, ARRAY or NAME)
// and the data after them (array constants, the areas of tMemArea) in the
// BIFF8 form the rest of the reader and the formula engine take.
//
// BIFF5 keeps rows in 14 bits with the relative bits beside them and
// columns in bytes; its 3-D references name the sheets themselves; its
// names, texts and array constants are laid out differently. The jumps of
// tAttr tokens and the sizes of tMem tokens count bytes, so they are
// counted again for the new sizes. False for tokens BIFF5 does not have or
// that do not fit their record, with out left empty.
[[nodiscard]] bool Biff5FormulaToBiff8(std::span<const uint8_t> tokens,
                                       std::span<const uint8_t> extra, const TTextReader& text,
                                       const TBiff5SheetPosition& sheets, TCompiledFormula& out);

} // namespace vandrilo
