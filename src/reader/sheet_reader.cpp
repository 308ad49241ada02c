// A worksheet substream's cell records, read straight into the sheet's cell
// storage: one lookup per cell, no allocation but the cell itself and the
// texts the string table keeps.
#include "reader/sheet_reader.h"

#include "reader/name_reader.h"

#include "biff/record_ids.h"
#include "biff/rk_number.h"
#include "biff/string_table.h"
#include "formats/format_list.h"
#include "model/cell_heap.h"
#include "reader/chart_reader.h"
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/xls_error.h>

#include <cmath>

namespace vandrilo {

namespace {

// 1 January 1904 in the 1900 date system, where the model keeps dates.
constexpr double k1904Offset = 1462;
constexpr int32_t kMaxCol = 255;

// FORMULA's cached result: a number, or a tag in the top word.
constexpr uint16_t kResultTag = 0xFFFF;
enum : uint8_t { kResultString = 0, kResultBoolean = 1, kResultError = 2, kResultEmpty = 3 };

bool IsErrorCode(uint8_t code)
{
    switch (code) {
    case xlErrNull:
    case xlErrDiv0:
    case xlErrValue:
    case xlErrRef:
    case xlErrName:
    case xlErrNum:
    case xlErrNA:
        return true;
    default:
        return false;
    }
}

} // namespace

TReadResult ReadSheetStream(TRecordReader& records, IXLSWorksheet& sheet, TBookContext& context)
{
    return TSheetReader(sheet, context).Run(records);
}

bool SkipSubstream(TRecordReader& records, TBookContext& context)
{
    TBiffRecord record;
    uint32_t depth = 1;
    while (records.Next(record)) {
        if (!context.Spend(record))
            return false;
        if (record.Id == rt::BOF)
            ++depth;
        if (record.Id == rt::Eof && --depth == 0)
            return true;
    }
    return false;
}

TSheetReader::TSheetReader(IXLSWorksheet& sheet, TBookContext& context)
    : FSheet(sheet), FContext(context), FCells(sheet._Cells()), FCellContext(FCells.Context()),
      FXFList(sheet.Workbook()->_XFList()), FStrings(*sheet.Workbook()->_SST()),
      FBiff8(context.Text.Biff8()), FFormulas(sheet, context)
{
}

TReadResult TSheetReader::Run(TRecordReader& records)
{
    TBiffRecord record;
    while (!FDone && !FBroken && records.Next(record)) {
        if (!FContext.Spend(record))
            return xlsBadFile;
        Dispatch(record);
        if (record.Id == rt::BOF && !FDone && !Substream(records, record))
            return xlsBadFile;
    }
    if (!FDone || FBroken)
        return xlsBadFile;
    Finish();
    return xlsOK;
}

void TSheetReader::Dispatch(const TBiffRecord& record)
{
    // A STRING belongs to the FORMULA right before it (SHRFMLA or ARRAY
    // may stand between them); any other record ends the wait for it.
    const uint16_t id = record.Id;
    if (id != rt::String && id != rt::ShrFmla && id != rt::Array)
        FStringPending = false;
    if (DispatchCell(record) || DispatchSettings(record) || DispatchRules(record))
        return;
    switch (id) {
    case rt::Eof:
        FDone = true;
        return;
    case rt::BOF:
        return; // read or skipped by Run
    case rt::MsoDrawing:
        FDrawing.Drawing(record.Body);
        return;
    case rt::Obj:
        FDrawing.Obj(record.Body);
        return;
    case rt::Txo:
        FDrawing.Txo(record.Body, record.Splits);
        return;
    case rt::Note:
        FDrawing.Note(record.Body, FBiff8, FSheet.Workbook()->CodePage());
        return;
    default:
        Skip(id);
    }
}

// A substream inside the sheet: a BIFF8 embedded chart goes to the shape
// whose OBJ came before it; any other is skipped.
bool TSheetReader::Substream(TRecordReader& records, const TBiffRecord& bof)
{
    TByteReader reader(bof.Body);
    reader.Skip(2);
    if (!FBiff8 || reader.Word() != rt::BofChart) {
        ++FContext.Report.SkippedSubstreams;
        return SkipSubstream(records, FContext);
    }
    std::optional<TChartModel> chart;
    if (!ReadChartSubstream(records, FContext, chart))
        return false;
    if (chart)
        FDrawing.Chart(std::move(*chart));
    return true;
}

bool TSheetReader::DispatchCell(const TBiffRecord& record)
{
    const TByteReader reader(record.Body);
    switch (record.Id) {
    case rt::Number:
        Number(reader);
        return true;
    case rt::RK:
        RK(reader);
        return true;
    case rt::MulRK:
        MulRK(reader);
        return true;
    case rt::LabelSST:
        LabelSST(reader);
        return true;
    case rt::Label:
    case rt::RString:
        Label(reader);
        return true;
    case rt::BoolErr:
        BoolErr(reader);
        return true;
    case rt::Blank:
        Blank(reader);
        return true;
    case rt::MulBlank:
        MulBlank(reader);
        return true;
    case rt::Formula:
        Formula(reader);
        return true;
    case rt::String:
        FormulaString(record);
        return true;
    case rt::ShrFmla:
        SharedFormula(reader, false);
        return true;
    case rt::Array:
        SharedFormula(reader, true);
        return true;
    case rt::MergedCells:
        MergedCells(reader);
        return true;
    default:
        return false;
    }
}

TXLSCellRef* TSheetReader::Cell(uint16_t row, uint16_t col, uint16_t fileXF)
{
    if (col > kMaxCol) {
        ++FContext.Report.Repairs;
        return nullptr;
    }
    TXLSCellRef& cell = FCells.GetOrCreateValue(row, col);
    const int32_t xf = FContext.Formats.CellXF(fileXF);
    if (cell.XFIndex() != xf) {
        FXFList.ReplaceIndex(cell.XFIndex(), xf);
        cell.SetXFIndex(xf);
    }
    if (cell.ValueType() == xlString)
        cell.ReleaseValue(FCellContext);
    return &cell;
}

// A number under a date format is a date; a 1904 workbook's dates move
// into the 1900 system the model keeps. A number the model cannot hold
// (NaN, an infinity) becomes #NUM!.
void TSheetReader::StoreNumber(uint16_t row, uint16_t col, uint16_t fileXF, double value)
{
    TXLSCellRef* cell = Cell(row, col, fileXF);
    if (!cell)
        return;
    const bool date = FContext.Formats.IsDate(fileXF);
    if (date && FContext.Date1904)
        value += k1904Offset;
    if (!std::isfinite(value))
        cell->_SetLoadedNumber(xlError, xlErrNum);
    else
        cell->_SetLoadedNumber(date ? xlDateTime : xlDoubleNumber, value);
}

void TSheetReader::StoreText(TXLSCellRef& cell, std::u16string_view text)
{
    if (text.empty())
        return;
    cell._SetLoadedText(FStrings.Add(text));
}

void TSheetReader::Number(TByteReader reader)
{
    const uint16_t row = reader.Word(), col = reader.Word(), xf = reader.Word();
    const double value = reader.Double();
    if (reader.Ok())
        StoreNumber(row, col, xf, value);
}

void TSheetReader::RK(TByteReader reader)
{
    const uint16_t row = reader.Word(), col = reader.Word(), xf = reader.Word();
    const uint32_t rk = reader.Long();
    if (reader.Ok())
        StoreNumber(row, col, xf, DecodeRK(rk));
}

// MULRK: a row, the first column, (XF, RK) pairs, the last column. The
// pairs are counted from the record's length; a last column that disagrees
// is a repair.
void TSheetReader::MulRK(TByteReader reader)
{
    const uint16_t row = reader.Word(), first = reader.Word();
    if (!reader.Ok() || reader.Left() < 2)
        return;
    const size_t count = (reader.Left() - 2) / 6;
    for (size_t k = 0; k < count; ++k) {
        const uint16_t xf = reader.Word();
        const uint32_t rk = reader.Long();
        StoreNumber(row, static_cast<uint16_t>(first + k), xf, DecodeRK(rk));
    }
    if (reader.Word() != first + count - 1)
        ++FContext.Report.Repairs;
}

void TSheetReader::LabelSST(TByteReader reader)
{
    const uint16_t row = reader.Word(), col = reader.Word(), xf = reader.Word();
    const uint32_t index = reader.Long();
    if (!reader.Ok())
        return;
    TXLSCellRef* cell = Cell(row, col, xf);
    if (!cell)
        return;
    if (index >= FContext.SSTSlots.size()) {
        ++FContext.Report.Repairs;
        return;
    }
    const int32_t slot = FContext.SSTSlots[index];
    if (slot <= 0)
        return;
    FStrings.ReplaceIndex(0, slot);
    cell->_SetLoadedText(slot);
}

// LABEL (and RSTRING, whose formatting runs after the text are not kept):
// BIFF5 has no shared strings, and writes line breaks as single carriage
// returns.
void TSheetReader::Label(TByteReader reader)
{
    const uint16_t row = reader.Word(), col = reader.Word(), xf = reader.Word();
    std::u16string text = FContext.Text.Read(reader, false);
    if (!reader.Ok())
        return;
    if (!FBiff8)
        for (char16_t& c : text)
            if (c == u'\r')
                c = u'\n';
    if (TXLSCellRef* cell = Cell(row, col, xf))
        StoreText(*cell, text);
}

void TSheetReader::BoolErr(TByteReader reader)
{
    const uint16_t row = reader.Word(), col = reader.Word(), xf = reader.Word();
    const uint8_t value = reader.Byte(), isError = reader.Byte();
    if (!reader.Ok())
        return;
    TXLSCellRef* cell = Cell(row, col, xf);
    if (!cell)
        return;
    if (!isError)
        cell->_SetLoadedNumber(xlBoolean, value ? 1.0 : 0.0);
    else
        cell->_SetLoadedNumber(xlError, IsErrorCode(value) ? value : uint8_t{xlErrNA});
}

void TSheetReader::Blank(TByteReader reader)
{
    const uint16_t row = reader.Word(), col = reader.Word(), xf = reader.Word();
    if (reader.Ok())
        Cell(row, col, xf);
}

void TSheetReader::MulBlank(TByteReader reader)
{
    const uint16_t row = reader.Word(), first = reader.Word();
    if (!reader.Ok() || reader.Left() < 2)
        return;
    const size_t count = (reader.Left() - 2) / 2;
    for (size_t k = 0; k < count; ++k)
        Cell(row, static_cast<uint16_t>(first + k), reader.Word());
    if (reader.Word() != first + count - 1)
        ++FContext.Report.Repairs;
}

// FORMULA: the cell, its cached result, options, and the tokens. The
// result becomes the cell's value; a text result comes in the STRING
// record that follows.
void TSheetReader::Formula(TByteReader reader)
{
    const uint16_t row = reader.Word(), col = reader.Word(), xf = reader.Word();
    const auto result = reader.Bytes(8);
    const uint16_t options = reader.Word();
    reader.Skip(4);
    const uint16_t length = reader.Word();
    const auto tokens = reader.Bytes(length);
    if (!reader.Ok())
        return;
    ++FContext.Report.Formulas;
    TXLSCellRef* cell = Cell(row, col, xf);
    if (!cell)
        return;
    const bool tagged = (result[6] | result[7] << 8) == kResultTag;
    if (!tagged) {
        StoreNumber(row, col, xf, TByteReader(result).Double());
    } else if (result[0] == kResultString) {
        FStringPending = true;
        FStringRow = row;
        FStringCol = col;
    } else if (result[0] == kResultBoolean) {
        cell->_SetLoadedNumber(xlBoolean, result[2] ? 1.0 : 0.0);
    } else if (result[0] == kResultError) {
        cell->_SetLoadedNumber(xlError, IsErrorCode(result[2]) ? result[2] : uint8_t{xlErrNA});
    }
    // BIFF5 tokens go into the BIFF8 form first; a formula that cannot
    // leaves its cell with the value.
    const bool textResult = tagged && (result[0] == kResultString || result[0] == kResultEmpty);
    const auto extra = reader.Data().subspan(reader.Position());
    TCompiledFormula biff8;
    if (FBiff8)
        FFormulas.Cell(row, col, tokens, extra, textResult);
    else if (Biff5Formula(FContext, tokens, extra, biff8))
        FFormulas.Cell(row, col, biff8.Tokens(), biff8.Extra(), textResult);
    else
        ++FContext.Report.FormulasValueOnly;
    if (!FContext.Hooks.Formula)
        return;
    TFormulaRecord formula;
    formula.Kind = TFormulaRecord::Cell;
    formula.Sheet = &FSheet;
    formula.Row = formula.LastRow = row;
    formula.Col = formula.LastCol = col;
    formula.Options = options;
    formula.Tokens = tokens;
    formula.Extra = reader.Bytes(reader.Left());
    FContext.Hooks.Formula(formula);
}

// STRING: the text result of the FORMULA before it. BIFF8 texts long enough
// to go on in CONTINUE records change their character width there, as in
// the SST.
void TSheetReader::FormulaString(const TBiffRecord& record)
{
    if (!FStringPending) {
        Skip(record.Id);
        return;
    }
    FStringPending = false;
    std::u16string text;
    if (FBiff8) {
        TSSTReader strings(record.Body, record.Splits);
        if (!strings.Next(text))
            return;
    } else {
        TByteReader reader(record.Body);
        text = FContext.Text.Read(reader, false);
        if (!reader.Ok())
            return;
    }
    if (TXLSCellRef* cell = FCells.GetValue(FStringRow, FStringCol))
        StoreText(*cell, text);
}

// SHRFMLA and ARRAY: the area the tokens serve, and the tokens, for the
// formula engine.
void TSheetReader::SharedFormula(TByteReader reader, bool array)
{
    TFormulaRecord formula;
    formula.Kind = array ? TFormulaRecord::Array : TFormulaRecord::Shared;
    formula.Sheet = &FSheet;
    formula.Row = reader.Word();
    formula.LastRow = reader.Word();
    formula.Col = reader.Byte();
    formula.LastCol = reader.Byte();
    if (array) {
        formula.Options = reader.Word();
        reader.Skip(4);
    } else {
        reader.Skip(2); // reserved, use count
    }
    const uint16_t length = reader.Word();
    formula.Tokens = reader.Bytes(length);
    formula.Extra = reader.Bytes(reader.Left());
    if (!reader.Ok()) {
        ++FContext.Report.Repairs;
        return;
    }
    TCompiledFormula biff8;
    if (FBiff8) {
        FFormulas.Area(formula);
    } else if (Biff5Formula(FContext, formula.Tokens, formula.Extra, biff8)) {
        TFormulaRecord converted = formula;
        converted.Tokens = biff8.Tokens();
        converted.Extra = biff8.Extra();
        FFormulas.Area(converted);
    }
    if (FContext.Hooks.Formula)
        FContext.Hooks.Formula(formula);
}

// MERGEDCELLS: a count and that many areas. Areas off the sheet or
// reversed are repairs; the cells all areas may make are bounded, so a
// few bytes cannot ask for millions of cells.
void TSheetReader::MergedCells(TByteReader reader)
{
    const uint16_t count = reader.Word();
    for (uint16_t k = 0; k < count && reader.Ok(); ++k) {
        const uint16_t row1 = reader.Word(), row2 = reader.Word();
        const uint16_t col1 = reader.Word(), col2 = reader.Word();
        if (!reader.Ok())
            break;
        const uint64_t cells = uint64_t{row2 - row1 + 1u} * (col2 - col1 + 1u);
        if (row2 < row1 || col2 < col1 || col2 > kMaxCol || cells > FContext.MergeBudget) {
            ++FContext.Report.Repairs;
            continue;
        }
        if (cells == 1)
            continue;
        FContext.MergeBudget -= cells;
        TXLSMergeArea area;
        area.Row = row1;
        area.Col = col1;
        area.RowCount = row2 - row1 + 1u;
        area.ColCount = static_cast<uint16_t>(col2 - col1 + 1);
        FCells.Merge(area);
    }
    if (!reader.Ok())
        ++FContext.Report.Repairs;
}

} // namespace vandrilo
