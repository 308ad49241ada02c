#pragma once

#include "model/cell_ref.h"
#include "model/cell_row.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vandrilo {

// A merged area: its top-left cell and its size.
struct TXLSMergeArea {
    int32_t Row = 0;
    int32_t Col = 0;
    uint32_t RowCount = 0;
    uint16_t ColCount = 0;

    int32_t LastRow() const { return Row + static_cast<int32_t>(RowCount) - 1; }
    int32_t LastCol() const { return Col + ColCount - 1; }
};

// The cells of one sheet: 256 blocks of 256 rows, each row its cells by
// value in column order (TXLSCellRow). Blocks are made when first needed and
// kept until the heap dies, so a sheet without cells allocates nothing, a
// full sheet costs one block per 256 rows besides its cells, and the rows
// come out in ascending order by walking GetRow for rows 0..65535. Dying,
// the heap frees each row's buffer at once, not cell by cell.
//
// A reference or pointer to a cell stays valid until a cell of the same row
// is made or deleted (which may move the row's cells) or the heap dies;
// cells of other rows never move it.
//
// The merged areas are kept here, in order of their top-left cells; their
// cells carry only the mark that they belong to one.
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
    // The cells of a row, or nullptr when it holds none.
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

    // Makes the area one merged area: its cells are made when missing, all
    // but the top-left emptied, and the merged areas its cells belonged to
    // dissolved first. The area must lie inside the sheet.
    void Merge(const TXLSMergeArea& area);
    // The merged area the cell belongs to, or nullptr when there is no cell
    // or it is not merged. The pointer lasts until the next merge or
    // dissolve.
    const TXLSMergeArea* MergeArea(int32_t row, int32_t col) const;
    // Ends the merged area the cell belongs to, if any; its cells stay.
    void DissolveMergeArea(int32_t row, int32_t col);

private:
    using Block = std::array<TXLSCellRow, 256>;

    TXLSCellRow* FindRow(int32_t row) const;
    // Row's format when non-zero, else the column's.
    int32_t DefaultXFIndex(int32_t row, int32_t col) const;
    int32_t ColumnXF(int32_t col) const;
    // Inline: every new cell does.
    void WidenBounds(int32_t row, int32_t col)
    {
        if (FRowCount == 0) {
            FMinRow = FMaxRow = row;
            FMinCol = FMaxCol = col;
        } else {
            FMinRow = std::min(FMinRow, row);
            FMaxRow = std::max(FMaxRow, row);
            FMinCol = std::min(FMinCol, col);
            FMaxCol = std::max(FMaxCol, col);
        }
        FRowCount = FMaxRow - FMinRow + 1;
        FColCount = FMaxCol - FMinCol + 1;
    }
    // The place of the first area whose top-left is at or after (row, col).
    std::vector<TXLSMergeArea>::const_iterator AreaAtOrAfter(int32_t row, int32_t col) const;

    TXLSCellRowPool FRowPool; // outlives the rows, which hold its memory
    std::array<std::unique_ptr<Block>, 256> D;
    std::vector<TXLSMergeArea> FMergeAreas;
    // Cells of the row that last received one: the room a new row starts
    // with, since rows tend to be alike.
    uint16_t FRowLengthHint = 0;
    TXLSCellContext FContext;
    int32_t FMinRow = -1, FMaxRow = -1, FRowCount = 0;
    int32_t FMinCol = -1, FMaxCol = -1, FColCount = 0;
};

} // namespace vandrilo
