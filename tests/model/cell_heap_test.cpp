#include <vandrilo/xls_error.h>
#include "model/cell_context_fixture.h"
#include "model/cell_heap.h"

#include "base/wide_string.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace vandrilo {
namespace {

class CellHeapTest : public ::testing::Test, public testing::CellContextFixture {
protected:
    TXLSCellHeap Heap{Context()};
};

TEST_F(CellHeapTest, ANewHeapIsEmpty)
{
    EXPECT_EQ(Heap.RowCount(), 0);
    EXPECT_EQ(Heap.ColCount(), 0);
    for (int32_t row : {0, 255, 256, 65535})
        EXPECT_EQ(Heap.GetRow(row), nullptr);
    EXPECT_EQ(Heap.GetValue(0, 0), nullptr);
    EXPECT_EQ(Rows.RowCount(), 0);
}

TEST_F(CellHeapTest, AddressesOutsideTheSheetAreRefused)
{
    for (auto [row, col] : {std::pair{-1, 0}, {65536, 0}, {0, -1}, {0, 256}}) {
        EXPECT_THROW(Heap.GetOrCreateValue(row, col), EXLSError);
        EXPECT_EQ(Heap.GetValue(row, col), nullptr);
        Heap.DeleteValue(row, col);
    }
    EXPECT_EQ(Heap.RowCount(), 0);
}

TEST_F(CellHeapTest, CellsAreFoundWhereTheyWereMadeAndBoundsWiden)
{
    TXLSCellRef& a = Heap.GetOrCreateValue(300, 200);
    TXLSCellRef& b = Heap.GetOrCreateValue(5, 7);
    EXPECT_EQ(&Heap.GetOrCreateValue(300, 200), &a);
    EXPECT_EQ(Heap.GetValue(300, 200), &a);
    EXPECT_EQ(Heap.GetValue(5, 7), &b);
    EXPECT_EQ(Heap.GetValue(300, 72), nullptr) << "same row, other half";
    EXPECT_EQ(Heap.GetValue(44, 200), nullptr) << "same block, other row";
    EXPECT_EQ(a.Row(), 300);
    EXPECT_EQ(a.Col(), 200);
    EXPECT_EQ(Heap.MinRow(), 5);
    EXPECT_EQ(Heap.MaxRow(), 300);
    EXPECT_EQ(Heap.RowCount(), 296);
    EXPECT_EQ(Heap.MinCol(), 7);
    EXPECT_EQ(Heap.MaxCol(), 200);
    EXPECT_EQ(Heap.ColCount(), 194);
    EXPECT_EQ(Rows.RowCount(), 2);
}

TEST_F(CellHeapTest, WalkingTheBlocksGivesRowsAscendingAndCellsInColumnOrder)
{
    const std::vector<std::pair<int32_t, int32_t>> made = {
        {65535, 255}, {0, 0}, {256, 128}, {256, 127}, {1000, 3}, {0, 255}, {255, 1}, {70, 130}};
    for (auto [row, col] : made)
        Heap.GetOrCreateValue(row, col);

    std::vector<std::pair<int32_t, int32_t>> walked;
    for (int32_t row = 0; row <= TXLSCellHeap::kMaxRow; ++row) {
        const TXLSCellRow* cells = Heap.GetRow(row);
        if (!cells)
            continue;
        for (const TXLSCellRef& cell : *cells)
            walked.emplace_back(cell.Row(), cell.Col());
    }
    const std::set<std::pair<int32_t, int32_t>> sorted(made.begin(), made.end());
    EXPECT_EQ(walked, std::vector(sorted.begin(), sorted.end()));
}

TEST_F(CellHeapTest, CellsAfterTheFirstInARowKeepTheirColumnsFormat)
{
    // The first cell makes the row's entry; its unset format (15) must not
    // show in the cells that follow.
    const int32_t columnFormat = AddFormat(u"bold column");
    Columns.SetXF(2, columnFormat);
    EXPECT_EQ(Heap.GetOrCreateValue(3, 1).XFIndex(), 0);
    EXPECT_EQ(Heap.GetOrCreateValue(3, 2).XFIndex(), columnFormat);
    EXPECT_EQ(Heap.GetOrCreateValue(3, 3).XFIndex(), 0);
    EXPECT_EQ(Heap.GetOrCreateValue(4, 2).XFIndex(), columnFormat);
    bool replace = true;
    EXPECT_EQ(Heap.GetXFIndex(3, 200, replace), 0) << "an empty cell of the row";
    const TXLSRowInfo* entry = Rows.GetRowInfo(3);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->FMinCol, 1);
    EXPECT_EQ(entry->FMaxCol, 3);
}

