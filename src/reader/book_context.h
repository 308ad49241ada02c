#pragma once

#include "formula/formula_file_form.h"
#include "formula/formula_value.h"
#include "reader/biff_text.h"
#include "reader/format_reader.h"
#include "reader/read_report.h"
#include "reader/record_reader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vandrilo {

class TXLSWorkbook;
class IXLSWorksheet;

// What the globals leave for the sheets while one stream is read: the
// text decoding, the XF map, the shared strings (as slots of the workbook's
// string table, each holding one use of the reader's own until the end),
// and the work budget that bounds a damaged stream's cost.
struct TBookContext {
    TBookContext(TXLSWorkbook& book, TReadReport& report, const TReadHooks& hooks, bool biff8,
                 uint64_t budget)
        : Book(book), Report(report), Hooks(hooks), Text(biff8, 1252), Formats(book, Text),
          Budget(budget)
    {
    }

    TXLSWorkbook& Book;
    TReadReport& Report;
    const TReadHooks& Hooks;
    TTextReader Text;
    TFormatReader Formats;
    std::vector<int32_t> SSTSlots; // SST position -> string table slot, 0 for an empty text
    bool Date1904 = false;
    // Record bytes every substream together may still read: a sheet's BOF
    // named twice by BOUNDSHEET must not make its records count twice.
    uint64_t Budget;
    // Where formulas of the file find sheets and names: the engine's extern
    // id for each EXTERNSHEET position (kForeignSheets for sheets of other
    // files, -1 for deleted ones) and the name id for each NAME record.
    static constexpr int32_t kForeignSheets = -2;
    std::vector<int32_t> ExternIds;
    std::vector<int32_t> NameIds;
    // The sheet made for each BOUNDSHEET (nullptr where none was), and for
    // BIFF5, whose 3-D references name sheets by these indexes, the sheets
    // (first << 16 | last, or kForeignKey) each position of ExternIds was
    // given for.
    static constexpr uint32_t kForeignKey = UINT32_MAX;
    std::vector<IXLSWorksheet*> BoundSheets;
    std::vector<uint32_t> Biff5SheetKeys;
    // The cached results of the formula cells read, handed to the engine
    // once the whole stream is read: the edits of reading would make them
    // stale otherwise.
    struct TReadResultOf {
        IXLSWorksheet* Sheet = nullptr;
        uint32_t Index = 0; // in the sheet's formula cells
        TFormulaValue Value;
    };
    std::vector<TReadResultOf> Results;
    // Cells merged areas may still make.
    uint64_t MergeBudget = 4u << 20;
    // The MSODRAWINGGROUP bodies of the globals, joined, and once they are
    // read, the picture store index (1-based, 0 for none) of each of the
    // file's picture entries, which the sheets' picture frames name.
    std::vector<uint8_t> DrawingGroup;
    std::vector<uint32_t> BlipIndexes;

    // EXTERNSHEET positions and NAME numbers to the engine's ids.
    TFormulaIdMap FileIds() const
    {
        const auto at = [](const std::vector<int32_t>& ids, int32_t index) {
            return index >= 0 && static_cast<size_t>(index) < ids.size()
                       ? std::max(ids[static_cast<size_t>(index)], -1)
                       : -1;
        };
        return {[this, at](int32_t position) { return at(ExternIds, position); },
                [this, at](int32_t number) { return at(NameIds, number - 1); }};
    }

    // Takes a record's bytes off the budget; false once it is spent.
    [[nodiscard]] bool Spend(const TBiffRecord& record)
    {
        const uint64_t cost = 4 + record.Body.size();
        if (cost > Budget)
            return false;
        Budget -= cost;
        return true;
    }
};

// Reads one worksheet substream, its BOF already read, into sheet, up to
// and with its EOF; substreams nested in it (embedded charts) are skipped.
// Answers xlsOK, or xlsBadFile when the stream ends or breaks before EOF.
[[nodiscard]] TReadResult ReadSheetStream(TRecordReader& records, IXLSWorksheet& sheet,
                                          TBookContext& context);

// Skips a substream whose BOF was just read, up to and with its EOF,
// nested substreams included; false when the stream ends first.
[[nodiscard]] bool SkipSubstream(TRecordReader& records, TBookContext& context);

} // namespace vandrilo
