// Embedded charts read back: every setting of the chart model written by our
// writer comes back from the file, survives a second save, and damaged or
// unknown chart records leave the chart out without harming the workbook.
#include "chart/chart_shape.h"
#include "model/workbook_formulas.h"
#include "reader/chart_reader.h"
#include "reader_fixture.h"
#include "stream_builder.h"
#include "support/chart_book.h"
#include "support/saved_workbook.h"
#include <vandrilo/charts.h>
#include <vandrilo/comments.h>
#include <vandrilo/range.h>
#include <vandrilo/xls_error.h>

#include <functional>

namespace vandrilo {
namespace {

using testing::ReadBack;

using Book = testing::ChartBook;

const TChartModel& ModelOf(const TXLSChartObject& object)
{
    return std::dynamic_pointer_cast<TMSOShapeChart>(object._Shape())->Model();
}

// A part of a series as text: its reference printed against the book, or
// its literal values.
std::string SourceText(TXLSWorkbook& book, const IXLSWorksheet& sheet, const TChartSource& source)
{
    if (source.Reference)
        return "=" +
               WideToUtf8(
                   book._Formula().Print(*source.Reference, &sheet, 0, 0, TFormulaKind::Name)) +
               " #" + std::to_string(source.Cells);
    std::string out = WideToUtf8(source.Text);
    for (const double number : source.Numbers)
        out += " " + std::to_string(number);
    return out;
}

void ExpectSameAxis(const TChartAxisModel& a, const TChartAxisModel& b, const char* which)
{
    SCOPED_TRACE(which);
    EXPECT_EQ(a.Minimum, b.Minimum);
    EXPECT_EQ(a.Maximum, b.Maximum);
    EXPECT_EQ(a.MajorUnit, b.MajorUnit);
    EXPECT_EQ(a.Logarithmic, b.Logarithmic);
    EXPECT_EQ(a.MajorGridlines, b.MajorGridlines);
    EXPECT_EQ(a.HasTitle, b.HasTitle);
    EXPECT_EQ(WideToUtf8(a.Title), WideToUtf8(b.Title));
}

// Two charts of two books alike in every field the model holds.
void ExpectSameChart(TXLSWorkbook& bookA, const IXLSWorksheet& sheetA, const TChartModel& a,
                     TXLSWorkbook& bookB, const IXLSWorksheet& sheetB, const TChartModel& b)
{
    EXPECT_EQ(a.ChartType, b.ChartType);
    EXPECT_EQ(a.Style.Kind, b.Style.Kind);
    EXPECT_EQ(a.Style.Grouping, b.Style.Grouping);
    EXPECT_EQ(a.Style.Markers, b.Style.Markers);
    EXPECT_EQ(a.Style.Lines, b.Style.Lines);
    EXPECT_EQ(a.HasTitle, b.HasTitle);
    EXPECT_EQ(WideToUtf8(a.Title), WideToUtf8(b.Title));
    EXPECT_EQ(a.HasLegend, b.HasLegend);
    if (a.HasLegend) {
        EXPECT_EQ(a.LegendPlace, b.LegendPlace);
    }
    if (a.Style.Kind != TChartKind::Pie && a.Style.Kind != TChartKind::Doughnut) {
        ExpectSameAxis(a.CategoryAxis, b.CategoryAxis, "category axis");
        ExpectSameAxis(a.ValueAxis, b.ValueAxis, "value axis");
        EXPECT_EQ(a.PlotAreaColor, b.PlotAreaColor);
    }
    EXPECT_EQ(a.ChartAreaColor, b.ChartAreaColor);
    EXPECT_DOUBLE_EQ(a.Width, b.Width);
    EXPECT_DOUBLE_EQ(a.Height, b.Height);
    ASSERT_EQ(a.Series.size(), b.Series.size());
    for (size_t k = 0; k < a.Series.size(); ++k) {
        SCOPED_TRACE("series " + std::to_string(k + 1));
        const TChartSeriesModel& sa = a.Series[k];
        const TChartSeriesModel& sb = b.Series[k];
        EXPECT_EQ(SourceText(bookA, sheetA, sa.Name), SourceText(bookB, sheetB, sb.Name));
        EXPECT_EQ(SourceText(bookA, sheetA, sa.Values), SourceText(bookB, sheetB, sb.Values));
        EXPECT_EQ(SourceText(bookA, sheetA, sa.Categories),
                  SourceText(bookB, sheetB, sb.Categories));
        EXPECT_EQ(sa.Color, sb.Color);
        EXPECT_EQ(sa.LinePattern, sb.LinePattern);
        EXPECT_EQ(sa.LineWeight, sb.LineWeight);
        EXPECT_EQ(sa.DataLabels, sb.DataLabels);
    }
}

void AddSeries(TXLSChart& chart, const char* values, const char* categories, const char* name)
{
    TXLSSeries series = chart.SeriesCollection().NewSeries();
    ASSERT_EQ(series.SetValues(values), xlsOK);
    if (categories) {
        ASSERT_EQ(series.SetXValues(categories), xlsOK);
    }
    if (name) {
        ASSERT_EQ(series.SetName(name), xlsOK);
    }
}

struct ChartCase {
    const char* name;
    int32_t type;
    std::function<void(TXLSChart&)> setup;
};

const ChartCase kCases[] = {
    {"column with title and fixed scale", xlColumnClustered,
     [](TXLSChart& c) {
         AddSeries(c, "=Data!$B$2:$B$5", "=Data!$A$2:$A$5", "=Data!$B$1");
         c.ChartTitle().SetText(u"Sales by quarter");
         c.Axes(xlValue).SetMinimumScale(-5);
         c.Axes(xlValue).SetMaximumScale(50);
         c.Axes(xlValue).SetMajorUnit(12.5);
         c.SetHasLegend(false);
     }},
    {"stacked bars, two series, legend left, axis titles", xlBarStacked,
     [](TXLSChart& c) {
         AddSeries(c, "=Data!$B$2:$B$5", "=Data!$A$2:$A$5", "North");
         AddSeries(c, "=Data!$C$2:$C$5", "=Data!$A$2:$A$5", "South");
         c.Legend().SetPosition(xlLegendPositionLeft);
         c.Axes(xlCategory).AxisTitle().SetText(u"Quarter");
         c.Axes(xlValue).AxisTitle().SetText(u"Sales \u20AC");
     }},
    {"columns to 100 %, union of areas, legend on top", xlColumnStacked100,
     [](TXLSChart& c) {
         AddSeries(c, "=(Data!$B$2:$B$3,Data!$C$4:$C$5)", nullptr, nullptr);
         c.Legend().SetPosition(xlLegendPositionTop);
     }},
    {"bars to 100 %, corner legend", xlBarStacked100,
     [](TXLSChart& c) {
         AddSeries(c, "=Data!$B$2:$B$5", nullptr, nullptr);
         c.Legend().SetPosition(xlLegendPositionCorner);
     }},
    {"line with markers and formatted series", xlLineMarkers,
     [](TXLSChart& c) {
         AddSeries(c, "=Data!$B$2:$B$5", "=Data!$A$2:$A$5", "=Data!$B$1");
         AddSeries(c, "=Data!$C$2:$C$5", "=Data!$A$2:$A$5", "=Data!$C$1");
         AddSeries(c, "=Data!$B$3:$B$5", nullptr, nullptr);
         TXLSSeries first = c.SeriesCollection().Item(1);
         first.Format().SetColor(0x0000FF);
         first.Format().SetLineStyle(xlDash);
         first.Format().SetWeight(xlThick);
         first.SetHasDataLabels(true);
         c.SeriesCollection().Item(2).Format().SetLineStyle(xlDot);
         c.SeriesCollection().Item(3).Format().SetWeight(xlHairline);
         c.Legend().SetPosition(xlLegendPositionBottom);
     }},
    {"stacked line without markers, value gridlines off, category on", xlLineStacked,
     [](TXLSChart& c) {
         AddSeries(c, "=Data!$B$2:$B$5", nullptr, nullptr);
         c.Axes(xlValue).SetHasMajorGridlines(false);
         c.Axes(xlCategory).SetHasMajorGridlines(true);
     }},
    {"line to 100 % with markers", xlLineMarkersStacked100,
     [](TXLSChart& c) { AddSeries(c, "=Data!$B$2:$B$5", nullptr, nullptr); }},
    {"pie of literal values with filled chart area", xlPie,
     [](TXLSChart& c) {
         TXLSSeries s = c.SeriesCollection().NewSeries();
         s.SetValues(std::vector<double>{1.5, 2, 0, -4});
         s.SetXValues(std::vector<double>{10, 20, 30, 40});
         ASSERT_EQ(s.SetName("Share"), xlsOK);
         s.SetHasDataLabels(true);
         c.SetChartAreaColor(0xCCFFFF);
     }},
    {"doughnut", xlDoughnut,
     [](TXLSChart& c) { AddSeries(c, "=Data!$B$2:$B$5", "=Data!$A$2:$A$5", nullptr); }},
    {"scatter markers only, logarithmic X", xlXYScatter,
     [](TXLSChart& c) {
         AddSeries(c, "=Data!$C$2:$C$5", "=Data!$B$2:$B$5", nullptr);
         AddSeries(c, "=Data!$B$2:$B$5", "=Data!$C$2:$C$5", nullptr);
         c.Axes(xlCategory).SetScaleType(xlScaleLogarithmic);
         c.Axes(xlCategory).SetMinimumScale(1);
     }},
    {"scatter with lines and markers", xlXYScatterLines,
     [](TXLSChart& c) {
         AddSeries(c, "=Data!$C$2:$C$5", "=Data!$B$2:$B$5", nullptr);
         c.SeriesCollection().Item(1).Format().SetColor(0x00FF00);
     }},
    {"scatter lines only", xlXYScatterLinesNoMarkers,
     [](TXLSChart& c) { AddSeries(c, "=Data!$C$2:$C$5", "=Data!$B$2:$B$5", nullptr); }},
    {"area with filled areas and a series colour", xlArea,
     [](TXLSChart& c) {
         AddSeries(c, "=Report!$A$1:$A$4", nullptr, nullptr);
         c.SeriesCollection().Item(1).Format().SetColor(0x123456);
         c.SetChartAreaColor(0xFFFFCC);
         c.SetPlotAreaColor(0xC0C0C0);
         c.SetHasTitle(true);
     }},
    {"stacked area", xlAreaStacked,
     [](TXLSChart& c) { AddSeries(c, "=Data!$B$2:$B$5", nullptr, nullptr); }},
    {"area to 100 %", xlAreaStacked100,
     [](TXLSChart& c) { AddSeries(c, "=Data!$B$2:$B$5", nullptr, nullptr); }},
};

TEST(ChartRead, EverySettingComesBackAndSurvivesASecondSave)
{
    for (const ChartCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Book b;
        auto object = b.report.ChartObjects().AddAt(3, 2, 300.5, 180);
        TXLSChart chart = object->Chart();
        ASSERT_EQ(chart.SetChartType(c.type), xlsOK);
        c.setup(chart);
        const auto saved = testing::SaveInMemory(b.book);
        ASSERT_EQ(saved.result, xlsOK);
        const ReadBack back = testing::ReadStream(saved.stream);
        ASSERT_EQ(back.result, xlsOK);
        EXPECT_EQ(back.report.ShapesNotTaken, 0u);
        EXPECT_EQ(back.report.SkippedSubstreams, 0u);
        IXLSWorksheet& report = *back.book->WorkSheets().Get(2);
        ASSERT_EQ(report.ChartObjects().Count(), 1);
        const auto read = report.ChartObjects().Item(1);
        ExpectSameChart(b.book, b.report, ModelOf(*object), *back.book, report, ModelOf(*read));
        EXPECT_EQ(read->Chart().ChartType(), c.type);
        // The anchor as the file has it.
        const auto anchorOf = [](const TXLSChartObject& o) {
            const auto& a = o._Shape()->ClientAnchor();
            return std::vector<int>{a.Row1(), a.Row1Offs(), a.Col1(), a.Col1Offs(),
                                    a.Row2(), a.Row2Offs(), a.Col2(), a.Col2Offs()};
        };
        EXPECT_EQ(anchorOf(*read), anchorOf(*object));

        // Saved again, the chart is the same once more.
        const auto again = testing::SaveInMemory(*back.book);
        ASSERT_EQ(again.result, xlsOK);
        const ReadBack second = testing::ReadStream(again.stream);
        ASSERT_EQ(second.result, xlsOK);
        IXLSWorksheet& report2 = *second.book->WorkSheets().Get(2);
        ASSERT_EQ(report2.ChartObjects().Count(), 1);
        ExpectSameChart(b.book, b.report, ModelOf(*object), *second.book, report2,
                        ModelOf(*report2.ChartObjects().Item(1)));
        EXPECT_EQ(anchorOf(*report2.ChartObjects().Item(1)), anchorOf(*object));
    }
}

TEST(ChartRead, ChartsKeepTheirOrderBesideOtherShapes)
{
    Book b;
    ASSERT_EQ(b.report.ChartObjects().AddAt(1, 1, 200, 100)->Chart().SetChartType(xlPie), xlsOK);
    b.report.RCRange(1, 1, 1, 1)->AddComment("note");
    ASSERT_EQ(b.report.ChartObjects().AddAt(20, 1, 200, 100)->Chart().SetChartType(xlLine), xlsOK);
    const auto saved = testing::SaveInMemory(b.book);
    const ReadBack back = testing::ReadStream(saved.stream);
    ASSERT_EQ(back.result, xlsOK);
    IXLSWorksheet& report = *back.book->WorkSheets().Get(2);
    ASSERT_EQ(report.ChartObjects().Count(), 2);
    EXPECT_EQ(report.ChartObjects().Item(1)->Chart().ChartType(), xlPie);
    EXPECT_EQ(report.ChartObjects().Item(2)->Chart().ChartType(), xlLine);
    EXPECT_EQ(report.Comments().Count(), 1);
    EXPECT_EQ(back.report.ShapesNotTaken, 0u);
}

// The records of the first chart substream of a saved workbook, after its
// BOF and before its EOF.
std::vector<testing::BiffRecord> ChartRecords(const testing::SavedWorkbook& saved)
{
    std::vector<testing::BiffRecord> out;
    bool inside = false;
    for (const auto& r : saved.records) {
        if (r.id == 0x0809 && r.body.size() >= 4 && testing::Le16(r.body, 2) == 0x0020) {
            inside = true;
            continue;
        }
        if (inside && r.id == 0x000A)
            break;
        if (inside)
            out.push_back(r);
    }
    return out;
}

testing::SavedWorkbook SavedFormattedChart()
{
    Book b;
    TXLSChart chart = b.report.ChartObjects().AddAt(1, 1, 300, 200)->Chart();
    EXPECT_EQ(chart.SetChartType(xlLineMarkers), xlsOK);
    AddSeries(chart, "=Data!$B$2:$B$5", "=Data!$A$2:$A$5", "North");
    TXLSSeries literal = chart.SeriesCollection().NewSeries();
    literal.SetValues(std::vector<double>{1, 2, 3});
    chart.SeriesCollection().Item(1).Format().SetColor(0x00FF00);
    chart.SeriesCollection().Item(1).SetHasDataLabels(true);
    chart.ChartTitle().SetText(u"Title");
    chart.Axes(xlValue).AxisTitle().SetText(u"Value");
    chart.Axes(xlValue).SetMaximumScale(10);
    chart.SetPlotAreaColor(0x00FFFF);
    return testing::SaveInMemory(b.book);
}

TEST(ChartRead, DamagedRecordsNeverReadPastThemselves)
{
    const auto saved = SavedFormattedChart();
    const auto records = ChartRecords(saved);
    ASSERT_GT(records.size(), 50u);
    TXLSWorkbook book;
    TReadReport report;
    TReadHooks hooks;
    TBookContext context(book, report, hooks, true, 1u << 20);
    // Every record cut short at every length: the parser takes what is
    // whole and never fails on the rest (ASan sees any read past a cut).
    for (size_t k = 0; k < records.size(); ++k) {
        for (size_t cut = 0; cut < records[k].body.size(); ++cut) {
            TChartParser parser(context);
            for (size_t j = 0; j < records.size(); ++j) {
                const testing::Bytes& body = records[j].body;
                parser.Record(records[j].id, std::span(body.data(), j == k ? cut : body.size()));
            }
            (void)parser.Finish();
        }
    }
    // Whole, the same records give the chart.
    TChartParser parser(context);
    for (const auto& r : records)
        parser.Record(r.id, r.body);
    const auto chart = parser.Finish();
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->ChartType, xlLineMarkers);
    ASSERT_EQ(chart->Series.size(), 2u);
    EXPECT_EQ(chart->Series[0].Name.Text, u"North");
    EXPECT_EQ(chart->Series[0].Color, 0x00FF00u);
    EXPECT_TRUE(chart->Series[0].DataLabels);
    EXPECT_EQ(chart->Series[1].Values.Numbers, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(chart->Title, u"Title");
    EXPECT_EQ(chart->ValueAxis.Title, u"Value");
    EXPECT_EQ(chart->ValueAxis.Maximum, 10.0);
    EXPECT_EQ(chart->PlotAreaColor, 0x00FFFFu);
}

// Literal values past what the file gives stay out: a series may declare
// 65535 points, but a value far beyond those given makes no room for the
// points between.
TEST(ChartRead, LiteralPointsGrowOnlyWithTheValuesGiven)
{
    auto records = ChartRecords(SavedFormattedChart());
    int seriesSeen = 0;
    for (auto& r : records)
        if (r.id == 0x1003 && ++seriesSeen == 2) {
            r.body[6] = r.body[7] = 0xFF; // cValy: 65535 values
        }
    ASSERT_EQ(seriesSeen, 2);
    const auto number = [](uint16_t point, double value) {
        testing::BodyBuilder b;
        b.U16(point).U16(1).U16(0).F64(value);
        return testing::BiffRecord{0x0203, b.bytes, 0};
    };
    // After the literal series' three values (SIIndex 1 holds them).
    size_t at = 0;
    while (at < records.size() && !(records[at].id == 0x1065 && records[at].body[0] == 2))
        ++at;
    ASSERT_LT(at, records.size());
    records.insert(records.begin() + static_cast<std::ptrdiff_t>(at),
                   {number(65000, 9), number(4, 7)});
    TXLSWorkbook book;
    TReadReport report;
    TReadHooks hooks;
    TBookContext context(book, report, hooks, true, 1u << 20);
    TChartParser parser(context);
    for (const auto& r : records)
        parser.Record(r.id, r.body);
    const auto chart = parser.Finish();
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->Series[1].Values.Numbers, (std::vector<double>{1, 2, 3, 0, 7}));
}

// Substreams changed record by record: the chart is left out and counted,
// the rest of the workbook is read as before.
TEST(ChartRead, ChartsNotUnderstoodAreLeftOutAndCounted)
{
    struct Change {
        const char* name;
        std::function<void(std::vector<testing::BiffRecord>&)> edit;
    };
    const auto replaceType = [](std::vector<testing::BiffRecord>& records) {
        // The line chart's type record becomes a radar chart's.
        for (auto& r : records)
            if (r.id == 0x1018) {
                r.id = 0x103E;
                return;
            }
        FAIL() << "no Line record";
    };
    const auto dropEnd = [](std::vector<testing::BiffRecord>& records) {
        for (size_t k = records.size(); k-- > 0;)
            if (records[k].id == 0x1034) {
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(k));
                return;
            }
    };
    const auto extraEnd = [](std::vector<testing::BiffRecord>& records) {
        records.insert(records.begin() + 2, testing::BiffRecord{0x1034, {}, 0});
    };
    const Change changes[] = {
        {"type the model does not hold", replaceType},
        {"a Begin never ended", dropEnd},
        {"an End without its Begin", extraEnd},
    };
    const auto saved = SavedFormattedChart();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // The stream rebuilt with the changed chart substream; it stands in
        // the last sheet, so no BOUNDSHEET position moves.
        auto records = ChartRecords(saved);
        change.edit(records);
        testing::Bytes stream;
        bool inside = false;
        for (const auto& r : saved.records) {
            if (inside && r.id != 0x000A)
                continue;
            inside = false;
            testing::AppendRecord(stream, r.id, r.body);
            if (r.id == 0x0809 && r.body.size() >= 4 && testing::Le16(r.body, 2) == 0x0020) {
                inside = true;
                for (const auto& c : records)
                    testing::AppendRecord(stream, c.id, c.body);
            }
        }
        const ReadBack back = testing::ReadStream(stream);
        ASSERT_EQ(back.result, xlsOK);
        EXPECT_EQ(back.book->WorkSheets().Get(2)->ChartObjects().Count(), 0);
        EXPECT_EQ(back.report.ShapesNotTaken, 1u);
        // Saved again without it, the workbook reads back whole.
        const auto again = testing::SaveInMemory(*back.book);
        ASSERT_EQ(again.result, xlsOK);
        EXPECT_EQ(testing::ReadStream(again.stream).result, xlsOK);
    }
}

} // namespace
} // namespace vandrilo
