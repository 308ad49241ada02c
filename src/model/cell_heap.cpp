#include "model/cell_heap.h"

#include <vandrilo/xls_error.h>
#include "biff/string_table.h"
#include "containers/xls_key_list.h"
#include "model/column_info.h"
#include "model/row_info.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vandrilo {

double SheetSerialFromDate(double dateSerial)
{
    return dateSerial >= 1.0 && dateSerial < 61.0 ? dateSerial - 1.0 : dateSerial;
}

double DateFromSheetSerial(double sheetSerial)
{
    return sheetSerial >= 1.0 && sheetSerial < 60.0 ? sheetSerial + 1.0 : sheetSerial;
}

void TXLSCellRef::SetMerge(TXLSCellRef& topLeft, uint32_t rowCount, uint16_t colCount)
{
    FMerged = true;
    FMergeCell = &topLeft;
    const bool isTopLeft = &topLeft == this;
    FMergeRowCount = isTopLeft ? rowCount : 0;
    FMergeColCount = isTopLeft ? colCount : 0;
}

void TXLSCellRef::ClearMerge()
{
    FMerged = false;
    FMergeCell = nullptr;
    FMergeRowCount = 0;
    FMergeColCount = 0;
}

void TXLSCellRef::ReleaseValue(const TXLSCellContext& context)
{
    if (FValueType == xlString) {
        if (context.SST)
            context.SST->Remove(FStringIndex);
        FValueType = xlEmpty;
    }
    FStringIndex = -1;
}

void TXLSCellRef::SetValue(const TXLSCellContext& context, const Variant& value)
{
    if (!IsMergeTopLeft())
        return;
    ReleaseValue(context);
    switch (value.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        FValueType = xlEmpty;
        break;
    case Variant::Kind::Integer:
    case Variant::Kind::Double:
        SetNumber(xlDoubleNumber, value.AsDouble());
        break;
    case Variant::Kind::Date:
        SetNumber(xlDateTime, SheetSerialFromDate(value.AsDouble()));
        break;
    case Variant::Kind::Error:
        FValueType = xlError;
        FDoubleValue = value.ErrorCode();
        break;
    case Variant::Kind::Boolean:
        FValueType = xlBoolean;
        FDoubleValue = value.AsBoolean() ? 1.0 : 0.0;
        break;
    case Variant::Kind::String: {
        std::u16string text = value.AsString();
        if (text.empty()) {
            FValueType = xlEmpty;
            break;
        }
        if (!context.SST)
            break; // nowhere to keep the text
        // A text beginning with "=" is a formula. There is no formula engine
        // to compile it, and a formula that does not compile is kept as
        // text, "=" included.
        const bool wraps = text.front() != u'=' && text.find(u'\n') != std::u16string::npos;
        if (text.front() == u'\'')
            text.erase(0, 1);
        FStringIndex = context.SST->Add(text);
        FValueType = xlString;
        if (wraps && context.SetWrapText)
            context.SetWrapText(*this);
        break;
    }
    case Variant::Kind::Array:
        break; // not a cell value: a number, date or Boolean stays as it was
    }
}

void TXLSCellRef::SetNumber(TXLSValueType type, double value)
{
    const bool holdable = std::isfinite(value);
    FValueType = holdable ? type : xlError;
    FDoubleValue = holdable ? value : static_cast<double>(xlErrNum);
}

Variant TXLSCellRef::GetValue(const TXLSCellContext& context) const
{
    if (!IsMergeTopLeft())
        return Variant::Null();
    switch (FValueType) {
    case xlString:
        return Variant::String(context.SST ? std::u16string(context.SST->GetValue(FStringIndex))
                                           : std::u16string());
    case xlDoubleNumber: return Variant::Double(FDoubleValue);
    case xlDateTime:
        return Variant::Date(DateFromSheetSerial(FDoubleValue));
    case xlBoolean: return Variant::Boolean(FDoubleValue > 0.0);
    case xlError:
        return Variant::Error(ErrorCode());
    case xlEmpty:
    case xlFormula: break;
    }
    return Variant::Null();
}

TXLSCellHeap::TXLSCellHeap(TXLSCellContext context) : FContext(std::move(context)) {}

