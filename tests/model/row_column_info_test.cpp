#include "model/cell_context_fixture.h"
#include "model/column_info.h"
#include "model/row_info.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vandrilo {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ColumnWidth, CharactersAndStoredUnitsConvertBothWays)
{
    struct Case {
        float characters;
        uint16_t stored;
        float readBack;
    };
    for (const Case c : {Case{8.43f, 2340, 8.43f}, Case{0.5f, 230, 0.5f}, Case{1.0f, 438, 1.0f},
                         Case{0.0f, 0, 0.0f}, Case{10.0f, 2742, 10.0f}, Case{255.0f, 65462, 255.0f}}) {
        SCOPED_TRACE(c.characters);
        TXLSColumnInfo info;
        info.SetWidth(c.characters);
        EXPECT_EQ(info.FWidth, c.stored);
        EXPECT_FLOAT_EQ(info.Width(), c.readBack);
    }
}

TEST(ColumnWidth, WidthsThatDoNotFitAreIgnored)
{
    for (float bad : {-0.5f, 255.5f, 1000.0f, kNaN}) {
        TXLSColumnInfo info;
        info.SetWidth(bad);
        EXPECT_EQ(info.FWidth, 2340) << bad;
    }
}

TEST(RowHeight, PointsAreStoredToTheQuarterPoint)
{
    struct Case {
        float points;
        uint16_t twips;
        float readBack;
    };
    for (const Case c : {Case{12.8f, 255, 12.75f}, Case{12.75f, 255, 12.75f}, Case{15.0f, 300, 15.0f},
                         Case{0.1f, 0, 0.0f}, Case{409.0f, 8180, 409.0f}}) {
        SCOPED_TRACE(c.points);
        TXLSRowInfo info;
        info.FHidden = true;
        info.SetHeight(c.points);
        EXPECT_EQ(info.FHeight, c.twips);
        EXPECT_FALSE(info.FHidden) << "setting a height shows the row";
        EXPECT_TRUE(info.FHeightSet);
        EXPECT_TRUE(info.FUnsynced);
        EXPECT_FLOAT_EQ(info.Height(), c.readBack);
    }
}

TEST(RowHeight, HeightsOutsideWhatReadersAcceptAreIgnored)
{
    for (float bad : {-1.0f, 409.5f, 70000.0f, kNaN}) {
        TXLSRowInfo info;
        info.SetHeight(bad);
        EXPECT_EQ(info.FHeight, 255) << bad;
        EXPECT_FALSE(info.FHeightSet) << bad;
    }
}

TEST(RowHeight, AHiddenRowReadsZero)
{
    TXLSRowInfo info;
    info.FHidden = true;
    EXPECT_EQ(info.Height(), 0.0f);
}

class RowColumnInfoTest : public ::testing::Test, public testing::CellContextFixture {};

TEST_F(RowColumnInfoTest, DefaultsOfTheLists)
{
    const TXLSRowInfo& row = Rows.DefaultRowInfo();
    EXPECT_EQ(row.FXFIndex, 0);
    EXPECT_EQ(row.FHeight, 255);
    EXPECT_TRUE(row.FHeightSet);
    EXPECT_TRUE(row.FUnsynced);
    EXPECT_EQ(Columns.DefaultColInfo().FXFIndex, 0);
    EXPECT_EQ(Columns.DefaultColInfo().FWidth, 2340);
    EXPECT_EQ(Rows.RowCount(), 0);
    EXPECT_EQ(Columns.ColCount(), 0);
}

TEST_F(RowColumnInfoTest, ANewRowEntryTakesTheDefaultHeightUnsetAndFormat15)
{
    Rows.DefaultRowInfo().SetHeight(15.0f);
    TXLSRowInfo* entry = Rows.GetOrCreateRowInfo(700);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->FHeight, 300);
    EXPECT_FALSE(entry->FHeightSet);
    EXPECT_EQ(entry->FXFIndex, 15);
    EXPECT_FALSE(entry->FXFIndexSet);
    EXPECT_EQ(entry->FMinCol, -1);
    EXPECT_EQ(entry->FMaxCol, -1);
    EXPECT_TRUE(Rows.AssignedBlock(2));
    EXPECT_FALSE(Rows.AssignedBlock(0));
    EXPECT_EQ(Rows.GetOrCreateRowInfo(700), entry);

    Rows.GetOrCreateRowInfo(9);
    Rows.GetOrCreateRowInfo(65535);
    EXPECT_EQ(Rows.MinRow(), 9);
    EXPECT_EQ(Rows.MaxRow(), 65535);
    EXPECT_EQ(Rows.RowCount(), 3);
    EXPECT_EQ(Rows.GetOrCreateRowInfo(65536), nullptr);
    EXPECT_EQ(Rows.GetOrCreateRowInfo(-1), nullptr);
}