TEST_F(CellHeapTest, ANewCellTakesTheRowFormatElseTheColumnFormatAndCountsIt)
{
    const int32_t rowFormat = AddFormat(u"row");
    const int32_t columnFormat = AddFormat(u"column");
    Columns.SetXF(4, columnFormat);
    Rows.SetXF(8, rowFormat);
    ASSERT_EQ(Uses(rowFormat), 1);
    ASSERT_EQ(Uses(columnFormat), 1);

    EXPECT_EQ(Heap.GetOrCreateValue(2, 4).XFIndex(), columnFormat);
    EXPECT_EQ(Heap.GetOrCreateValue(8, 4).XFIndex(), rowFormat);
    EXPECT_EQ(Uses(columnFormat), 2);
    EXPECT_EQ(Uses(rowFormat), 2);

    bool replace = true;
    EXPECT_EQ(Heap.GetXFIndex(8, 4, replace), rowFormat);
    EXPECT_TRUE(replace) << "the cell's own format";
    EXPECT_EQ(Heap.GetXFIndex(9, 4, replace), columnFormat);
    EXPECT_FALSE(replace);
    Heap.GetOrCreateValue(9, 0); // a cell with format 0
    EXPECT_EQ(Heap.GetXFIndex(9, 0, replace), 0);
    EXPECT_FALSE(replace);

    Heap.DeleteValue(8, 4);
    EXPECT_EQ(Uses(rowFormat), 1) << "a deleted cell gives its format back";
}

