#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace vandrilo {

class IXLSWorksheet;

// Reading answers xlsOK (1) or one of the reader's result codes of
// <vandrilo/xls_error.h>: xlsBadFile, xlsUnsupportedVersion, xlsEncrypted.
using TReadResult = int32_t;

// A formula as the file holds it, handed to TReadHooks::Formula before the
// token bytes go out of reach. The cell keeps the cached result as its
// value meanwhile.
struct TFormulaRecord {
    enum TKind : uint8_t {
        Cell,   // FORMULA: Tokens are the cell's own (a tExp for a shared or array formula)
        Shared, // SHRFMLA: Tokens shared by the cells of Rows x Cols
        Array,  // ARRAY: the tokens of an array formula over Rows x Cols
    };
    TKind Kind = Cell;
    IXLSWorksheet* Sheet = nullptr;
    uint16_t Row = 0, Col = 0;         // the cell, or the first cell of the area
    uint16_t LastRow = 0, LastCol = 0; // the last cell of a shared or array area
    uint16_t Options = 0;              // the FORMULA record's option word
    std::span<const uint8_t> Tokens;   // the parsed expression (rgce)
    std::span<const uint8_t> Extra;    // the data after it (rgcb), possibly empty
};

// A defined name as the file holds it (NAME record); its formula's bytes are
// kept for the formula engine.
struct TNameRecord {
    std::u16string Name; // the name, or empty for a built-in one
    uint8_t BuiltIn =
        0xFF; // the built-in name's code (6 print area, 7 print titles), 0xFF for none
    int32_t SheetIndex = 0; // 1-based index of the sheet it belongs to (in the file's BOUNDSHEET
                            // order), 0 for the workbook
    uint16_t Options = 0;   // the record's option word (bit 0 hidden)
    std::vector<uint8_t> Tokens; // the formula's parsed expression
    std::vector<uint8_t> Extra;  // bytes of the record after the expression
};

// One EXTERNSHEET entry: which SUPBOOK it points into and the sheets it
// spans there (indexes in the file's BOUNDSHEET order, 0-based; -1 or -2
// for the book itself or a deleted sheet, as the file gives them).
struct TExternSheetEntry {
    uint16_t SupBook = 0;
    int16_t FirstSheet = 0;
    int16_t LastSheet = 0;
};

// What the reader does with what the object model does not hold yet.
struct TReadHooks {
    // Called for every FORMULA, SHRFMLA and ARRAY record, in stream order.
    std::function<void(const TFormulaRecord&)> Formula;
};

// What reading met besides the object model: the records it skipped (the
// model does not hold them) by id, the names and external sheets kept for
// formulas, and counts of repaired damage.
struct TReadReport {
    uint16_t Biff = 0;                           // 5 or 8 once the globals' BOF was read
    std::map<uint16_t, uint32_t> Skipped;        // record id -> records not taken into the model
    std::vector<TNameRecord> Names;              // every NAME record of the globals
    std::vector<TExternSheetEntry> ExternSheets; // BIFF8 EXTERNSHEET, by index
    std::vector<uint16_t>
        SupBookSheetCounts;         // per SUPBOOK: its sheet count (0 for add-in or DDE links)
    uint32_t SkippedSubstreams = 0; // chart, macro and module substreams
    uint32_t Repairs = 0; // values out of range replaced by defaults (an XF index past the table, a
                          // sheet name refused)
    uint32_t Formulas = 0; // FORMULA records read
    // Formula cells left with their cached value only: tokens the engine
    // cannot take (unknown ones, references into other files, a tExp naming
    // no shared or array formula), or every formula of a BIFF5 file, whose
    // tokens are not read.
    uint32_t FormulasValueOnly = 0;
    // NAME records not taken into the names table: built-in names other
    // than print areas and titles (those go to the page setup), BIFF5
    // names, names of sheets not read; and names taken whose formula the
    // engine cannot take (they stay without one).
    uint32_t NamesNotTaken = 0;
    int32_t OwnSupBook = -1; // the SUPBOOK of this workbook's own sheets
    // Drawing shapes neither a picture nor a comment (charts, controls,
    // drawn shapes), and comments whose NOTE or text box is missing.
    uint32_t ShapesNotTaken = 0;

    void Skip(uint16_t id) { ++Skipped[id]; }
    uint32_t SkippedCount(uint16_t id) const
    {
        const auto found = Skipped.find(id);
        return found == Skipped.end() ? 0 : found->second;
    }
};

} // namespace vandrilo