TEST_F(RowColumnInfoTest, EveryRowOfASheetCanHaveAnEntry)
{
    for (int32_t row = 0; row <= TXLSRowInfoList::kMaxRow; ++row)
        Rows.GetOrCreateRowInfo(row);
    EXPECT_EQ(Rows.RowCount(), 65536);
}

TEST_F(RowColumnInfoTest, ANewColumnEntryTakesTheDefaultWidthAndFormat)
{
    const int32_t format = AddFormat(u"standard");
    Columns.DefaultColInfo().SetWidth(12.0f);
    Columns.DefaultColInfo().FXFIndex = format;
    Columns.SetHidden(30, true);
    const TXLSColumnInfo* entry = Columns.GetColInfo(30);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->FWidth, 12 * 256 + 182);
    EXPECT_EQ(entry->FXFIndex, format);
    EXPECT_EQ(Uses(format), 1);
    Columns.SetWidth(4, 3.0f);
    EXPECT_EQ(Columns.MinCol(), 4);
    EXPECT_EQ(Columns.MaxCol(), 30);
    EXPECT_EQ(Columns.ColCount(), 2);
}

TEST_F(RowColumnInfoTest, ReadersFallBackToTheDefaultOrTheNeutralValue)
{
    Rows.SetHeight(1, 20.0f);
    Rows.SetHidden(2, true);
    Rows.SetOutLineLevel(3, 4);
    Columns.SetWidth(1, 20.0f);
    Columns.SetHidden(2, true);
    Columns.SetOutLineLevel(3, 4);

    struct Case {
        int32_t index;
        float rowHeight;
        bool rowHidden;
        int32_t rowLevel, rowXF;
        bool heightSet;
        float colWidth;
        bool colHidden;
        int32_t colLevel, colXF;
    };
    for (const Case c : {
             Case{0, 12.75f, false, 1, 0, true, 8.43f, false, 1, 0}, // no entry: the defaults
             Case{1, 20.0f, false, 1, 0, true, 20.0f, false, 1, 0},  // entries without a format
             Case{2, 0.0f, true, 1, 0, false, 8.43f, true, 1, 0},
             Case{3, 12.75f, false, 4, 0, false, 8.43f, false, 4, 0},
             Case{-1, 0.0f, false, 1, 0, false, 8.43f, false, 1, 0}, // outside
             Case{65536, 0.0f, false, 1, 0, false, 8.43f, false, 1, 0},
         }) {
        SCOPED_TRACE(c.index);
        EXPECT_FLOAT_EQ(Rows.GetHeight(c.index), c.rowHeight);
        EXPECT_EQ(Rows.GetHidden(c.index), c.rowHidden);
        EXPECT_EQ(Rows.GetOutlineLevel(c.index), c.rowLevel);
        EXPECT_EQ(Rows.GetXF(c.index), c.rowXF);
        EXPECT_EQ(Rows.IsHeightSet(c.index), c.heightSet);
        EXPECT_FLOAT_EQ(Columns.GetWidth(c.index), c.colWidth);
        EXPECT_EQ(Columns.GetHidden(c.index), c.colHidden);
        EXPECT_EQ(Columns.GetOutlineLevel(c.index), c.colLevel);
        EXPECT_EQ(Columns.GetXF(c.index), c.colXF);
    }
}

TEST_F(RowColumnInfoTest, SettersIgnoreIndexesOutsideTheSheet)
{
    for (int32_t bad : {-1, 65536}) {
        Rows.SetHeight(bad, 20.0f);
        Rows.SetHidden(bad, true);
        Rows.SetXF(bad, 16);
        Rows.SetOutLineLevel(bad, 3);
        Rows.CopyRowFormat(bad, nullptr);
    }
    for (int32_t bad : {-1, 256}) {
        Columns.SetWidth(bad, 20.0f);
        Columns.SetHidden(bad, true);
        Columns.SetXF(bad, 16);
        Columns.SetOutLineLevel(bad, 3);
        Columns.CopyColFormat(bad, nullptr);
    }
    EXPECT_EQ(Rows.RowCount(), 0);
    EXPECT_EQ(Columns.ColCount(), 0);
}