TEST_F(CellHeapTest, ValuesAreStoredByKind)
{
    struct Case {
        const char* name;
        Variant value;
        TXLSValueType type;
        double number;
        std::u16string text;
    };
    const std::vector<Case> cases = {
        {"integer", Variant::Integer(-42), xlDoubleNumber, -42.0, u""},
        {"double", Variant::Double(1.5), xlDoubleNumber, 1.5, u""},
        {"date before 1 March 1900", Variant::Date(60.5), xlDateTime, 59.5, u""},
        {"1 March 1900", Variant::Date(61), xlDateTime, 61.0, u""},
        {"first day", Variant::Date(1), xlDateTime, 0.0, u""},
        {"time only", Variant::Date(0.25), xlDateTime, 0.25, u""},
        {"true", Variant::Boolean(true), xlBoolean, 1.0, u""},
        {"false", Variant::Boolean(false), xlBoolean, 0.0, u""},
        {"text", Variant::Utf8("abc"), xlString, 0.0, u"abc"},
        {"quoted text", Variant::Utf8("'007"), xlString, 0.0, u"007"},
        {"formula text", Variant::Utf8("=x"), xlString, 0.0, u"=x"},
        {"empty text", Variant::Utf8(""), xlEmpty, 0.0, u""},
        {"null", Variant::Null(), xlEmpty, 0.0, u""},
        {"empty", Variant(), xlEmpty, 0.0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TXLSCellRef& cell = Heap.GetOrCreateValue(0, 0);
        cell.SetValue(Context(), c.value);
        EXPECT_EQ(cell.ValueType(), c.type);
        if (c.type == xlString) {
            EXPECT_EQ(SST.GetValue(cell.StringIndex()), c.text);
            EXPECT_EQ(cell.GetValue(Context()), Variant::String(c.text));
        } else {
            EXPECT_EQ(cell.StringIndex(), -1);
        }
        if (c.type == xlDoubleNumber || c.type == xlDateTime || c.type == xlBoolean) {
            EXPECT_EQ(cell.DoubleValue(), c.number);
        }
        if (c.type == xlEmpty) {
            EXPECT_TRUE(cell.GetValue(Context()).IsNull());
        }
    }
    EXPECT_EQ(SST.UniqueCount(), 0) << "each new value gave the old text back";
}

TEST_F(CellHeapTest, ReadingBackGivesTheStoredKind)
{
    TXLSCellRef& cell = Heap.GetOrCreateValue(1, 1);
    cell.SetValue(Context(), Variant::Date(60.5));
    EXPECT_EQ(cell.GetValue(Context()), Variant::Date(60.5));
    cell.SetValue(Context(), Variant::Boolean(true));
    EXPECT_EQ(cell.GetValue(Context()), Variant::Boolean(true));
    cell.SetValue(Context(), Variant::Integer(7));
    EXPECT_EQ(cell.GetValue(Context()), Variant::Double(7));
}

TEST_F(CellHeapTest, DatesBeforeMarch1900ReadBackAsTheyWereStored)
{
    // The sheet's fictitious 29 February 1900 shifts the serials before 1
    // March by one day; reading back must undo exactly that shift.
    TXLSCellRef& cell = Heap.GetOrCreateValue(0, 0);
    for (const double date : {2.0, 30.0, 31.5, 59.0, 60.0, 60.75, 61.0, 61.25, 45000.25, 0.5}) {
        SCOPED_TRACE(date);
        cell.SetValue(Context(), Variant::Date(date));
        EXPECT_EQ(cell.GetValue(Context()), Variant::Date(date));
        EXPECT_EQ(DateFromSheetSerial(SheetSerialFromDate(date)), date);
    }
    cell.SetValue(Context(), Variant::Date(31));
    EXPECT_EQ(cell.DoubleValue(), 30.0) << "1900-01-30 is serial 30 in the sheet";
}

TEST_F(CellHeapTest, NumbersTheFileCannotHoldBecomeTheErrorNum)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TXLSCellRef& cell = Heap.GetOrCreateValue(0, 0);
    for (const Variant& value : {Variant::Double(nan), Variant::Double(inf), Variant::Double(-inf),
                                 Variant::Date(nan), Variant::Date(inf)}) {
        SCOPED_TRACE(WideToUtf8(value.AsString()));
        cell.SetValue(Context(), Variant::Double(1));
        cell.SetValue(Context(), value);
        EXPECT_EQ(cell.ValueType(), xlError);
        EXPECT_EQ(cell.ErrorCode(), xlErrNum);
        EXPECT_EQ(cell.GetValue(Context()), Variant::Error(xlErrNum));
    }
    cell.SetValue(Context(), Variant::Error(xlErrDiv0));
    EXPECT_EQ(cell.GetValue(Context()), Variant::Error(xlErrDiv0));
    cell.SetValue(Context(), Variant::Double(std::numeric_limits<double>::max()));
    EXPECT_EQ(cell.ValueType(), xlDoubleNumber) << "the largest finite number is a number";
}

TEST_F(CellHeapTest, AnArrayIsNoCellValue)
{
    TXLSCellRef& cell = Heap.GetOrCreateValue(0, 0);
    const Variant array = Variant::Array({Variant::Integer(1)});
    cell.SetValue(Context(), Variant::Double(2.5));
    cell.SetValue(Context(), array);
    EXPECT_EQ(cell.ValueType(), xlDoubleNumber) << "a number stays";
    EXPECT_EQ(cell.DoubleValue(), 2.5);
    cell.SetValue(Context(), Variant::Utf8("text"));
    cell.SetValue(Context(), array);
    EXPECT_EQ(cell.ValueType(), xlEmpty) << "a text is given up first";
    EXPECT_EQ(SST.UniqueCount(), 0);
}

