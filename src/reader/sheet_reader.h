#pragma once

#include "reader/book_context.h"
#include "reader/byte_reader.h"
#include "reader/drawing_reader.h"
#include "reader/formula_reader.h"

#include <cstdint>
#include <string>

namespace vandrilo {

class IXLSWorksheet;
class TXLSCellHeap;
class TXLSCellRef;
class TlxFormatList;
class TXLSStringTable;
struct TRuleArea;
struct TXLSCellContext;

// The records of one worksheet substream, taken into its sheet. Cell
// records go straight into the sheet's cell storage; the settings records
// (sheet_settings_reader.cpp) into its rows, columns, window, page setup
// and protection.
class TSheetReader {
public:
    TSheetReader(IXLSWorksheet& sheet, TBookContext& context);

    [[nodiscard]] TReadResult Run(TRecordReader& records);

private:
    // One record of the substream; false for a record that ends the read.
    void Dispatch(const TBiffRecord& record);
    [[nodiscard]] bool DispatchCell(const TBiffRecord& record);
    [[nodiscard]] bool DispatchSettings(const TBiffRecord& record);
    [[nodiscard]] bool DispatchRules(const TBiffRecord& record);
    // A substream after its BOF: an embedded chart read, anything else
    // skipped; false when the stream ends first.
    [[nodiscard]] bool Substream(TRecordReader& records, const TBiffRecord& bof);
    void Skip(uint16_t id) { FContext.Report.Skip(id); }

    // Cells (sheet_reader.cpp).
    // The cell at (row, col) with the file's XF, its old text released; nullptr (a repair) off the
    // sheet.
    TXLSCellRef* Cell(uint16_t row, uint16_t col, uint16_t fileXF);
    void StoreNumber(uint16_t row, uint16_t col, uint16_t fileXF, double value);
    void StoreText(TXLSCellRef& cell, std::u16string_view text);
    void Number(TByteReader reader);
    void RK(TByteReader reader);
    void MulRK(TByteReader reader);
    void LabelSST(TByteReader reader);
    void Label(TByteReader reader);
    void BoolErr(TByteReader reader);
    void Blank(TByteReader reader);
    void MulBlank(TByteReader reader);
    void Formula(TByteReader reader);
    void FormulaString(const TBiffRecord& record);
    void SharedFormula(TByteReader reader, bool array);
    void MergedCells(TByteReader reader);

    // Rows, columns and settings (sheet_settings_reader.cpp).
    void Row(TByteReader reader);
    void ColInfo(TByteReader reader);
    void DefaultRowHeight(TByteReader reader);
    void Setup(TByteReader reader);
    void HeaderFooter(TByteReader reader, bool header);
    void PageBreaks(TByteReader reader, bool rows);
    void WsBool(uint16_t options);
    void Window2(TByteReader reader);
    void Pane(TByteReader reader);
    void Scl(TByteReader reader);
    void Selection(TByteReader reader);
    void FeatHeader(TByteReader reader);
    void Hyperlink(const TBiffRecord& record);
    void AutoFilterRecord(const TBiffRecord& record);
    void HyperlinkTooltip(const TBiffRecord& record);
    void Finish();

    // Data validations and conditional formats (rule_reader.cpp); false for
    // a record not taken.
    [[nodiscard]] bool Dv(TByteReader reader);
    [[nodiscard]] bool CondFmt(TByteReader reader);
    [[nodiscard]] bool Cf(TByteReader reader);
    [[nodiscard]] bool RuleFormula(TByteReader& reader, uint16_t size, const TRuleArea& base,
                                   TCompiledFormula& stored);

    IXLSWorksheet& FSheet;
    TBookContext& FContext;
    TXLSCellHeap& FCells;
    const TXLSCellContext& FCellContext;
    TlxFormatList& FXFList;
    TXLSStringTable& FStrings;
    bool FBiff8;
    TSheetFormulaReader FFormulas;
    TSheetDrawingReader FDrawing;
    bool FDone = false;
    bool FBroken = false;
    // A FORMULA whose text result comes in the STRING record after it.
    bool FStringPending = false;
    uint16_t FStringRow = 0, FStringCol = 0;
    bool FStandardWidthSeen = false;
    bool FFrozen = false;
    // A CONDFMT was read and its CF records may follow.
    bool FConditionOpen = false;
    uint8_t FActivePane = 3;
    // The SELECTION of the active pane, kept until the sheet's end.
    bool FSelectionSeen = false;
    uint16_t FSelRow1 = 0, FSelRow2 = 0, FSelCol1 = 0, FSelCol2 = 0;
};

} // namespace vandrilo
