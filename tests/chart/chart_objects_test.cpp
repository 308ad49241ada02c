// Charts placed through a real sheet: the shape, OBJ record and chart
// substream in the sheet stream, references compiled against the
// workbook's sheets, and handles that outlive their chart.
#include "support/chart_book.h"
#include "support/saved_workbook.h"
#include <vandrilo/charts.h>
#include <vandrilo/range.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>

#include <gtest/gtest.h>
#include <sstream>

namespace vandrilo {
namespace {

using testing::Le16;

using Book = testing::ChartBook;

// The records of the k-th substream (0 = globals) including nested chart
// substreams, from its BOF to its own EOF.
std::vector<testing::BiffRecord> Substream(const testing::SavedWorkbook& saved, int k)
{
    std::vector<testing::BiffRecord> out;
    int seen = -1, depth = 0;
    for (const auto& r : saved.records) {
        if (r.id == 0x0809 && depth++ == 0)
            ++seen;
        if (seen == k)
            out.push_back(r);
        if (r.id == 0x000A && --depth == 0 && seen == k)
            break;
    }
    return out;
}

TEST(ChartObjects, ChartFollowsItsShapeAndObjRecord)
{
    Book b;
    auto object = b.report.ChartObjects().AddAt(1, 3, 360, 220);
    TXLSSeries series = object->Chart().SeriesCollection().NewSeries();
    ASSERT_EQ(series.SetValues("=Data!$B$2:$B$5"), xlsOK);
    const auto saved = testing::SaveInMemory(b.book);
    ASSERT_EQ(saved.result, xlsOK);
    const auto sheet = Substream(saved, 2);
    size_t k = 0;
    while (k < sheet.size() && sheet[k].id != 0x005D)
        ++k;
    ASSERT_LT(k + 2, sheet.size());
    // The shape before: a host control (type 201) with its anchor at D2.
    const auto& drawing = sheet[k - 1];
    ASSERT_EQ(drawing.id, 0x00EC);
    bool hostControl = false;
    for (size_t at = 0; at + 8 <= drawing.body.size(); ++at)
        hostControl |= Le16(drawing.body, at + 2) == 0xF00A && (Le16(drawing.body, at) >> 4) == 201;
    EXPECT_TRUE(hostControl);
    // OBJ: a chart object (type 5), then the end sub-record.
    EXPECT_EQ(sheet[k].body.size(), 26u);
    EXPECT_EQ(Le16(sheet[k].body, 4), 5);
    EXPECT_EQ(Le16(sheet[k].body, 6), 1);
    // Then the chart's own substream; the sheet goes on after its EOF.
    EXPECT_EQ(sheet[k + 1].id, 0x0809);
    EXPECT_EQ(Le16(sheet[k + 1].body, 2), 0x0020);
    EXPECT_EQ(sheet.back().id, 0x000A);
    EXPECT_NE(sheet[sheet.size() - 2].id, 0x000A);
    // The values: Data!$B$2:$B$5 through the EXTERNSHEET entry of Data.
    const testing::BiffRecord* values = nullptr;
    for (const auto& r : sheet)
        if (r.id == 0x1051 && r.body[0] == 1)
            values = &r;
    ASSERT_NE(values, nullptr);
    const auto* externSheet = saved.Find(0x0017);
    ASSERT_NE(externSheet, nullptr);
    const uint16_t ixti = Le16(values->body, 9);
    EXPECT_EQ(Le16(externSheet->body, 2 + 6 * ixti + 2), 0); // sheet 0: Data
    EXPECT_EQ(testing::Bytes(values->body.begin() + 8, values->body.end()),
              testing::Bytes({0x3B, uint8_t(ixti), uint8_t(ixti >> 8), 1, 0, 4, 0, 1, 0, 1, 0}));
}

TEST(ChartObjects, ReferencesAreCheckedWhenSet)
{
    Book b;
    TXLSSeries series =
        b.report.ChartObjects().AddAt(0, 0, 100, 100)->Chart().SeriesCollection().NewSeries();
    const char* refused[] = {"=SUM(Data!A1:A3)", "=Nowhere!A1:A3", "=1+2", "=A1+A2", "=Data!A1:"};
    for (const char* text : refused)
        EXPECT_EQ(series.SetValues(text), xlsFailed) << text;
    // A reference without a sheet is to the chart's own sheet; names keep
    // their literal form unless they start with "=".
    EXPECT_EQ(series.SetValues("=$B$2:$B$5"), xlsOK);
    EXPECT_EQ(series.SetXValues("='Data'!A2:A5,Data!C2:C5"), xlsOK);
    EXPECT_EQ(series.SetName("=Data!$B$1"), xlsOK);
    EXPECT_EQ(series.Name(), u"");
    EXPECT_EQ(series.SetName("=Data!"), xlsFailed);
    EXPECT_EQ(series.SetName("North"), xlsOK);
    EXPECT_EQ(series.Name(), u"North");
}

TEST(ChartObjects, HandlesWatchTheirChart)
{
    Book b;
    TXLSChartObjects& charts = b.report.ChartObjects();
    auto first = charts.Add(0, 0, 200, 100);
    auto second = charts.Add(-5, -5, 0, 0);
    EXPECT_EQ(charts.Count(), 2);
    EXPECT_DOUBLE_EQ(second->Width(), 1);
    TXLSChart chart = first->Chart();
    EXPECT_EQ(chart.SetChartType(12345), xlsFailed);
    EXPECT_EQ(chart.ChartType(), xlColumnClustered);
    EXPECT_THROW(chart.Axes(3), EXLSError);
    EXPECT_THROW(chart.SeriesCollection().Item(1), EXLSError);
    first->Delete();
    EXPECT_EQ(charts.Count(), 1);
    EXPECT_EQ(charts.Item(1), second);
    EXPECT_THROW(chart.SetHasLegend(false), EXLSError);
    EXPECT_THROW(chart.SeriesCollection().NewSeries(), EXLSError);
    first->Delete(); // nothing left to delete
    charts.Delete();
    EXPECT_EQ(charts.Count(), 0);
    EXPECT_EQ(testing::SaveInMemory(b.book).CountOf(0x1002), 0u);
}

TEST(ChartObjects, Biff5SaveLeavesChartsOut)
{
    Book b;
    TXLSSeries series =
        b.report.ChartObjects().AddAt(0, 0, 100, 100)->Chart().SeriesCollection().NewSeries();
    ASSERT_EQ(series.SetValues("=Data!$B$2:$B$5"), xlsOK);
    const auto biff5 = testing::SaveInMemory(b.book, 1);
    EXPECT_EQ(biff5.result, xlsOK);
    EXPECT_EQ(biff5.CountOf(0x0809), 3u); // globals and two sheets
    EXPECT_EQ(biff5.CountOf(0x1002), 0u);
    const auto biff8 = testing::SaveInMemory(b.book);
    EXPECT_EQ(biff8.CountOf(0x0809), 4u);
    EXPECT_EQ(biff8.CountOf(0x1002), 1u);
}

TEST(ChartObjects, OpeningKeepsTheChartAndTheCellsAroundIt)
{
    // The chart's substream stands between the sheet's records: the chart
    // is read, and the sheet's cells after it are read as before.
    Book b;
    b.report.Range("A1", "A1")->SetValue(7);
    TXLSSeries series = b.report.ChartObjects().AddAt(0, 0, 100, 100)->Chart().SeriesCollection().NewSeries();
    ASSERT_EQ(series.SetValues("=Data!$B$2:$B$5"), xlsOK);
    b.report.Range("B3", "B3")->SetValue(u"after");
    const auto saved = testing::SaveInMemory(b.book);
    std::istringstream in(std::string(saved.file.begin(), saved.file.end()));
    TXLSWorkbook opened;
    ASSERT_EQ(opened.Open(in), xlsOK);
    IXLSWorksheet& report = *opened.WorkSheets().Get(2);
    EXPECT_EQ(report.Name(), u"Report");
    EXPECT_EQ(report.Range("A1", "A1")->Value().AsInteger(), 7);
    EXPECT_EQ(report.Range("B3", "B3")->Value().AsString(), u"after");
    EXPECT_EQ(report.ChartObjects().Count(), 1);
}

} // namespace
} // namespace vandrilo