TEST_F(CellHeapTest, EqualTextsInTwoCellsShareOneSlot)
{
    TXLSCellRef& a = Heap.GetOrCreateValue(0, 0);
    TXLSCellRef& b = Heap.GetOrCreateValue(1, 0);
    a.SetValue(Context(), Variant::Utf8("same"));
    b.SetValue(Context(), Variant::Utf8("same"));
    EXPECT_EQ(a.StringIndex(), b.StringIndex());
    EXPECT_EQ(SST.TotalCount(), 2);
    a.SetValue(Context(), Variant::Utf8("other"));
    EXPECT_EQ(SST.GetUseCount(b.StringIndex()), 1);
    EXPECT_EQ(SST.UniqueCount(), 2);
}

TEST_F(CellHeapTest, ALineFeedAsksTheSheetToWrapTheText)
{
    std::vector<std::pair<int, int>> wrapped;
    Heap.Context().SetWrapText = [&](TXLSCellRef& cell) { wrapped.emplace_back(cell.Row(), cell.Col()); };
    Heap.GetOrCreateValue(0, 0).SetValue(Heap.Context(), Variant::Utf8("two\nlines"));
    Heap.GetOrCreateValue(0, 1).SetValue(Heap.Context(), Variant::Utf8("one line"));
    Heap.GetOrCreateValue(0, 2).SetValue(Heap.Context(), Variant::Utf8("=a\nb"));
    EXPECT_EQ(wrapped, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(SST.GetValue(Heap.GetValue(0, 0)->StringIndex()), u"two\nlines");
}

TEST_F(CellHeapTest, OnlyTheTopLeftCellOfAMergedAreaHoldsAValue)
{
    Heap.GetOrCreateValue(3, 3).SetValue(Context(), Variant::Utf8("dropped"));
    Heap.Merge({2, 2, 2, 2});
    TXLSCellRef& topLeft = *Heap.GetValue(2, 2);
    TXLSCellRef& inside = *Heap.GetValue(3, 3);
    EXPECT_FALSE(SST.KeyExists(u"dropped")) << "merging empties the cells but the top-left";
    inside.SetValue(Context(), Variant::Integer(5));
    topLeft.SetValue(Context(), Variant::Integer(6));
    EXPECT_EQ(inside.ValueType(), xlEmpty);
    EXPECT_TRUE(inside.GetValue(Context()).IsNull());
    EXPECT_EQ(topLeft.GetValue(Context()), Variant::Double(6));
    const TXLSMergeArea* area = Heap.MergeArea(3, 3);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Row, 2);
    EXPECT_EQ(area->RowCount, 2u);

    Heap.DeleteValue(2, 2);
    EXPECT_FALSE(inside.Merged()) << "the area goes with its top-left cell";
    EXPECT_EQ(Heap.MergeArea(3, 3), nullptr);
}