TEST_F(RowColumnInfoTest, OutlineLevelOneOnlyChangesAnExistingEntry)
{
    Rows.SetOutLineLevel(5, 1);
    Columns.SetOutLineLevel(5, 1);
    for (int32_t ignored : {0, 9, -3}) {
        Rows.SetOutLineLevel(6, ignored);
        Columns.SetOutLineLevel(6, ignored);
    }
    EXPECT_EQ(Rows.RowCount(), 0);
    EXPECT_EQ(Columns.ColCount(), 0);

    Rows.SetOutLineLevel(5, 8);
    Columns.SetOutLineLevel(5, 8);
    EXPECT_EQ(Rows.GetRowInfo(5)->FOutlineLevel, 7);
    EXPECT_EQ(Columns.GetColInfo(5)->FOutlineLevel, 7);
    Rows.SetOutLineLevel(5, 1);
    Columns.SetOutLineLevel(5, 1);
    EXPECT_EQ(Rows.GetOutlineLevel(5), 1);
    EXPECT_EQ(Columns.GetOutlineLevel(5), 1);
}

TEST_F(RowColumnInfoTest, FormatsMoveTheirReferences)
{
    const int32_t first = AddFormat(u"first");
    const int32_t second = AddFormat(u"second");
    Rows.SetXF(10, first);
    Columns.SetXF(10, first);
    EXPECT_EQ(Uses(first), 2);
    EXPECT_TRUE(Rows.GetRowInfo(10)->FXFIndexSet);
    Rows.SetXF(10, second);
    Columns.SetXF(10, second);
    EXPECT_EQ(Uses(first), 0);
    EXPECT_EQ(Uses(second), 2);

    Rows.CopyRowFormat(11, Rows.GetRowInfo(10));
    Columns.CopyColFormat(11, Columns.GetColInfo(10));
    EXPECT_EQ(Uses(second), 4);
    Rows.CopyRowFormat(10, nullptr); // the default entry: format 0
    Columns.CopyColFormat(10, nullptr);
    EXPECT_EQ(Uses(second), 2);
}

TEST_F(RowColumnInfoTest, CopyingARowTakesAllItsSettings)
{
    const int32_t format = AddFormat(u"copied");
    Rows.SetXF(1, format);
    Rows.SetHeight(1, 30.0f);
    Rows.SetHidden(1, true);
    Rows.SetOutLineLevel(1, 3);
    Rows.CopyRowFormat(2, Rows.GetRowInfo(1));
    const TXLSRowInfo& copy = *Rows.GetRowInfo(2);
    EXPECT_EQ(copy.FXFIndex, format);
    EXPECT_TRUE(copy.FXFIndexSet);
    EXPECT_TRUE(copy.FHidden);
    EXPECT_EQ(copy.FHeight, 600);
    EXPECT_TRUE(copy.FHeightSet);
    EXPECT_EQ(copy.FOutlineLevel, 2);

    Columns.SetWidth(1, 3.0f);
    Columns.SetHidden(1, true);
    Columns.SetOutLineLevel(1, 2);
    Columns.CopyColFormat(2, Columns.GetColInfo(1));
    const TXLSColumnInfo& column = *Columns.GetColInfo(2);
    EXPECT_EQ(column.FWidth, 3 * 256 + 182);
    EXPECT_TRUE(column.FHidden);
    EXPECT_EQ(column.FOutlineLevel, 1);
}

TEST_F(RowColumnInfoTest, TheFirstVisibleRowAndColumnSkipHiddenOnes)
{
    EXPECT_EQ(Rows.FirstVisibleRow(), 0);
    EXPECT_EQ(Columns.FirstVisibleColumn(), 0);
    for (int32_t i = 0; i < 3; ++i) {
        Rows.SetHidden(i, true);
        Columns.SetHidden(i, true);
    }
    Rows.SetHidden(1, false);
    EXPECT_EQ(Rows.FirstVisibleRow(), 1);
    EXPECT_EQ(Columns.FirstVisibleColumn(), 3);
}

} // namespace
} // namespace vandrilo
