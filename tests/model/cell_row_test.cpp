#include "model/cell_row.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace vandrilo {
namespace {

constexpr uint16_t kRow = 7;

// Makes the cells of the columns in the order given, each holding its
// column as its number, so that a cell moved with the wrong value shows.
void Make(TXLSCellRow& cells, const std::vector<int>& columns, TXLSCellRowPool& pool)
{
    for (const int col : columns) {
        bool made = false;
        TXLSCellRef& cell = cells.FindOrMake(kRow, static_cast<uint8_t>(col), made, pool);
        ASSERT_TRUE(made) << col;
        cell.SetValue({}, Variant::Integer(col));
    }
}

// The columns in walk order, each checked against its address and number.
std::vector<int> Walk(const TXLSCellRow& cells)
{
    std::vector<int> columns;
    for (const TXLSCellRef& cell : cells) {
        EXPECT_EQ(cell.Row(), kRow);
        EXPECT_EQ(cell.DoubleValue(), cell.Col());
        columns.push_back(cell.Col());
    }
    return columns;
}

std::vector<int> Columns(int first, int last, int step = 1)
{
    std::vector<int> columns;
    for (int c = first; step > 0 ? c <= last : c >= last; c += step)
        columns.push_back(c);
    return columns;
}

TEST(CellRow, CellsComeOutInColumnOrderWhateverOrderTheyWereMadeIn)
{
    std::vector<int> interleaved = Columns(0, 254, 2);
    for (const int odd : Columns(255, 1, -2))
        interleaved.push_back(odd);
    struct Case {
        const char* name;
        std::vector<int> made;
    };
    const std::vector<Case> cases = {
        {"one column", {0}},
        {"last column alone", {255}},
        {"a full row in column order", Columns(0, 255)},
        {"a full row backwards", Columns(255, 0, -1)},
        {"evens, then odds backwards", interleaved},
        {"gaps filled in later", {10, 200, 3, 128, 127, 0, 255, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TXLSCellRowPool pool;
        TXLSCellRow cells;
        Make(cells, c.made, pool);
        std::vector<int> sorted = c.made;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(Walk(cells), sorted);
        EXPECT_EQ(cells.Count(), static_cast<int32_t>(sorted.size()));
        for (const int col : Columns(0, 255)) {
            const TXLSCellRef* found = cells.Find(col);
            const bool present = std::binary_search(sorted.begin(), sorted.end(), col);
            ASSERT_EQ(found != nullptr, present) << col;
            if (found) {
                EXPECT_EQ(found->Col(), col);
            }
        }
    }
}

TEST(CellRow, MakingAnExistingColumnFindsItsCell)
{
    TXLSCellRowPool pool;
    TXLSCellRow cells;
    Make(cells, {4, 2, 9}, pool);
    bool made = true;
    TXLSCellRef& cell = cells.FindOrMake(kRow, 4, made, pool);
    EXPECT_FALSE(made);
    EXPECT_EQ(&cell, cells.Find(4));
    EXPECT_EQ(cell.DoubleValue(), 4.0) << "the value stays";
    EXPECT_EQ(cells.Count(), 3);
}

TEST(CellRow, ErasingKeepsTheOtherCellsInOrder)
{
    TXLSCellRowPool pool;
    TXLSCellRow cells;
    Make(cells, Columns(0, 9), pool);
    cells.Erase(*cells.Find(5));
    EXPECT_EQ(Walk(cells), (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 9}));
    EXPECT_EQ(cells.Find(5), nullptr);
    ASSERT_NE(cells.Find(6), nullptr) << "no longer at its column's place";
    cells.Erase(*cells.Find(0));
    cells.Erase(*cells.Find(9));
    EXPECT_EQ(Walk(cells), (std::vector<int>{1, 2, 3, 4, 6, 7, 8}));
    Make(cells, {5, 0}, pool);
    EXPECT_EQ(Walk(cells), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// The room a row gives up when it grows serves the next row that needs as
// much, and rows sharing a pool keep their own cells.
TEST(CellRow, RowsOfAPoolReuseTheRoomOthersGaveUp)
{
    TXLSCellRowPool pool;
    TXLSCellRow grown, next;
    Make(grown, {0}, pool); // room for two cells
    const TXLSCellRef* first = &*grown.begin();
    Make(grown, {1, 2}, pool); // grows, giving the two back
    next.Reserve(2, pool);
    Make(next, {3, 4}, pool);
    EXPECT_EQ(&*next.begin(), first);
    EXPECT_EQ(Walk(grown), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Walk(next), (std::vector<int>{3, 4}));
}

} // namespace
} // namespace vandrilo
