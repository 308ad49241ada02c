// Workbooks with embedded charts over cell ranges, for the chart checks of
// test_charts.py.
#include "sample_registry.h"
#include <vandrilo/charts.h>
#include <vandrilo/range.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

#include <stdexcept>

namespace {

using namespace vandrilo;

void Check(int32_t result, const char* what)
{
    if (result != 1)
        throw std::runtime_error(what);
}

// A1:C5: a heading row, then the quarters Q1..Q4 with two series whose
// values stand in the ratio 1 : 2 : 3 : 4 and 4 : 3 : 2 : 1.
void FillData(IXLSWorksheet& sheet)
{
    const char16_t* quarters[] = {u"Q1", u"Q2", u"Q3", u"Q4"};
    sheet.Range("A1", "A1")->SetValue(u"Quarter");
    sheet.Range("B1", "B1")->SetValue(u"North");
    sheet.Range("C1", "C1")->SetValue(u"South");
    for (int i = 0; i < 4; ++i) {
        sheet.RCRange(i + 2, 1, i + 2, 1)->SetValue(quarters[i]);
        sheet.RCRange(i + 2, 2, i + 2, 2)->SetValue(10 * (i + 1));
        sheet.RCRange(i + 2, 3, i + 2, 3)->SetValue(10 * (4 - i));
    }
}

void AddSeries(TXLSChart& chart, const char* values, const char* categories, const char* name)
{
    TXLSSeries series = chart.SeriesCollection().NewSeries();
    Check(series.SetValues(values), "values refused");
    Check(series.SetXValues(categories), "categories refused");
    Check(series.SetName(name), "name refused");
}

void Save(TXLSWorkbook& book, const std::filesystem::path& path)
{
    Check(book.SaveAs(path.string()), "save failed");
}

} // namespace

// One clustered column chart of one series at D2, 280 x 200 points.
VANDRILO_SAMPLE(chart_column)
{
    TXLSWorkbook book;
    IXLSWorksheet& sheet = *book.WorkSheets().Add();
    sheet.SetName(u"Data");
    FillData(sheet);
    TXLSChart chart = sheet.ChartObjects().AddAt(1, 3, 280, 200)->Chart();
    Check(chart.SetChartType(xlColumnClustered), "type refused");
    AddSeries(chart, "=Data!$B$2:$B$5", "=Data!$A$2:$A$5", "=Data!$B$1");
    chart.ChartTitle().SetText(u"Sales by quarter");
    chart.Axes(xlValue).SetMinimumScale(0);
    chart.Axes(xlValue).SetMaximumScale(50);
    chart.Axes(xlValue).SetMajorUnit(10);
    chart.SetHasLegend(false);
    Save(book, dir / "chart_column.xls");
}

namespace {

// The chart types of chart_types.xls, in the order the charts are added.
constexpr int32_t kTypes[] = {
    xlColumnClustered, xlColumnStacked, xlColumnStacked100, xlBarClustered, xlBarStacked,
    xlBarStacked100,   xlLine,          xlLineMarkers,      xlPie,          xlDoughnut,
    xlXYScatter,       xlArea,          xlAreaStacked};

} // namespace

// One chart of each type, two series each, on a sheet of their own; the
// data stands on the sheet "Data".
VANDRILO_SAMPLE(chart_types)
{
    TXLSWorkbook book;
    IXLSWorksheet& data = *book.WorkSheets().Add();
    data.SetName(u"Data");
    FillData(data);
    IXLSWorksheet& sheet = *book.WorkSheets().Add();
    sheet.SetName(u"Charts");
    int k = 0;
    for (const int32_t type : kTypes) {
        TXLSChart chart =
            sheet.ChartObjects().AddAt(1 + 10 * (k / 3), 4 * (k % 3), 180, 120)->Chart();
        ++k;
        Check(chart.SetChartType(type), "type refused");
        AddSeries(chart, "=Data!$B$2:$B$5", "=Data!$A$2:$A$5", "=Data!$B$1");
        AddSeries(chart, "=Data!$C$2:$C$5", "=Data!$A$2:$A$5", "=Data!$C$1");
    }
    Save(book, dir / "chart_types.xls");
}

// A picture and two charts on one sheet, the charts' data on a sheet
// whose name needs quotes, and one series of literal values and name.
VANDRILO_SAMPLE(chart_mixed)
{
    TXLSWorkbook book;
    IXLSWorksheet& sheet = *book.WorkSheets().Add();
    sheet.SetName(u"Report");
    IXLSWorksheet& data = *book.WorkSheets().Add();
    data.SetName(u"Q data");
    FillData(data);
    if (!sheet.Shapes().AddPicture(std::filesystem::path(VANDRILO_TEST_DATA) /
                                   "magenta_320x240.png"))
        throw std::runtime_error("picture refused");
    TXLSChart line = sheet.ChartObjects().AddAt(20, 1, 240, 150)->Chart();
    Check(line.SetChartType(xlLineMarkers), "type refused");
    AddSeries(line, "='Q data'!$B$2:$B$5", "='Q data'!$A$2:$A$5", "='Q data'!$B$1");
    TXLSChart pie = sheet.ChartObjects().Add(300, 300, 200, 150)->Chart();
    Check(pie.SetChartType(xlPie), "type refused");
    TXLSSeries literal = pie.SeriesCollection().NewSeries();
    literal.SetValues(std::vector<double>{1, 2, 3});
    Check(literal.SetName("Literal"), "name refused");
    Save(book, dir / "chart_mixed.xls");
}

// A line chart with every format setting: titles, legend at the bottom,
// a logarithmic value axis without gridlines, data labels, a red series
// drawn dashed, and filled chart and plot areas.
VANDRILO_SAMPLE(chart_formats)
{
    TXLSWorkbook book;
    IXLSWorksheet& sheet = *book.WorkSheets().Add();
    sheet.SetName(u"Data");
    FillData(sheet);
    TXLSChart chart = sheet.ChartObjects().AddAt(6, 0, 300, 200)->Chart();
    Check(chart.SetChartType(xlLine), "type refused");
    AddSeries(chart, "=Data!$B$2:$B$5", "=Data!$A$2:$A$5", "=Data!$B$1");
    AddSeries(chart, "=$C$2:$C$5", "=$A$2:$A$5", "South");
    chart.ChartTitle().SetText(u"Formats");
    chart.Axes(xlCategory).AxisTitle().SetText(u"Quarter");
    chart.Axes(xlValue).AxisTitle().SetText(u"Sales");
    chart.Axes(xlValue).SetScaleType(xlScaleLogarithmic);
    chart.Axes(xlValue).SetHasMajorGridlines(false);
    chart.Legend().SetPosition(xlLegendPositionBottom);
    TXLSSeries first = chart.SeriesCollection().Item(1);
    first.SetHasDataLabels(true);
    first.Format().SetColor(0x0000FF);
    first.Format().SetLineStyle(xlDash);
    first.Format().SetWeight(xlThick);
    chart.SetChartAreaColor(0xCCFFFF);
    chart.SetPlotAreaColor(0xFFFFCC);
    Save(book, dir / "chart_formats.xls");
}
