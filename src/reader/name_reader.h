#pragma once

#include <cstdint>
#include <span>

namespace vandrilo {

class IXLSWorksheet;
struct TBookContext;
struct TCompiledFormula;

// What formulas of the file refer to, made known to the formula engine
// once the globals are read and before any sheet's formulas are: each
// EXTERNSHEET entry becomes an extern id of the workbook (entries into
// other files are marked foreign, deleted sheets -1), and each NAME record
// a name of the workbook's names table, at workbook or sheet level, its
// hidden flag kept. boundSheets holds the sheet made for each BOUNDSHEET,
// nullptr where none was.
//
// Built-in print areas and titles go to the page setup instead (read by
// the globals); the other built-in names are not taken and counted in the
// report. All names exist before their formulas are
// mapped, so a name may use one defined after it.
void MapExternSheets(TBookContext& context, std::span<IXLSWorksheet* const> boundSheets);
void ReadNames(TBookContext& context, std::span<IXLSWorksheet* const> boundSheets);

// A BIFF5 formula in the BIFF8 form, its 3-D references given positions of
// the context's extern ids (see Biff5FormulaToBiff8); false when it cannot
// be read.
[[nodiscard]] bool Biff5Formula(TBookContext& context, std::span<const uint8_t> tokens,
                                std::span<const uint8_t> extra, TCompiledFormula& out);

} // namespace vandrilo
