#pragma once

#include <vandrilo/variant.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace vandrilo {

class TXLSStringTable;
class TXLSKeyList;
class TXLSRowInfoList;
class TXLSColumnInfoList;
class TXLSCellRef;

// The kind of a cell's value.
enum TXLSValueType : uint8_t {
    xlEmpty = 0,
    xlString = 1,
    xlDoubleNumber = 2,
    xlDateTime = 3,
    xlBoolean = 4,
    xlFormula = 5,
    xlError = 6, // an error value such as #NUM!, written as BOOLERR
};

// Date serials: the Variant counts days from 30 December 1899, the sheet's
// 1900 system from 31 December 1899 with a fictitious 29 February 1900
// (serial 60), so the two agree from 1 March 1900 on. Serials below 1 are
// times of day and stay as they are; day 1 of the Variant (31 December
// 1899) has no date in the sheet and becomes serial 0.
double SheetSerialFromDate(double dateSerial);
double DateFromSheetSerial(double sheetSerial);

// What cells need from their sheet and workbook, wired by the sheet. Every
// pointer may be null: without a string table texts are neither stored nor
// handed back, without a format table format references are not counted,
// and without row or column settings their formats read as 0 and no row
// entry is kept.
struct TXLSCellContext {
    // The workbook's shared strings; cleared by the workbook before its
    // sheets are freed, so that dying cells leave the table alone.
    TXLSStringTable* SST = nullptr;
    // The workbook's cell-format table (TlxFormatList), where cells, rows and
    // columns count their uses of formats.
    TXLSKeyList* XFList = nullptr;
    TXLSRowInfoList* RowInfo = nullptr;
    TXLSColumnInfoList* ColumnInfo = nullptr;
    // Called when a text with a line feed is stored, so that the sheet turns
    // on WrapText in the cell's format (through the format attributes). No
    // format change happens while it is unset.
    std::function<void(TXLSCellRef& cell)> SetWrapText;
};

// One cell: its value, its own format and, for text, its slot in the shared
// string table.
class TXLSCellRef {
public:
    TXLSCellRef(uint16_t row, uint8_t col) : FRow(row), FCol(col) {}
    TXLSCellRef(const TXLSCellRef&) = delete;
    TXLSCellRef& operator=(const TXLSCellRef&) = delete;

    uint16_t Row() const { return FRow; }
    uint8_t Col() const { return FCol; }
    // The cell's own format: an index in the format table, 0 for none.
    int32_t XFIndex() const { return FXFIndex; }
    // Stores the index only; the caller moves the format reference.
    void SetXFIndex(int32_t value) { FXFIndex = value; }
    // Slot in the shared string table for xlString cells, -1 otherwise.
    int32_t StringIndex() const { return FStringIndex; }
    // The number, the date serial (1900 system, as stored), 1/0 for a
    // Boolean or the error code of an xlError cell.
    double DoubleValue() const { return FDoubleValue; }
    // The error of an xlError cell.
    TXLSErrorCode ErrorCode() const { return static_cast<TXLSErrorCode>(FDoubleValue); }
    TXLSValueType ValueType() const { return FValueType; }

    // Merged areas. Every cell of an area is Merged and points at the area's
    // top-left cell; the top-left cell points at itself and carries the
    // area's size.
    bool Merged() const { return FMerged; }
    const TXLSCellRef* MergeCell() const { return FMergeCell; }
    uint32_t MergeRowCount() const { return FMergeRowCount; }
    uint16_t MergeColCount() const { return FMergeColCount; }
    // Makes the cell part of the area whose top-left cell is topLeft; the
    // counts are kept on the top-left cell only.
    void SetMerge(TXLSCellRef& topLeft, uint32_t rowCount, uint16_t colCount);
    void ClearMerge();
    // True unless the cell lies inside a merged area without being its
    // top-left cell.
    bool IsMergeTopLeft() const { return !FMerged || FMergeCell == this; }

    // Stores a value: numbers of every kind as xlDoubleNumber, dates as the
    // spreadsheet's 1900 serial, Booleans as 1/0, texts in the shared string
    // table (an empty text empties the cell, a leading "'" is dropped),
    // errors as xlError. A number or date the file cannot hold (NaN, an
    // infinity) becomes the error #NUM!, as in the spreadsheet programs. A
    // text beginning with "=" is kept as text, "=" included, as there is no
    // formula engine to compile it. A cell inside a merged area other than
    // its top-left ignores the value.
    void SetValue(const TXLSCellContext& context, const Variant& value);
    // Null for an empty cell and for a merged cell other than the top-left;
    // otherwise the stored text, number, date (as the Variant counts it),
    // Boolean or error.
    Variant GetValue(const TXLSCellContext& context) const;
    // Gives the text back to the string table and empties the cell.
    void ReleaseValue(const TXLSCellContext& context);

private:
    void SetNumber(TXLSValueType type, double value);

