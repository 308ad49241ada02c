// The autofilter through the object model: criteria hiding rows, removal,
// refused arguments, and the records, name and arrow shapes a save writes.
#include "drawing/sheet_drawing.h"
#include "support/saved_workbook.h"
#include <vandrilo/autofilter.h>
#include <vandrilo/comments.h>
#include <vandrilo/range.h>
#include <vandrilo/shapes.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>

namespace vandrilo {
namespace {

using testing::Body;
using testing::SaveInMemory;

constexpr uint16_t kFilterMode = 0x009B, kAutoFilterInfo = 0x009D, kAutoFilter = 0x009E;
constexpr uint16_t kDimensions = 0x0200, kName = 0x0018, kObj = 0x005D, kRow = 0x0208;

// The cells of a range, 0-based: first row, first column, last row, last column.
std::array<int32_t, 4> Cells(const IXLSRangeRef& range)
{
    return {range->FirstRow(), range->FirstCol(), range->LastRow(), range->LastCol()};
}

// A list at B2:D8 (not at A1): a header row, then names, quantities and
// flags, with a blank name in row 6 and a blank quantity in row 8.
class AutoFilters : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::tuple<Variant, Variant, Variant>> rows = {
            {Variant::String(u"Name"), Variant::String(u"Qty"), Variant::String(u"Flag")},
            {Variant::String(u"apple"), Variant::Integer(5), Variant::Boolean(true)},
            {Variant::String(u"Banana"), Variant::Integer(12), Variant::Boolean(false)},
            {Variant::String(u"cherry"), Variant::Integer(20), Variant::Boolean(true)},
            {Variant(), Variant::Integer(7), Variant()},
            {Variant::String(u"avocado"), Variant::Double(30), Variant()},
            {Variant::String(u"grape"), Variant(), Variant()},
        };
        for (size_t k = 0; k < rows.size(); ++k) {
            const auto row = static_cast<int32_t>(k + 2);
            const auto& [name, qty, flag] = rows[k];
            if (!name.IsEmpty())
                FSheet.RCRange(row, 2, row, 2)->SetValue(name);
            if (!qty.IsEmpty())
                FSheet.RCRange(row, 3, row, 3)->SetValue(qty);
            if (!flag.IsEmpty())
                FSheet.RCRange(row, 4, row, 4)->SetValue(flag);
        }
    }
    IXLSRangeRef List() { return FSheet.Range("B2", "D8"); }
    // The 1-based rows of the list's data shown.
    std::vector<int32_t> Shown()
    {
        std::vector<int32_t> rows;
        for (int32_t row = 3; row <= 8; ++row)
            if (!FSheet.RCRange(row, 1, row, 1)->EntireRow()->Hidden().AsBoolean())
                rows.push_back(row);
        return rows;
    }

    std::shared_ptr<TXLSWorkbook> FBook = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet& FSheet = *FBook->WorkSheets().Add();
};

struct FilterCase {
    int32_t field;
    const char* criteria1;
    int32_t op;
    const char* criteria2;
    std::vector<int32_t> shown;
};

