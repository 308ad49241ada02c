// The chart substream as the writer builds it from a model: the record
// order a reader parses, and the fields that carry each setting.
#include "biff/list_record.h"
#include "biff/xls_blob_list.h"
#include "chart/chart_writer.h"
#include "support/biff_records.h"
#include <vandrilo/xls_error.h>

#include <algorithm>
#include <bit>
#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using testing::Le16;
using testing::Le32;

// A reference to Data!$B$2:$B$5 as the workbook stores it (extern id 7),
// and the file form the save context makes of it (EXTERNSHEET entry 0).
TCompiledFormula Area3d(uint16_t sheet)
{
    return {{0x3B, uint8_t(sheet), 0, 1, 0, 4, 0, 1, 0xC0, 1, 0xC0}, 11};
}

TChartSaveContext Context()
{
    TChartSaveContext context;
    context.ToFile = [](const TCompiledFormula& stored, TCompiledFormula& file) {
        if (stored.Bytes.size() < 3 || stored.Bytes[1] != 7)
            return false;
        file = stored;
        file.Bytes[1] = 0;
        return true;
    };
    context.PaletteIndex = [](uint32_t) { return uint16_t{10}; };
    return context;
}

std::vector<testing::BiffRecord> Write(const TChartModel& chart, int32_t expected = xlsOK)
{
    TXLSBlobList list;
    EXPECT_EQ(WriteChartSubstream(chart, Context(), list), expected);
    const auto data = list.GetData(0, list.TotalSize());
    return data ? testing::SplitBiff(testing::ToBytes(data->Bytes()))
                : std::vector<testing::BiffRecord>{};
}

std::vector<uint16_t> Ids(const std::vector<testing::BiffRecord>& records)
{
    std::vector<uint16_t> ids;
    for (const auto& r : records)
        ids.push_back(r.id);
    return ids;
}

const testing::BiffRecord* Find(const std::vector<testing::BiffRecord>& records, uint16_t id,
                                int nth = 0)
{
    for (const auto& r : records)
        if (r.id == id && nth-- == 0)
            return &r;
    return nullptr;
}

TChartModel ColumnChart()
{
    TChartModel chart;
    chart.Width = 360.5;
    chart.Height = 220;
    TChartSeriesModel series;
    series.Values.Reference = Area3d(7);
    series.Values.Cells = 4;
    series.Name.Text = u"North";
    chart.Series.push_back(series);
    chart.HasLegend = false;
    return chart;
}

TEST(ChartWriter, ColumnChartRecordsComeInTheOrderReadersParse)
{
    const auto records = Write(ColumnChart());
    const std::vector<uint16_t> expected = {
        0x0809, 0x0014, 0x0015, 0x0083, 0x0084, 0x00A1, 0x0033, 0x1001, // BOF, page setup, Units
        0x1002, 0x1033, 0x00A0, 0x1064,         // Chart Begin Scl PlotGrowth
        0x1032, 0x1033, 0x1007, 0x100A, 0x1034, // chart area frame
        0x1003, 0x1033, 0x1051, 0x100D, 0x1051, 0x1051, 0x1051, 0x1045,
        0x1034,                                 // series
        0x1044, 0x1046, 0x1041, 0x1033, 0x104F, // ShtProps AxesUsed AxisParent
        0x101D, 0x1033, 0x1020, 0x1062, 0x101E, 0x1021, 0x1007, 0x1034, // category axis
        0x101D, 0x1033, 0x101F, 0x101E, 0x1021, 0x1007, 0x1021, 0x1007,
        0x1034,                                         // value axis, gridlines
        0x1035, 0x1032, 0x1033, 0x1007, 0x100A, 0x1034, // plot area frame
        0x1014, 0x1033, 0x1017, 0x1022, 0x1034,         // chart group: Bar CrtLink
        0x1034, 0x1034,                                 // AxisParent, Chart
        0x0200, 0x1065, 0x1065, 0x1065, 0x000A};        // series data, EOF
    EXPECT_EQ(Ids(records), expected);
    const auto* bof = Find(records, 0x0809);
    EXPECT_EQ(Le16(bof->body, 0), 0x0600);
    EXPECT_EQ(Le16(bof->body, 2), 0x0020);
    // The chart's size as 16.16 fixed-point points.
    const auto* size = Find(records, 0x1002);
    EXPECT_EQ(Le32(size->body, 8), 360u * 65536 + 32768);
    EXPECT_EQ(Le32(size->body, 12), 220u * 65536);
}

