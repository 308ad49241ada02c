#include "model/cell_heap.h"

#include "containers/xls_key_list.h"
#include "model/column_info.h"
#include "model/row_info.h"
#include <vandrilo/xls_error.h>

#include <algorithm>

namespace vandrilo {

TXLSCellHeap::TXLSCellHeap(TXLSCellContext context) : FContext(std::move(context)) {}

TXLSCellHeap::~TXLSCellHeap()
{
    if (!FContext.SST)
        return;
    for (const auto& block : D) {
        if (!block)
            continue;
        for (TXLSCellRow& cells : *block) {
            for (TXLSCellRef& cell : cells)
                cell.ReleaseValue(FContext);
        }
    }
}

TXLSCellRow* TXLSCellHeap::FindRow(int32_t row) const
{
    if (row < 0 || row > kMaxRow)
        return nullptr;
    Block* block = D[static_cast<size_t>(row >> 8)].get();
    return block ? &(*block)[static_cast<size_t>(row & 0xFF)] : nullptr;
}

const TXLSCellRow* TXLSCellHeap::GetRow(int32_t row) const
{
    const TXLSCellRow* cells = FindRow(row);
    return cells && cells->Count() > 0 ? cells : nullptr;
}

TXLSCellRef* TXLSCellHeap::GetValue(int32_t row, int32_t col) const
{
    if (col < 0 || col > kMaxCol)
        return nullptr;
    const TXLSCellRow* cells = FindRow(row);
    return cells ? cells->Find(col) : nullptr;
}

TXLSCellRef& TXLSCellHeap::GetOrCreateValue(int32_t row, int32_t col)
{
    if (row < 0 || row > kMaxRow || col < 0 || col > kMaxCol)
        throw EXLSError("Invalid row/column index");
    auto& block = D[static_cast<size_t>(row >> 8)];
    if (!block)
        block = std::make_unique<Block>();
    TXLSCellRow& cells = (*block)[static_cast<size_t>(row & 0xFF)];
    cells.Reserve(FRowLengthHint, FRowPool);
    bool made = false;
    TXLSCellRef& cell =
        cells.FindOrMake(static_cast<uint16_t>(row), static_cast<uint8_t>(col), made, FRowPool);
    if (!made)
        return cell;
    FRowLengthHint = static_cast<uint16_t>(cells.Count());

    // The row's entry is made first and read once. Its format is the one
    // DefaultXFIndex reads: a new entry has none, like the default entry.
    TXLSRowInfo* info = FContext.RowInfo ? FContext.RowInfo->GetOrCreateRowInfo(row) : nullptr;
    const int32_t rowXF = info ? info->XF() : 0;
    const int32_t xf = rowXF != 0 ? rowXF : ColumnXF(col);
    cell.SetXFIndex(xf);
    if (xf > 0 && FContext.XFList)
        FContext.XFList->ReplaceIndex(0, xf);
    WidenBounds(row, col);
    if (info)
        info->WidenColumns(col);
    return cell;
}

void TXLSCellHeap::DeleteValue(int32_t row, int32_t col)
{
    TXLSCellRow* cells = col >= 0 && col <= kMaxCol ? FindRow(row) : nullptr;
    TXLSCellRef* found = cells ? cells->Find(col) : nullptr;
    if (!found)
        return;
    if (found->Merged() && found->IsMergeTopLeft())
        DissolveMergeArea(row, col);
    found->ReleaseValue(FContext);
    if (found->XFIndex() > 0 && FContext.XFList)
        FContext.XFList->ReplaceIndex(found->XFIndex(), 0);
    cells->Erase(*found);
}

std::vector<TXLSMergeArea>::const_iterator TXLSCellHeap::AreaAtOrAfter(int32_t row,
                                                                       int32_t col) const
{
    return std::lower_bound(
        FMergeAreas.begin(), FMergeAreas.end(), std::pair{row, col},
        [](const TXLSMergeArea& area, const std::pair<int32_t, int32_t>& place) {
            return std::pair{area.Row, area.Col} < place;
        });
}

void TXLSCellHeap::Merge(const TXLSMergeArea& area)
{
    const int32_t lastRow = area.LastRow(), lastCol = area.LastCol();
    for (int32_t r = area.Row; r <= lastRow; ++r)
        for (int32_t c = area.Col; c <= lastCol; ++c)
            DissolveMergeArea(r, c);
    const auto top = static_cast<uint16_t>(area.Row);
    const auto left = static_cast<uint8_t>(area.Col);
    for (int32_t r = area.Row; r <= lastRow; ++r) {
        for (int32_t c = area.Col; c <= lastCol; ++c) {
            TXLSCellRef& cell = GetOrCreateValue(r, c);
            if (r == area.Row && c == area.Col) {
                cell.SetMergeTopLeft();
                continue;
            }
            cell.SetValue(FContext, Variant::Null());
            cell.SetMergedInto(top, left);
        }
    }
    FMergeAreas.insert(AreaAtOrAfter(area.Row, area.Col), area);
}

const TXLSMergeArea* TXLSCellHeap::MergeArea(int32_t row, int32_t col) const
{
    const TXLSCellRef* cell = GetValue(row, col);
    if (!cell || !cell->Merged())
        return nullptr;
    const int32_t top = cell->MergeTopRow(), left = cell->MergeLeftCol();
    const auto found = AreaAtOrAfter(top, left);
    return found != FMergeAreas.end() && found->Row == top && found->Col == left ? &*found
                                                                                 : nullptr;
}

void TXLSCellHeap::DissolveMergeArea(int32_t row, int32_t col)
{
    const TXLSMergeArea* found = MergeArea(row, col);
    if (!found)
        return;
    const TXLSMergeArea area = *found;
    FMergeAreas.erase(FMergeAreas.begin() + (found - FMergeAreas.data()));
    const int32_t lastRow = std::min(area.LastRow(), kMaxRow);
    const int32_t lastCol = std::min(area.LastCol(), kMaxCol);
    for (int32_t r = area.Row; r <= lastRow; ++r) {
        const TXLSCellRow* cells = FindRow(r);
        if (!cells)
            continue;
        for (int32_t c = area.Col; c <= lastCol; ++c) {
            TXLSCellRef* cell = cells->Find(c);
            if (cell && cell->Merged() && cell->MergeTopRow() == area.Row &&
                cell->MergeLeftCol() == area.Col)
                cell->ClearMerge();
        }
    }
}

int32_t TXLSCellHeap::GetXFIndex(int32_t row, int32_t col, bool& replaceIndex) const
{
    replaceIndex = false;
    if (const TXLSCellRef* cell = GetValue(row, col)) {
        if (cell->XFIndex() > 0) {
            replaceIndex = true;
            return cell->XFIndex();
        }
        return 0;
    }
    return DefaultXFIndex(row, col);
}

int32_t TXLSCellHeap::DefaultXFIndex(int32_t row, int32_t col) const
{
    const int32_t rowXF = FContext.RowInfo ? FContext.RowInfo->GetXF(row) : 0;
    return rowXF != 0 ? rowXF : ColumnXF(col);
}

int32_t TXLSCellHeap::ColumnXF(int32_t col) const
{
    return FContext.ColumnInfo ? FContext.ColumnInfo->GetXF(col) : 0;
}

} // namespace vandrilo