// Numbers compare as numbers, texts without regard to case and with * and
// ? wildcards, "=" and "<>" pick blank and non-blank cells, top 10 counts
// items or a percentage of the numbers.
TEST_F(AutoFilters, CriteriaHideTheRowsTheyLeaveOut)
{
    const std::vector<FilterCase> cases = {
        {1, "=APPLE", xlAnd, "", {3}},
        {1, "apple", xlAnd, "", {3}},
        {1, "=a*", xlAnd, "", {3, 7}},
        {1, "=?a*", xlAnd, "", {4}},
        {1, "<>apple", xlAnd, "", {4, 5, 6, 7, 8}},
        {1, "=a*", xlOr, "=b*", {3, 4, 7}},
        {1, "=", xlAnd, "", {6}},
        {1, ">c", xlAnd, "", {5, 8}},
        {2, ">10", xlAnd, "", {4, 5, 7}},
        {2, ">=7", xlAnd, "<=20", {4, 5, 6}},
        {2, "<6", xlOr, ">25", {3, 7}},
        {2, "=", xlAnd, "", {8}},
        {2, "<>", xlAnd, "", {3, 4, 5, 6, 7}},
        {2, "3", xlTop10Items, "", {4, 5, 7}},
        {2, "2", xlBottom10Items, "", {3, 6}},
        {2, "40", xlTop10Percent, "", {5, 7}},
        {2, "20", xlBottom10Percent, "", {3}},
        {3, "=TRUE", xlAnd, "", {3, 5}},
        {3, "=false", xlAnd, "", {4}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(std::string(c.criteria1) + " " + c.criteria2);
        ASSERT_EQ(List()->AutoFilter(c.field, c.criteria1, c.op, c.criteria2), 1);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_TRUE(FSheet.FilterMode());
        FSheet.SetAutoFilterMode(false);
        EXPECT_EQ(Shown(), (std::vector<int32_t>{3, 4, 5, 6, 7, 8})) << "removal shows every row";
    }
}

// Columns combine: a row shows when it meets every column's criteria; a
// field without criteria clears its column.
TEST_F(AutoFilters, ColumnsCombineAndClearOneByOne)
{
    ASSERT_EQ(List()->AutoFilter(1, "=a*"), 1);
    ASSERT_EQ(FSheet.Range("C2", "C2")->AutoFilter(2, ">10"), 1) << "a cell of the filter";
    EXPECT_EQ(Shown(), (std::vector<int32_t>{7}));
    TXLSAutoFilter filter = FSheet.AutoFilter();
    EXPECT_EQ(Cells(filter.Range()), Cells(List())) << "the filter keeps its area";
    const TXLSFilters filters = filter.Filters();
    ASSERT_EQ(filters.Count(), 3);
    EXPECT_TRUE(filters.Item(1)->On);
    EXPECT_EQ(filters.Item(1)->Criteria1, u"=a*");
    EXPECT_EQ(filters.Item(2)->Criteria1, u">10");
    EXPECT_FALSE(filters.Item(3)->On);
    EXPECT_EQ(filters.Item(4), nullptr);

    ASSERT_EQ(List()->AutoFilter(1), 1);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{4, 5, 7}));
    ASSERT_EQ(List()->AutoFilter(2), 1);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(FSheet.AutoFilterMode()) << "the arrows stay without criteria";
    EXPECT_FALSE(FSheet.FilterMode());
}

// AutoFilter() turns the arrows on; a one-row range reaches down to the
// last used row.
TEST_F(AutoFilters, AOneRowRangeReachesTheLastUsedRow)
{
    EXPECT_FALSE(FSheet.AutoFilterMode());
    EXPECT_EQ(FSheet.AutoFilter().Range(), nullptr);
    ASSERT_EQ(FSheet.Range("B2", "D2")->AutoFilter(), 1);
    EXPECT_TRUE(FSheet.AutoFilterMode());
    EXPECT_FALSE(FSheet.FilterMode());
    EXPECT_EQ(Cells(FSheet.AutoFilter().Range()), Cells(List()));
    EXPECT_EQ(FSheet._Drawing().FilterArrowCount(), 3);
    EXPECT_EQ(FSheet.Shapes().Count(), 0) << "arrows are no pictures";
}

// Refused arguments answer -1 and change nothing: no filter appears, and an
// existing one keeps its criteria and hidden rows.
TEST_F(AutoFilters, RefusedArgumentsChangeNothing)
{
    const std::vector<FilterCase> refused = {
        {0, "=a", xlAnd, "", {}},
        {4, "=a", xlAnd, "", {}},
        {1, "", xlOr, "", {}},
        {1, "=a", xlOr, "", {}},
        {1, "", xlAnd, "=b", {}},
        {2, "", xlTop10Items, "", {}},
        {2, "0", xlTop10Items, "", {}},
        {2, "501", xlTop10Items, "", {}},
        {2, "101", xlTop10Percent, "", {}},
        {2, "two", xlBottom10Items, "", {}},
        {2, "1.5", xlTop10Items, "", {}},
        {1, "=a", 7, "", {}},
    };
    for (const FilterCase& c : refused) {
        SCOPED_TRACE(std::to_string(c.field) + " " + c.criteria1);
        EXPECT_EQ(List()->AutoFilter(c.field, c.criteria1, c.op, c.criteria2), -1);
        EXPECT_FALSE(FSheet.AutoFilterMode());
    }
    EXPECT_EQ(List()->AutoFilter(1, std::u16string(256, u'x')), -1) << "past a record's text";
    ASSERT_EQ(List()->AutoFilter(2, ">10"), 1);
    for (const FilterCase& c : refused)
        EXPECT_EQ(List()->AutoFilter(c.field, c.criteria1, c.op, c.criteria2), -1);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{4, 5, 7}));
    EXPECT_EQ(FSheet.AutoFilter().Filters().Item(2)->Criteria1, u">10");
}

// A filter over another range takes the place of the old one, whose rows
// show again.
TEST_F(AutoFilters, ANewAreaReplacesTheOldFilter)
{
    ASSERT_EQ(List()->AutoFilter(2, ">10"), 1);
    ASSERT_EQ(FSheet.Range("F10", "G12")->AutoFilter(1, "=x"), 1);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Cells(FSheet.AutoFilter().Range()), Cells(FSheet.Range("F10", "G12")));
    EXPECT_EQ(FSheet._Drawing().FilterArrowCount(), 2);
}