TEST_F(CellHeapTest, AMergedAreaSurvivesItsRowsGrowingAndShrinking)
{
    Heap.Merge({0, 5, 2, 2});
    Heap.GetValue(0, 5)->SetValue(Context(), Variant::Utf8("kept"));
    // Cells made left of the area and out of order move the area's cells.
    for (int32_t col = 255; col >= 0; col -= 3) {
        Heap.GetOrCreateValue(0, col);
        Heap.GetOrCreateValue(1, col);
    }
    Heap.DeleteValue(0, 3);
    Heap.DeleteValue(1, 0);
    ASSERT_EQ(Heap.GetValue(0, 3), nullptr);

    for (auto [row, col] : {std::pair{0, 5}, {0, 6}, {1, 5}, {1, 6}}) {
        SCOPED_TRACE(::testing::Message() << row << "," << col);
        const TXLSMergeArea* area = Heap.MergeArea(row, col);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(std::tuple(area->Row, area->Col, area->RowCount, area->ColCount), std::tuple(0, 5, 2u, 2));
        EXPECT_EQ(Heap.GetValue(row, col)->IsMergeTopLeft(), row == 0 && col == 5);
    }
    EXPECT_EQ(Heap.GetValue(0, 5)->GetValue(Context()), Variant::Utf8("kept"));
    EXPECT_EQ(Heap.MergeArea(0, 4), nullptr);
    EXPECT_EQ(Heap.MergeArea(0, 7), nullptr);

    Heap.DissolveMergeArea(1, 6);
    for (auto [row, col] : {std::pair{0, 5}, {0, 6}, {1, 5}, {1, 6}})
        EXPECT_FALSE(Heap.GetValue(row, col)->Merged()) << row << "," << col;
    EXPECT_EQ(Heap.GetValue(0, 5)->GetValue(Context()), Variant::Utf8("kept"));
}

TEST_F(CellHeapTest, MergingOverAnAreaDissolvesItFirst)
{
    Heap.Merge({0, 0, 2, 2});
    Heap.Merge({5, 5, 1, 3});
    Heap.Merge({1, 1, 2, 2}); // overlaps the first at B2
    EXPECT_EQ(Heap.MergeArea(0, 0), nullptr);
    EXPECT_FALSE(Heap.GetValue(1, 0)->Merged()) << "the whole old area goes, not only the overlap";
    ASSERT_NE(Heap.MergeArea(2, 2), nullptr);
    EXPECT_EQ(Heap.MergeArea(2, 2)->Row, 1);
    EXPECT_TRUE(Heap.GetValue(1, 1)->IsMergeTopLeft());
    ASSERT_NE(Heap.MergeArea(5, 7), nullptr) << "an area elsewhere stays";
    EXPECT_EQ(Heap.MergeArea(5, 7)->Col, 5);
}

TEST_F(CellHeapTest, DeletingTheOnlyCellKeepsTheBoundsAndTheRowEntry)
{
    TXLSCellRef& cell = Heap.GetOrCreateValue(4, 9);
    cell.SetValue(Context(), Variant::Utf8("gone soon"));
    Heap.DeleteValue(4, 9);
    EXPECT_EQ(Heap.GetValue(4, 9), nullptr);
    EXPECT_FALSE(SST.KeyExists(u"gone soon"));
    EXPECT_EQ(Heap.RowCount(), 1);
    EXPECT_EQ(Heap.ColCount(), 1);
    EXPECT_EQ(Heap.MinRow(), 4);
    EXPECT_EQ(Heap.MaxCol(), 9);
    EXPECT_NE(Rows.GetRowInfo(4), nullptr);
    Heap.DeleteValue(4, 9); // nothing left to delete
}

TEST_F(CellHeapTest, ADyingHeapGivesItsTextsBackOnlyWhileTheTableIsThere)
{
    SST.Add(u"kept");
    {
        TXLSCellHeap heap(Context());
        heap.GetOrCreateValue(0, 0).SetValue(heap.Context(), Variant::Utf8("kept"));
        heap.GetOrCreateValue(1, 200).SetValue(heap.Context(), Variant::Utf8("mine"));
    }
    EXPECT_EQ(SST.TotalCount(), 1);
    EXPECT_FALSE(SST.KeyExists(u"mine"));
    {
        TXLSCellHeap heap(Context());
        heap.GetOrCreateValue(0, 0).SetValue(heap.Context(), Variant::Utf8("left"));
        heap.Context().SST = nullptr; // the workbook dropped its table first
    }
    EXPECT_TRUE(SST.KeyExists(u"left"));
}

} // namespace
} // namespace vandrilo
