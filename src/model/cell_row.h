#pragma once

#include "base/huge_pages.h"
#include "model/cell_ref.h"

#include <array>
#include <cstdint>
#include <new>

namespace vandrilo {

// The memory of a sheet's rows: room for 1 to 256 cells cut from large
// slabs, so that a sheet of many rows takes few fresh pages, and room a row
// gave up kept by size for the next row that needs as much. Everything goes
// back when the pool is destroyed.
class TXLSCellRowPool {
public:
    TXLSCellRef* Take(uint16_t capacity);
    void Give(TXLSCellRef* cells, uint16_t capacity);

private:
    // A piece given up, linked through its own first bytes.
    struct TFreePiece {
        TFreePiece* Next;
    };
    static_assert(sizeof(TFreePiece) <= sizeof(TXLSCellRef));

    TSlabArena FArena;
    std::array<TFreePiece*, 257> FFree{}; // by capacity
};

// The cells of one row, by value and in column order, in one buffer sized
// to what the row holds, taken from the sheet's pool. The buffer grows by a quarter (at least two
// cells) up to the 256 columns of a row, so a row of n cells has room for
// at most n / 4 + 1 more, and filling a row in column order appends at the
// end. A cell made out of order or deleted moves the cells
// to its right by one place.
//
// A reference or pointer to a cell stays valid until a cell of the same row
// is made or deleted.
class TXLSCellRow {
public:
    TXLSCellRow() = default;
    TXLSCellRow(const TXLSCellRow&) = delete;
    TXLSCellRow& operator=(const TXLSCellRow&) = delete;

    const TXLSCellRef* begin() const { return FCells; }
    const TXLSCellRef* end() const { return FCells + FCount; }
    TXLSCellRef* begin() { return FCells; }
    TXLSCellRef* end() { return FCells + FCount; }
    int32_t Count() const { return FCount; }

    // The cell of column col, or nullptr.
    TXLSCellRef* Find(int32_t col) const;
    // The cell of column col; made empty, with format 0, when missing, and
    // then made tells so. Filling a row in column order appends into room
    // the row has: nothing to search or move, and inline.
    TXLSCellRef& FindOrMake(uint16_t row, uint8_t col, bool& made, TXLSCellRowPool& pool)
    {
        if (FCount < FCapacity && (FCount == 0 || FCells[FCount - 1].Col() < col)) {
            made = true;
            return *new (FCells + FCount++) TXLSCellRef(row, col);
        }
        return FindOrInsert(row, col, made, pool);
    }
    // Removes the cell, which must be one of this row's.
    void Erase(TXLSCellRef& cell);
    // Gives a row without cells room for count of them at once, so a row
    // filled like the one before it is allocated once. Ignored once the
    // row has room.
    void Reserve(uint16_t count, TXLSCellRowPool& pool)
    {
        if (FCapacity == 0 && count > 0)
            Resize(count, pool);
    }

private:
    // The place of the first cell at or right of col.
    TXLSCellRef* LowerBound(int32_t col) const;
    // FindOrMake where the cell is not simply appended into free room.
    TXLSCellRef& FindOrInsert(uint16_t row, uint8_t col, bool& made, TXLSCellRowPool& pool);
    // Makes the cell at index, moving the cells from there one place right.
    TXLSCellRef& MakeAt(uint16_t index, uint16_t row, uint8_t col, TXLSCellRowPool& pool);
    void Grow(TXLSCellRowPool& pool);
    void Resize(uint16_t capacity, TXLSCellRowPool& pool);

    TXLSCellRef* FCells = nullptr;
    uint16_t FCount = 0;
    uint16_t FCapacity = 0;
};

} // namespace vandrilo