    uint16_t FRow;
    uint8_t FCol;
    int32_t FXFIndex = 0;
    int32_t FStringIndex = -1;
    double FDoubleValue = 0.0;
    TXLSValueType FValueType = xlEmpty;
    const TXLSCellRef* FMergeCell = nullptr;
    uint32_t FMergeRowCount = 0;
    uint16_t FMergeColCount = 0;
    bool FMerged = false;
};

// The cells of one row: two halves of 128 columns, each made on demand.
struct TXLSCellRow {
    using Half = std::array<std::unique_ptr<TXLSCellRef>, 128>;

    std::array<std::unique_ptr<Half>, 2> Halves;

    // The half holding columns 128 * h .. 128 * h + 127, or nullptr.
    const Half* GetHalf(int h) const { return Halves[static_cast<size_t>(h)].get(); }
};

// The cells of one sheet in a sparse three-level table: 256 blocks of 256
// rows, each row two halves of 128 cells. Blocks are made when first needed
// and kept until the heap dies, so a sheet without cells allocates nothing,
// a lookup is three index steps, and the rows come out in ascending order
// by walking the blocks (GetRow for rows 0..65535), with each row's cells in
// column order.
//
// The bounds only grow: deleting a cell does not shrink them.
class TXLSCellHeap {
public:
    static constexpr int32_t kMaxRow = 65535;
    static constexpr int32_t kMaxCol = 255;

    explicit TXLSCellHeap(TXLSCellContext context = {});
    TXLSCellHeap(const TXLSCellHeap&) = delete;
    TXLSCellHeap& operator=(const TXLSCellHeap&) = delete;
    // Frees every cell, handing the texts back to the string table when the
    // context still has one.
    ~TXLSCellHeap();

    // The sheet rewires the context when the workbook replaces or drops a
    // table.
    TXLSCellContext& Context() { return FContext; }
    const TXLSCellContext& Context() const { return FContext; }

    // The cell, or nullptr (also outside the sheet); allocates nothing.
    TXLSCellRef* GetValue(int32_t row, int32_t col) const;
    // The cell, made when missing. A new cell takes the format its row or
    // column gives it (counted in the format table), widens the heap's
    // bounds, and makes or widens its row's entry in the row settings.
    // Raises EXLSError("Invalid row/column index") outside the sheet.
    TXLSCellRef& GetOrCreateValue(int32_t row, int32_t col);
    // Removes the cell (its text and format reference given back) when it
    // exists. Deleting the top-left cell of a merged area dissolves the area.
    void DeleteValue(int32_t row, int32_t col);
    // The cells of a row, or nullptr when the row never had one.
    const TXLSCellRow* GetRow(int32_t row) const;

    // The effective format of a cell: its own when it exists (replaceIndex
    // true when that is above 0, else 0), otherwise the row's format when
    // non-zero, else the column's (replaceIndex false).
    int32_t GetXFIndex(int32_t row, int32_t col, bool& replaceIndex) const;

    // Lowest and highest row and column that ever received a cell, and
    // their spans (0 while the heap is empty, when the bounds read -1).
    int32_t MinRow() const { return FMinRow; }
    int32_t MaxRow() const { return FMaxRow; }
    int32_t RowCount() const { return FRowCount; }
    int32_t MinCol() const { return FMinCol; }
    int32_t MaxCol() const { return FMaxCol; }
    int32_t ColCount() const { return FColCount; }

    // Ends the merged area whose top-left cell this is; its cells stay.
    void DissolveMergeArea(const TXLSCellRef& topLeft);

private:
    using Block = std::array<std::unique_ptr<TXLSCellRow>, 256>;

    // Where the cell of (row, col) is kept, or nullptr when its half-row
    // does not exist.
    std::unique_ptr<TXLSCellRef>* FindSlot(int32_t row, int32_t col) const;
    // Row's format when non-zero, else the column's.
    int32_t DefaultXFIndex(int32_t row, int32_t col) const;
    void WidenBounds(int32_t row, int32_t col);

    std::array<std::unique_ptr<Block>, 256> D;
    TXLSCellContext FContext;
    int32_t FMinRow = -1, FMaxRow = -1, FRowCount = 0;
    int32_t FMinCol = -1, FMaxCol = -1, FColCount = 0;
};

} // namespace vandrilo