TEST(ChartWriter, SeriesPartsAreReferencesOrLiterals)
{
    TChartModel chart = ColumnChart();
    chart.Series[0].Categories.Reference = Area3d(99); // the save cannot convert it
    chart.Series[0].Name.Text = std::u16string(300, u'x');
    const auto records = Write(chart);
    const auto* series = Find(records, 0x1003);
    EXPECT_EQ(Le16(series->body, 6), 4); // values counted from the reference
    const auto* name = Find(records, 0x1051, 0);
    EXPECT_EQ(name->body, testing::Bytes({0, 1, 0, 0, 0, 0, 0, 0}));
    // A literal name: at most 255 UTF-16 characters.
    const auto* text = Find(records, 0x100D);
    EXPECT_EQ(text->body.size(), 4u + 2 * 255);
    EXPECT_EQ(text->body[2], 255);
    const auto* values = Find(records, 0x1051, 1);
    testing::Bytes expected = {1, 2, 0, 0, 0, 0, 11, 0, 0x3B, 0, 0, 1, 0, 4, 0, 1, 0xC0, 1, 0xC0};
    EXPECT_EQ(values->body, expected);
    // A reference the save cannot convert is left out, not written broken.
    const auto* categories = Find(records, 0x1051, 2);
    EXPECT_EQ(categories->body, testing::Bytes({2, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(ChartWriter, LiteralValuesGoToTheSeriesData)
{
    TChartModel chart = ColumnChart();
    TChartSeriesModel literal;
    literal.Values.Numbers = {1.5, -2};
    chart.Series.push_back(literal);
    const auto records = Write(chart);
    EXPECT_EQ(Le16(Find(records, 0x1003, 1)->body, 6), 2);
    const auto* dimensions = Find(records, 0x0200);
    EXPECT_EQ(Le32(dimensions->body, 4), 2u); // points
    EXPECT_EQ(Le16(dimensions->body, 10), 2); // series
    const auto* second = Find(records, 0x0203, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Le16(second->body, 0), 1); // point
    EXPECT_EQ(Le16(second->body, 2), 1); // series
    EXPECT_EQ(std::bit_cast<double>(uint64_t{Le32(second->body, 6)} |
                                    uint64_t{Le32(second->body, 10)} << 32),
              -2);
    EXPECT_EQ(Find(records, 0x0203, 2), nullptr);
}

TEST(ChartWriter, ChartTypesSetTheirGroupRecord)
{
    struct Case {
        int32_t type;
        uint16_t id;
        testing::Bytes body;
    };
    const Case cases[] = {
        {51, 0x1017, {0, 0, 150, 0, 0, 0}},       // clustered columns
        {58, 0x1017, {0x9C, 0xFF, 150, 0, 3, 0}}, // stacked bars, overlapping fully
        {53, 0x1017, {0x9C, 0xFF, 150, 0, 6, 0}}, // columns to 100 %
        {4, 0x1018, {0, 0}},
        {67, 0x1018, {3, 0}},
        {5, 0x1019, {0, 0, 0, 0, 2, 0}},
        {-4120, 0x1019, {0, 0, 50, 0, 2, 0}},
        {-4169, 0x101B, {100, 0, 1, 0, 0, 0}},
        {77, 0x101A, {3, 0}},
    };
    for (const auto& c : cases) {
        TChartModel chart = ColumnChart();
        chart.ChartType = c.type;
        chart.Style = *ChartStyleOf(c.type);
        const auto records = Write(chart);
        const auto* group = Find(records, c.id);
        ASSERT_NE(group, nullptr) << c.type;
        EXPECT_EQ(group->body, c.body) << c.type;
        // Pies have no axes and a colour for every slice.
        const bool pie = c.id == 0x1019;
        EXPECT_EQ(Find(records, 0x101D) == nullptr, pie) << c.type;
        EXPECT_EQ(Le16(Find(records, 0x1014)->body, 16), pie ? 1 : 0) << c.type;
    }
    EXPECT_FALSE(ChartStyleOf(0));
    EXPECT_FALSE(ChartStyleOf(-4100)); // a 3-D type
}

TEST(ChartWriter, MarkersAndLinesOfLineAndScatterCharts)
{
    struct Case {
        int32_t type;
        uint16_t marker; // 0: none
        bool lineRecord; // a LineFormat in the series' formats
    };
    const Case cases[] = {{4, 0, false}, {65, 2, false}, {-4169, 2, true}, {75, 0, false}};
    for (const auto& c : cases) {
        TChartModel chart = ColumnChart();
        chart.Style = *ChartStyleOf(c.type);
        const auto records = Write(chart);
        const auto* marker = Find(records, 0x1009);
        ASSERT_NE(marker, nullptr) << c.type;
        EXPECT_EQ(Le16(marker->body, 8), c.marker) << c.type;
        // Scatter points without lines get a line format of pattern "none".
        const auto* format = Find(records, 0x1006);
        const auto* line = Find(records, 0x1007, 1);
        EXPECT_EQ(c.lineRecord,
                  line && line->position < marker->position && line->position > format->position)
            << c.type;
        if (c.lineRecord) {
            EXPECT_EQ(Le16(line->body, 4), 5);
        }
    }
}

TEST(ChartWriter, AxisScaleTitlesLegendAndFormats)
{
    TChartModel chart = ColumnChart();
    chart.ValueAxis.Minimum = 1;
    chart.ValueAxis.MajorUnit = 10;
    chart.ValueAxis.Logarithmic = true;
    chart.ValueAxis.MajorGridlines = false;
    chart.ValueAxis.HasTitle = true;
    chart.ValueAxis.Title = u"Sales";
    chart.HasTitle = true;
    chart.Title = u"Report";
    chart.HasLegend = true;
    chart.LegendPlace = TChartLegendPlace::Bottom;
    chart.Series[0].Color = 0x0000FF;
    chart.Series[0].LinePattern = TChartLinePattern::Dash;
    chart.Series[0].DataLabels = true;
    chart.PlotAreaColor = 0x00FF00;
    const auto records = Write(chart);

    const auto* range = Find(records, 0x101F);
    EXPECT_EQ(std::bit_cast<double>(uint64_t{Le32(range->body, 0)} | uint64_t{Le32(range->body, 4)}
                                                                         << 32),
              1);
    EXPECT_EQ(Le16(range->body, 40),
              0x0002 | 0x0008 | 0x0010 | 0x0020); // max, minor, cross automatic; log
    const auto ids = Ids(records);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0x1021), 2); // axis lines, no gridline
    // Axis title, chart title and data labels, each linked to its element.
    std::vector<testing::Bytes> links;
    for (int k = 0; const auto* link = Find(records, 0x1027, k); ++k)
        links.push_back(link->body);
    EXPECT_EQ(links, (std::vector<testing::Bytes>{
                         {2, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0xFF, 0xFF}}));
    const auto* legend = Find(records, 0x1015);
    EXPECT_EQ(legend->body[16], 0);            // bottom
    EXPECT_EQ(Le16(legend->body, 18), 0x000D); // automatic, not vertical
    // The series: red, dashed, its palette index beside the colour.
    const auto* format = Find(records, 0x1006);
    const auto* line = Find(records, 0x1007, 1);
    ASSERT_GT(line->position, format->position);
    EXPECT_EQ(line->body, testing::Bytes({0xFF, 0, 0, 0, 1, 0, 0, 0, 0, 0, 10, 0}));
    EXPECT_NE(Find(records, 0x100C), nullptr);
    // Plot area: the last AreaFormat, green and not automatic.
    const testing::BiffRecord* area = nullptr;
    for (int k = 0; Find(records, 0x100A, k); ++k)
        area = Find(records, 0x100A, k);
    EXPECT_EQ(Le32(area->body, 0), 0x00FF00u);
    EXPECT_EQ(Le16(area->body, 10), 0);
}

TEST(ChartReference, OnlyThreeDimensionalReferencesAreKept)
{
    struct Case {
        testing::Bytes tokens;
        bool ok;
        uint16_t cells;
    };
    const Case cases[] = {
        {{0x5B, 1, 0, 1, 0, 4, 0, 1, 0xC0, 2, 0xC0}, true, 8}, // a value-class area, 4 x 2
        {{0x3A, 1, 0, 3, 0, 2, 0xC0}, true, 1},                // one cell
        {{0x3B, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0x3A, 1, 0, 3, 0, 2, 0, 0x10, 0x15},
         true,
         11},                                            // union
        {{0x3D, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 1}, // an area of a deleted sheet
        {{0x24, 1, 0, 1, 0}, false, 0},                  // not 3-D
        {{0x3B, 1, 0, 1, 0}, false, 0},                  // cut short
        {{0x1E, 1, 0}, false, 0},                        // a number
        {{}, false, 0},
    };
    for (const auto& c : cases) {
        TCompiledFormula formula{c.tokens, uint16_t(c.tokens.size())};
        uint16_t cells = 0;
        EXPECT_EQ(MakeChartReference(formula, cells), c.ok) << ::testing::PrintToString(c.tokens);
        if (!c.ok)
            continue;
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(formula.Bytes[0] & 0x60, 0x20); // stored as references
    }
}

TEST(ChartWriter, RecordsFailingTheListFailTheWrite)
{
    // A record still open in the list makes every chart record fail.
    TChartModel chart = ColumnChart();
    TXLSBlobList list;
    auto open = list.Record(0x0001, 2); // an open record blocks every other
    EXPECT_EQ(WriteChartSubstream(chart, Context(), list), xlsFailed);
    EXPECT_EQ(open.Close(), xlsFailed);
}

} // namespace
} // namespace vandrilo
