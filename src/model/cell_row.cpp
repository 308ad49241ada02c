#include "model/cell_row.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vandrilo {

namespace {

constexpr uint16_t kColumnsPerRow = 256;

} // namespace

TXLSCellRef* TXLSCellRowPool::Take(uint16_t capacity)
{
    if (TFreePiece* piece = FFree[capacity]) {
        FFree[capacity] = piece->Next;
        return reinterpret_cast<TXLSCellRef*>(piece);
    }
    return static_cast<TXLSCellRef*>(FArena.Allocate(capacity * sizeof(TXLSCellRef)));
}

void TXLSCellRowPool::Give(TXLSCellRef* cells, uint16_t capacity)
{
    if (!cells)
        return;
    FFree[capacity] = new (cells) TFreePiece{FFree[capacity]};
}

TXLSCellRef* TXLSCellRow::LowerBound(int32_t col) const
{
    return std::lower_bound(FCells, FCells + FCount, col,
                            [](const TXLSCellRef& cell, int32_t c) { return cell.Col() < c; });
}

TXLSCellRef* TXLSCellRow::Find(int32_t col) const
{
    // A row filled from column 0 without gaps holds column c at place c.
    if (col >= 0 && col < FCount && FCells[col].Col() == col)
        return &FCells[col];
    TXLSCellRef* found = LowerBound(col);
    return found != end() && found->Col() == col ? found : nullptr;
}

TXLSCellRef& TXLSCellRow::FindOrInsert(uint16_t row, uint8_t col, bool& made, TXLSCellRowPool& pool)
{
    made = true;
    if (FCount == 0 || FCells[FCount - 1].Col() < col)
        return MakeAt(FCount, row, col, pool);
    // The last cell lies at or right of col, so the place holds a cell.
    TXLSCellRef* place = LowerBound(col);
    made = place->Col() != col;
    return made ? MakeAt(static_cast<uint16_t>(place - FCells), row, col, pool) : *place;
}

TXLSCellRef& TXLSCellRow::MakeAt(uint16_t index, uint16_t row, uint8_t col, TXLSCellRowPool& pool)
{
    if (FCount == FCapacity)
        Grow(pool);
    TXLSCellRef* place = FCells + index;
    if (index < FCount)
        std::memmove(place + 1, place, (FCount - index) * sizeof(TXLSCellRef));
    ++FCount;
    return *new (place) TXLSCellRef(row, col);
}

void TXLSCellRow::Erase(TXLSCellRef& cell)
{
    const auto index = static_cast<size_t>(&cell - FCells);
    std::memmove(&cell, &cell + 1, (FCount - index - 1) * sizeof(TXLSCellRef));
    --FCount;
}

void TXLSCellRow::Grow(TXLSCellRowPool& pool)
{
    Resize(static_cast<uint16_t>(
               std::min<int32_t>(FCapacity + std::max(2, FCapacity / 4), kColumnsPerRow)),
           pool);
}

void TXLSCellRow::Resize(uint16_t capacity, TXLSCellRowPool& pool)
{
    TXLSCellRef* cells = pool.Take(capacity);
    if (FCount > 0)
        std::memcpy(static_cast<void*>(cells), FCells, FCount * sizeof(TXLSCellRef));
    pool.Give(FCells, FCapacity);
    FCells = cells;
    FCapacity = capacity;
}

} // namespace vandrilo
