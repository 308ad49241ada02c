#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include "model/column_info.h"
#include "model/row_info.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

class SheetGeometry : public ::testing::Test {
protected:
    std::shared_ptr<TXLSWorkbook> book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();

    struct End {
        uint16_t row, rowOffset, col, colOffset;
        bool operator==(const End&) const = default;
    };
    End Rect2(uint16_t row, uint16_t col, double height, double width, uint16_t rowOffset = 0,
              uint16_t colOffset = 0)
    {
        End e{};
        sheet->GetShapeRect2(row, rowOffset, col, colOffset, height, width, e.row, e.rowOffset,
                             e.col, e.colOffset);
        return e;
    }
};

TEST_F(SheetGeometry, DefaultCellsInPoints)
{
    EXPECT_DOUBLE_EQ(sheet->ColumnWidthPoints(0), 47.42);
    EXPECT_DOUBLE_EQ(sheet->RowHeightPoints(0), 12.75);
    sheet->_ColumnInfo().SetHidden(3, true);
    sheet->_RowInfo().SetHidden(3, true);
    EXPECT_EQ(sheet->ColumnWidthPoints(3), 0.0);
    EXPECT_EQ(sheet->RowHeightPoints(3), 0.0);
}

TEST_F(SheetGeometry, ShapeEnds)
{
    struct Case {
        double height, width;
        End end;
    };
    const Case cases[] = {
        {12.75, 47.42, {1, 256, 1, 1024}},   // exactly one cell: ends in it
        {12.76, 47.43, {2, 0, 2, 0}},        // a hundredth more: the next cell
        {100, 100, {8, 215, 3, 111}},
        {0, -5, {1, 0, 1, 0}},               // no size: the start cell
        {1e9, 1e9, {65534, 256, 255, 1024}}, // past the sheet
    };
    for (const auto& c : cases) EXPECT_EQ(Rect2(1, 1, c.height, c.width), c.end) << c.width;
    EXPECT_EQ(Rect2(1, 1, 10, 10, 300, 0), (End{1, 0, 1, 0})); // offset past the cell
}

TEST_F(SheetGeometry, ShapeSizeFromItsAnchor)
{
    double width = 0, height = 0;
    sheet->GetShapeSize(1, 0, 8, 215, 1, 0, 3, 111, width, height);
    EXPECT_NEAR(width, 100, 0.1);
    EXPECT_NEAR(height, 100, 0.1);
    sheet->GetShapeSize(5, 0, 4, 0, 1, 0, 3, 0, width, height); // rows reversed
    EXPECT_EQ(width, 10.0);
    EXPECT_EQ(height, 10.0);
    sheet->GetShapeSize(1, 0, 2, 0, 1, 1025, 3, 0, width, height); // offset out of range
    EXPECT_EQ(width, 10.0);
}

TEST_F(SheetGeometry, CommentBoxBesideTheCell)
{
    uint16_t r1, r1o, r2, r2o, c1, c1o, c2, c2o;
    sheet->GetShapeRect(5, 2, 50, 80, r1, r1o, r2, r2o, c1, c1o, c2, c2o);
    // Right of column C, from 10.5 points in, 80 points wide.
    EXPECT_EQ(c1, 3);
    EXPECT_EQ(c1o, 227); // 10.5 / 47.42 x 1024
    EXPECT_EQ(c2, 4);
    EXPECT_EQ(r1, 4);    // from 10.5 points above the cell's row
    // At the last column the box goes to the left.
    sheet->GetShapeRect(5, 255, 50, 80, r1, r1o, r2, r2o, c1, c1o, c2, c2o);
    EXPECT_LT(c1, 255);
    EXPECT_EQ(c2, 254);
    EXPECT_LE(c1, c2);
}

} // namespace
} // namespace vandrilo