// FILTERMODE, AUTOFILTERINFO and the AUTOFILTER records stand between the
// sheet settings and DIMENSIONS; a number and a text comparison byte for
// byte.
TEST_F(AutoFilters, RecordsStandBeforeDimensions)
{
    ASSERT_EQ(List()->AutoFilter(1, "=apple"), 1);
    ASSERT_EQ(List()->AutoFilter(2, ">10", xlOr, "=*x?"), 1);
    const auto saved = SaveInMemory(*FBook);
    ASSERT_EQ(saved.result, 1);
    const auto ids = saved.SubstreamIds(1);
    const auto at = std::find(ids.begin(), ids.end(), kFilterMode);
    ASSERT_NE(at, ids.end());
    EXPECT_EQ(std::vector<uint16_t>(at, at + 5),
              (std::vector<uint16_t>{kFilterMode, kAutoFilterInfo, kAutoFilter, kAutoFilter,
                                     kDimensions}));
    EXPECT_EQ(saved.Find(kAutoFilterInfo)->body, Body({3, 0}));
    const auto* text = saved.Find(kAutoFilter);
    EXPECT_EQ(text->body,
              Body({0,    0,   0x04, 0,                        // column 0, simple
                    0x06, 2,   0,    0,   0,   0,  5, 1, 0, 0, // = a text of 5, no wildcards
                    0,    0,   0,    0,   0,   0,  0, 0, 0, 0, // no second comparison
                    0,    'a', 'p',  'p', 'l', 'e'}));
    const auto* both =
        saved.Find(kAutoFilter, static_cast<size_t>(text - saved.records.data()) + 1);
    EXPECT_EQ(both->body,
              Body({1,    0,   0x01, 0,                          // column 1, or
                    0x04, 4,   0,    0,  0, 0, 0, 0, 0x24, 0x40, // > 10.0
                    0x06, 2,   0,    0,  0, 0, 3, 0, 0,    0,    // = a text of 3 with wildcards
                    0,    '*', 'x',  '?'}));
}

// The hidden rows are ROW records with the hidden flag; the filter database
// is a hidden, sheet-local built-in name over the list.
TEST_F(AutoFilters, HiddenRowsAndTheFilterDatabaseName)
{
    ASSERT_EQ(List()->AutoFilter(2, "2", xlTop10Items), 1);
    const auto saved = SaveInMemory(*FBook);
    ASSERT_EQ(saved.result, 1);
    std::vector<int32_t> hidden;
    for (const auto& r : saved.records)
        if (r.id == kRow && (r.body[12] & 0x20))
            hidden.push_back(r.body[0] | r.body[1] << 8);
    EXPECT_EQ(hidden, (std::vector<int32_t>{2, 3, 5, 7})) << "0-based rows 3, 4, 6 and 8";
    const auto* name = saved.Find(kName);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->body[0] & 0x21, 0x21) << "hidden, built-in";
    EXPECT_EQ(name->body[8], 1) << "local to the first sheet";
    EXPECT_EQ(name->body[15], 0x0D) << "_FilterDatabase";
    // tArea3d: extern index, rows 1..7, columns 1..3.
    EXPECT_EQ(testing::Bytes(name->body.begin() + 16, name->body.end()),
              Body({0x3B, 0, 0, 1, 0, 7, 0, 1, 0, 3, 0}));
}

// One arrow per column over the header cells: a host-control shape whose
// OBJ record is a drop-down list of the autofilter kind; a picture and a
// comment share the drawing.
TEST_F(AutoFilters, ArrowsShareTheDrawingWithOtherShapes)
{
    ASSERT_NE(FSheet.Range("A10", "A10")->AddComment("note"), nullptr);
    ASSERT_EQ(List()->AutoFilter(), 1);
    const auto saved = SaveInMemory(*FBook);
    ASSERT_EQ(saved.result, 1);
    std::vector<uint16_t> types;
    for (const auto& r : saved.records)
        if (r.id == kObj)
            types.push_back(static_cast<uint16_t>(r.body[4] | r.body[5] << 8));
    EXPECT_EQ(types, (std::vector<uint16_t>{0x19, 0x14, 0x14, 0x14}));
    const auto* arrow = saved.Find(kObj);
    while (arrow && arrow->body[4] != 0x14)
        arrow = saved.Find(kObj, static_cast<size_t>(arrow - saved.records.data()) + 1);
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(arrow->body.size(), 74u);
    EXPECT_EQ(testing::Bytes(arrow->body.begin() + 46, arrow->body.begin() + 60),
              Body({0x13, 0, 0xEE, 0x1F, 0, 0, 0, 0, 0, 0, 0x01, 0x03, 0, 0}));
}

} // namespace
} // namespace vandrilo