TXLSCellHeap::~TXLSCellHeap()
{
    if (!FContext.SST)
        return;
    for (const auto& block : D) {
        if (!block)
            continue;
        for (const auto& row : *block) {
            if (!row)
                continue;
            for (const auto& half : row->Halves) {
                if (!half)
                    continue;
                for (const auto& cell : *half) {
                    if (cell)
                        cell->ReleaseValue(FContext);
                }
            }
        }
    }
}

const TXLSCellRow* TXLSCellHeap::GetRow(int32_t row) const
{
    if (row < 0 || row > kMaxRow)
        return nullptr;
    const Block* block = D[static_cast<size_t>(row >> 8)].get();
    return block ? (*block)[static_cast<size_t>(row & 0xFF)].get() : nullptr;
}

std::unique_ptr<TXLSCellRef>* TXLSCellHeap::FindSlot(int32_t row, int32_t col) const
{
    if (col < 0 || col > kMaxCol)
        return nullptr;
    const TXLSCellRow* cells = GetRow(row);
    if (!cells)
        return nullptr;
    TXLSCellRow::Half* half = cells->Halves[static_cast<size_t>(col >> 7)].get();
    return half ? &(*half)[static_cast<size_t>(col & 0x7F)] : nullptr;
}

TXLSCellRef* TXLSCellHeap::GetValue(int32_t row, int32_t col) const
{
    const std::unique_ptr<TXLSCellRef>* slot = FindSlot(row, col);
    return slot ? slot->get() : nullptr;
}

TXLSCellRef& TXLSCellHeap::GetOrCreateValue(int32_t row, int32_t col)
{
    if (row < 0 || row > kMaxRow || col < 0 || col > kMaxCol)
        throw EXLSError("Invalid row/column index");
    auto& block = D[static_cast<size_t>(row >> 8)];
    if (!block)
        block = std::make_unique<Block>();
    auto& cells = (*block)[static_cast<size_t>(row & 0xFF)];
    if (!cells)
        cells = std::make_unique<TXLSCellRow>();
    auto& half = cells->Halves[static_cast<size_t>(col >> 7)];
    if (!half)
        half = std::make_unique<TXLSCellRow::Half>();
    auto& cell = (*half)[static_cast<size_t>(col & 0x7F)];
    if (cell)
        return *cell;

    const int32_t xf = DefaultXFIndex(row, col);
    cell = std::make_unique<TXLSCellRef>(static_cast<uint16_t>(row), static_cast<uint8_t>(col));
    cell->SetXFIndex(xf);
    if (xf > 0 && FContext.XFList)
        FContext.XFList->ReplaceIndex(0, xf);
    WidenBounds(row, col);
    if (FContext.RowInfo) {
        if (TXLSRowInfo* info = FContext.RowInfo->GetOrCreateRowInfo(row))
            info->WidenColumns(col);
    }
    return *cell;
}

void TXLSCellHeap::DeleteValue(int32_t row, int32_t col)
{
    std::unique_ptr<TXLSCellRef>* slot = FindSlot(row, col);
    if (!slot || !*slot)
        return;
    TXLSCellRef* found = slot->get();
    if (found->Merged() && found->IsMergeTopLeft())
        DissolveMergeArea(*found);
    found->ReleaseValue(FContext);
    if (found->XFIndex() > 0 && FContext.XFList)
        FContext.XFList->ReplaceIndex(found->XFIndex(), 0);
    slot->reset();
}

void TXLSCellHeap::DissolveMergeArea(const TXLSCellRef& topLeft)
{
    const auto lastRow = static_cast<int32_t>(
        std::min<int64_t>(int64_t{topLeft.Row()} + topLeft.MergeRowCount() - 1, kMaxRow));
    const int32_t lastCol = std::min(topLeft.Col() + topLeft.MergeColCount() - 1, kMaxCol);
    for (int32_t r = topLeft.Row(); r <= lastRow; ++r) {
        if (!GetRow(r))
            continue;
        for (int32_t c = topLeft.Col(); c <= lastCol; ++c) {
            TXLSCellRef* cell = GetValue(r, c);
            if (cell && cell->MergeCell() == &topLeft)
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
    if (rowXF != 0)
        return rowXF;
    return FContext.ColumnInfo ? FContext.ColumnInfo->GetXF(col) : 0;
}

void TXLSCellHeap::WidenBounds(int32_t row, int32_t col)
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

} // namespace vandrilo
