// Autofilters read back: AUTOFILTERINFO and AUTOFILTER give the columns'
// criteria, the filter database name the area; the arrows are made again.
#include "biff/record_ids.h"
#include "drawing/sheet_drawing.h"
#include "reader/reader_fixture.h"
#include "support/saved_workbook.h"

#include <vandrilo/autofilter.h>
#include <vandrilo/range.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

namespace vandrilo {
namespace {

using testing::SaveInMemory;

std::vector<int32_t> HiddenRows(IXLSWorksheet& sheet, int32_t from, int32_t to)
{
    std::vector<int32_t> rows;
    for (int32_t row = from; row <= to; ++row)
        if (sheet.RCRange(row, 1, row, 1)->EntireRow()->Hidden().AsBoolean())
            rows.push_back(row);
    return rows;
}

// A list at C3:E9 with two filtered columns and one without criteria.
std::shared_ptr<TXLSWorkbook> FilteredBook()
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet& sheet = *book->WorkSheets().Add();
    const char16_t* names[] = {u"Name",     u"apple",  u"Banana", u"avocado",
                               u"b\u00e4r", u"cherry", u"abc"};
    const double qty[] = {0, 5, 12, 20, 7, 30, 1};
    for (int32_t k = 0; k < 7; ++k) {
        sheet.RCRange(3 + k, 3, 3 + k, 3)->SetValue(Variant::String(names[k]));
        if (k > 0)
            sheet.RCRange(3 + k, 4, 3 + k, 4)->SetValue(Variant::Double(qty[k]));
        if (k > 0)
            sheet.RCRange(3 + k, 5, 3 + k, 5)->SetValue(Variant::Boolean(k % 2 == 0));
    }
    const auto list = sheet.Range("C3", "E9");
    if (list->AutoFilter(1, u"=a*", xlOr, u"=b\u00e4*") != 1 ||
        list->AutoFilter(2, "4", xlTop10Items) != 1)
        return nullptr;
    return book;
}

struct FormatCase {
    int32_t format;
    const char* name;
};

// Both file formats keep the area, the criteria and the hidden rows; the
// arrows come back as shapes of the drawing (BIFF8), never counted as
// shapes or names not taken; a second save writes the same filter.
TEST(AutoFilterReader, SavedFiltersReadBack)
{
    for (const FormatCase& c : {FormatCase{2, "BIFF8"}, FormatCase{1, "BIFF5"}}) {
        SCOPED_TRACE(c.name);
        auto book = FilteredBook();
        ASSERT_NE(book, nullptr);
        IXLSWorksheet& wrote = *book->WorkSheets().Get(1);
        const std::vector<int32_t> hidden = HiddenRows(wrote, 4, 9);
        // Banana and cherry fail the names, apple (5) and abc (1) the top 4.
        ASSERT_EQ(hidden, (std::vector<int32_t>{4, 5, 8, 9}));

        const auto back = testing::ReadStream(SaveInMemory(*book, c.format).stream);
        ASSERT_EQ(back.result, xlsOK);
        IXLSWorksheet& sheet = *back.book->WorkSheets().Get(1);
        ASSERT_TRUE(sheet.AutoFilterMode());
        EXPECT_TRUE(sheet.FilterMode());
        const auto range = sheet.AutoFilter().Range();
        EXPECT_EQ(
            (std::array{range->FirstRow(), range->FirstCol(), range->LastRow(), range->LastCol()}),
            (std::array{2, 2, 8, 4}));
        const TXLSFilters filters = sheet.AutoFilter().Filters();
        ASSERT_EQ(filters.Count(), 3);
        EXPECT_EQ(filters.Item(1)->Operator, xlOr);
        EXPECT_EQ(filters.Item(1)->Criteria1, u"=a*");
        EXPECT_EQ(filters.Item(1)->Criteria2, u"=b\u00e4*");
        EXPECT_EQ(filters.Item(2)->Operator, xlTop10Items);
        EXPECT_EQ(filters.Item(2)->Criteria1, u"4");
        EXPECT_FALSE(filters.Item(3)->On);
        EXPECT_EQ(HiddenRows(sheet, 4, 9), hidden);
        EXPECT_EQ(sheet._Drawing().FilterArrowCount(), 3);
        EXPECT_EQ(back.report.ShapesNotTaken, 0u);
        EXPECT_EQ(back.report.NamesNotTaken, 0u);
        EXPECT_EQ(back.report.Repairs, 0u);
        EXPECT_EQ(back.report.Skipped.count(rt::AutoFilter), 0u);

        // Removing the read filter shows its rows again.
        sheet.SetAutoFilterMode(false);
        EXPECT_TRUE(HiddenRows(sheet, 4, 9).empty());
    }
}

// A read filter saves again as it was read.
TEST(AutoFilterReader, AReadFilterSavesAgain)
{
    auto book = FilteredBook();
    ASSERT_NE(book, nullptr);
    const auto first = SaveInMemory(*book);
    const auto back = testing::ReadStream(first.stream);
    ASSERT_EQ(back.result, xlsOK);
    const auto second = SaveInMemory(*back.book);
    ASSERT_EQ(second.result, 1);
    for (const uint16_t id : {rt::FilterMode, rt::AutoFilterInfo, rt::AutoFilter, rt::Obj}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(second.CountOf(id), first.CountOf(id));
    }
    EXPECT_EQ(second.Find(rt::AutoFilter)->body, first.Find(rt::AutoFilter)->body);
}

// A damaged AUTOFILTER record (cut anywhere) is left out and counted, the
// other columns kept; an autofilter whose area no filter database names is
// dropped and counted.
TEST(AutoFilterReader, DamagedRecordsAreRepairs)
{
    auto book = FilteredBook();
    ASSERT_NE(book, nullptr);
    const auto saved = SaveInMemory(*book);
    const auto* filter = saved.Find(rt::AutoFilter);
    ASSERT_NE(filter, nullptr);
    const size_t at = static_cast<size_t>(filter->position);
    for (size_t cut = 0; cut < filter->body.size(); cut += 3) {
        testing::Bytes stream = saved.stream;
        // The record cut short: its length and its body lose the same bytes.
        const size_t shortBy = filter->body.size() - cut;
        stream[at + 2] = static_cast<uint8_t>(cut);
        stream[at + 3] = 0;
        stream.erase(stream.begin() + static_cast<long>(at + 4 + cut),
                     stream.begin() + static_cast<long>(at + 4 + cut + shortBy));
        const auto back = testing::ReadStream(stream);
        SCOPED_TRACE(cut);
        ASSERT_EQ(back.result, xlsOK);
        EXPECT_EQ(back.report.Repairs, 1u);
        const TXLSFilters filters = back.book->WorkSheets().Get(1)->AutoFilter().Filters();
        ASSERT_EQ(filters.Count(), 3);
        EXPECT_FALSE(filters.Item(1)->On) << "the damaged column";
        EXPECT_TRUE(filters.Item(2)->On) << "the sound one";
    }
    // The filter database name made another built-in name: no area.
    testing::Bytes stream = saved.stream;
    const auto* name = saved.Find(rt::Name);
    ASSERT_NE(name, nullptr);
    stream[name->position + 4 + 15] = 0x0E;
    const auto back = testing::ReadStream(stream);
    ASSERT_EQ(back.result, xlsOK);
    EXPECT_FALSE(back.book->WorkSheets().Get(1)->AutoFilterMode());
    EXPECT_GE(back.report.Repairs, 1u);
}

} // namespace
} // namespace vandrilo
