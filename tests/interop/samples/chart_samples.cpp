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
    if (result != 1) throw std::runtime_error(what);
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

// One clustered column chart of one series at D2, 360 x 220 points.
VANDRILO_SAMPLE(chart_column)
{
    TXLSWorkbook book;
    IXLSWorksheet& sheet = *book.WorkSheets().Add();
    sheet.SetName(u"Data");
    FillData(sheet);
    TXLSChart chart = sheet.ChartObjects().AddAt(1, 3, 360, 220)->Chart();
    Check(chart.SetChartType(xlColumnClustered), "type refused");
    AddSeries(chart, "=Data!$B$2:$B$5", "=Data!$A$2:$A$5", "=Data!$B$1");
    chart.ChartTitle().SetText(u"Sales by quarter");
    chart.Axes(xlValue).SetMinimumScale(0);
    chart.Axes(xlValue).SetMaximumScale(50);
    chart.Axes(xlValue).SetMajorUnit(10);
    chart.SetHasLegend(false);
    Save(book, dir / "chart_column.xls");
}
