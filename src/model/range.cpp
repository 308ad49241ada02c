#include "model/range.h"

#include "base/xls_error.h"
#include "model/a1_reference.h"
#include "model/worksheet.h"

#include <algorithm>

namespace vandrilo {

TXLSRange::TXLSRange(IXLSWorksheet* workSheet, std::u16string_view cell1,
                     std::u16string_view cell2)
    : FWorkSheet(workSheet)
{
    int32_t row1 = 0, col1 = 0;
    if (!ReadA1(cell1, row1, col1)) return;
    int32_t row2 = row1, col2 = col1;
    // An unreadable second reference leaves a one-cell range, so that first
    // <= last always holds.
    ReadA1(cell2, row2, col2);
    SetBounds(row1, row2, col1, col2);
}

TXLSRange::TXLSRange(IXLSWorksheet* workSheet, int32_t row1, int32_t row2, int32_t col1,
                     int32_t col2)
    : FWorkSheet(workSheet)
{
    SetBounds(row1, row2, col1, col2);
}

IXLSRangeRef TXLSRange::Create(IXLSWorksheet* workSheet, std::u16string_view cell1,
                               std::u16string_view cell2)
{
    return std::make_shared<TXLSRange>(workSheet, cell1, cell2);
}

IXLSRangeRef TXLSRange::Create(IXLSWorksheet* workSheet, int32_t row1, int32_t row2,
                               int32_t col1, int32_t col2)
{
    return std::make_shared<TXLSRange>(workSheet, row1, row2, col1, col2);
}

void TXLSRange::SetBounds(int32_t row1, int32_t row2, int32_t col1, int32_t col2)
{
    FFirstRow = static_cast<uint16_t>(std::clamp(std::min(row1, row2), 0, kMaxRow));
    FLastRow = static_cast<uint16_t>(std::clamp(std::max(row1, row2), 0, kMaxRow));
    FFirstCol = static_cast<uint8_t>(std::clamp(std::min(col1, col2), 0, kMaxCol));
    FLastCol = static_cast<uint8_t>(std::clamp(std::max(col1, col2), 0, kMaxCol));
}

IXLSRangeRef TXLSRange::Item(int32_t row, int32_t col)
{
    const int32_t r = FFirstRow + row - 1;
    const int32_t c = FFirstCol + col - 1;
    if (r < 0 || c < 0 || r > kMaxRow || c > kMaxCol) throw EXLSError("Invalid row/column index");
    return Create(FWorkSheet, r, r, c, c);
}

IXLSRangeRef TXLSRange::EntireRow() { return Create(FWorkSheet, FFirstRow, FLastRow, 0, kMaxCol); }

IXLSRangeRef TXLSRange::EntireColumn()
{
    return Create(FWorkSheet, 0, kMaxRow, FFirstCol, FLastCol);
}

IXLSRangeRef TXLSRange::GetOffsetRange(int32_t rowOffset, int32_t colOffset)
{
    if (!FOffsetRange) FOffsetRange = Create(FWorkSheet, FFirstRow, FLastRow, FFirstCol, FLastCol);
    const int32_t row = FFirstRow + rowOffset;
    const int32_t col = FFirstCol + colOffset;
    FOffsetRange->SetBounds(row, row + (FLastRow - FFirstRow), col, col + (FLastCol - FFirstCol));
    return FOffsetRange;
}

void TXLSRange::Select()
{
    auto selection = Create(FWorkSheet, FFirstRow, FLastRow, FFirstCol, FLastCol);
    selection->WidenOverMergedAreas();
    FWorkSheet->FSelection = std::move(selection);
}

int32_t TXLSRange::XFIndex() const { return FWorkSheet->GetXFIndex(FFirstRow, FFirstCol); }

} // namespace vandrilo
