#include "chart/chart_writer.h"

#include "biff/biff_record.h"
#include "biff/list_record.h"
#include "biff/record_ids.h"
#include "biff/xls_blob_list.h"
#include "chart/chart_record_bits.h"
#include <vandrilo/xls_error.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace vandrilo {

namespace {

namespace crt = rt::chart;

using namespace chart_bits;

// The records of one chart, appended to the list; keeps the first failure
// and appends nothing after it.
class TChartRecords {
public:
    TChartRecords(const TChartModel& chart, const TChartSaveContext& context, TXLSBlobList& list)
        : FChart(chart), FContext(context), FList(list)
    {
    }

    int32_t Write();

private:
    void Put(uint16_t id, const TRecordBody& body = {});
    void Begin() { Put(crt::Begin); }
    void End() { Put(crt::End); }
    uint16_t Palette(uint32_t rgb) const
    {
        return FContext.PaletteIndex ? FContext.PaletteIndex(rgb) : icvBlack;
    }

    void WriteSheetHeader();
    void WriteFrame(const std::optional<uint32_t>& fill);
    void WriteLineFormat(uint32_t rgb, TChartLinePattern pattern, TChartLineWeight weight,
                         uint16_t flags, uint16_t icv);
    void WriteAutoLine(uint16_t flags)
    {
        WriteLineFormat(0, TChartLinePattern::Solid, TChartLineWeight::Narrow, flags,
                        icvChartForeground);
    }
    void WriteAreaFormat(const std::optional<uint32_t>& fill);
    void WritePos(uint16_t topLeft, uint16_t bottomRight);
    void WriteSeries(const TChartSeriesModel& series, uint16_t index);
    void WriteSource(uint8_t id, const TChartSource& source);
    void WriteSeriesFormat(const TChartSeriesModel& series, uint16_t index);
    void WriteAxes();
    void WriteAxis(uint16_t type, const TChartAxisModel& axis, bool valueScale);
    void WriteValueRange(const TChartAxisModel& axis);
    void WriteChartGroup();
    void WriteTypeRecord();
    void WriteLegend();
    void WriteText(uint16_t flags);
    void WriteLabel(uint16_t link, uint16_t series, std::u16string_view text, uint16_t flags);
    void WriteSeriesData();

    const TChartModel& FChart;
    const TChartSaveContext& FContext;
    TXLSBlobList& FList;
    int32_t FResult = xlsOK;
};

void TChartRecords::Put(uint16_t id, const TRecordBody& body)
{
    if (FResult != xlsOK)
        return;
    const auto& bytes = body.Data();
    if (bytes.size() > 8224) {
        FResult = xlsFailed;
        return;
    }
    TListRecord record = FList.Record(id, static_cast<uint16_t>(bytes.size()));
    record.Bytes(bytes);
    FResult = record.Close();
}

bool IsPie(TChartKind kind)
{
    return kind == TChartKind::Pie || kind == TChartKind::Doughnut;
}

int32_t TChartRecords::Write()
{
    WriteSheetHeader();
    // The chart's size as 16.16 fixed-point points.
    const auto fixed = [](double points) {
        return static_cast<uint32_t>(std::clamp(points, 0.0, 32767.0) * 65536.0);
    };
    Put(crt::Chart,
        TRecordBody().Long(0).Long(0).Long(fixed(FChart.Width)).Long(fixed(FChart.Height)));
    Begin();
    Put(rt::Scl, TRecordBody().Word(1).Word(1));
    Put(crt::PlotGrowth, TRecordBody().Long(0x00010000).Long(0x00010000));
    WriteFrame(FChart.ChartAreaColor);
    for (size_t i = 0; i < FChart.Series.size(); ++i)
        WriteSeries(FChart.Series[i], static_cast<uint16_t>(i));
    Put(crt::ShtProps, TRecordBody().Word(shtPlotVisOnly).Byte(0).Byte(0));
    Put(crt::AxesUsed, TRecordBody().Word(1));
    Put(crt::AxisParent, TRecordBody().Word(0).Zeros(16));
    Begin();
    WritePos(mdParent, mdParent);
    if (!IsPie(FChart.Style.Kind))
        WriteAxes();
    WriteChartGroup();
    End();
    if (FChart.HasTitle)
        WriteLabel(linkTitle, 0, FChart.Title, textAutoColor | textAutoMode);
    for (size_t i = 0; i < FChart.Series.size(); ++i)
        if (FChart.Series[i].DataLabels)
            WriteLabel(linkSeries, static_cast<uint16_t>(i), {},
                       textAutoColor | textShowValue | textAutoText | textAutoMode);
    End();
    WriteSeriesData();
    Put(rt::Eof);
    return FResult;
}

void TChartRecords::WriteSheetHeader()
{
    Put(rt::BOF, TRecordBody()
                     .Word(0x0600)
                     .Word(rt::BofChart)
                     .Word(0x18AF)
                     .Word(0x07CD)
                     .Long(0x000080C9)
                     .Long(0x00000106));
    Put(rt::Header);
    Put(rt::Footer);
    Put(rt::HCenter, TRecordBody().Word(0));
    Put(rt::VCenter, TRecordBody().Word(0));
    Put(rt::Setup, TRecordBody()
                       .Word(0)
                       .Word(100)
                       .Word(1)
                       .Word(1)
                       .Word(1)
                       .Word(setupNoPls)
                       .Word(0)
                       .Word(0)
                       .Double(0.5)
                       .Double(0.5)
                       .Word(1));
    Put(crt::PrintSize, TRecordBody().Word(printCustomSize));
    Put(crt::Units, TRecordBody().Word(0));
}

void TChartRecords::WriteFrame(const std::optional<uint32_t>& fill)
{
    Put(crt::Frame, TRecordBody().Word(0).Word(frameAuto));
    Begin();
    WriteAutoLine(lineAuto);
    WriteAreaFormat(fill);
    End();
}

void TChartRecords::WriteLineFormat(uint32_t rgb, TChartLinePattern pattern,
                                    TChartLineWeight weight, uint16_t flags, uint16_t icv)
{
    Put(crt::LineFormat, TRecordBody()
                             .Long(rgb & 0x00FFFFFF)
                             .Word(uint16_t(pattern))
                             .Word(uint16_t(weight))
                             .Word(flags)
                             .Word(icv));
}

void TChartRecords::WriteAreaFormat(const std::optional<uint32_t>& fill)
{
    TRecordBody body;
    if (fill)
        body.Long(*fill & 0x00FFFFFF)
            .Long(0)
            .Word(flsSolid)
            .Word(0)
            .Word(Palette(*fill))
            .Word(icvBlack);
    else
        body.Long(0x00FFFFFF)
            .Long(0)
            .Word(flsSolid)
            .Word(areaAuto)
            .Word(icvChartBackground)
            .Word(icvChartForeground);
    Put(crt::AreaFormat, body);
}

void TChartRecords::WritePos(uint16_t topLeft, uint16_t bottomRight)
{
    Put(crt::Pos, TRecordBody().Word(topLeft).Word(bottomRight).Zeros(16));
}

void TChartRecords::WriteSeries(const TChartSeriesModel& series, uint16_t index)
{
    const bool scatter = FChart.Style.Kind == TChartKind::Scatter;
    const auto count = [](const TChartSource& source) {
        return source.IsReference()
                   ? source.Cells
                   : static_cast<uint16_t>(std::min<size_t>(source.Numbers.size(), 0xFFFF));
    };
    Put(crt::Series, TRecordBody()
                         .Word(scatter ? sdtNumeric : sdtText)
                         .Word(sdtNumeric)
                         .Word(count(series.Categories))
                         .Word(count(series.Values))
                         .Word(sdtNumeric)
                         .Word(0));
    Begin();
    WriteSource(braiName, series.Name);
    WriteSource(braiValues, series.Values);
    WriteSource(braiCategories, series.Categories);
    WriteSource(braiBubbles, {});
    WriteSeriesFormat(series, index);
    Put(crt::SerToCrt, TRecordBody().Word(0));
    End();
}

// A BRAI record, and after a literal name its SeriesText. Literal numbers
// stay in the series data at the end of the substream.
void TChartRecords::WriteSource(uint8_t id, const TChartSource& source)
{
    TCompiledFormula file;
    const bool reference =
        source.IsReference() && FContext.ToFile && FContext.ToFile(*source.Reference, file);
    TRecordBody body;
    body.Byte(id).Byte(reference ? rtReference : rtLiteral).Word(0).Word(0);
    body.Word(reference ? file.TokenSize : 0);
    if (reference)
        body.Bytes(file.Tokens());
    Put(crt::BRAI, body);
    if (id == braiName && !reference && !source.Text.empty()) {
        const std::u16string_view text = std::u16string_view(source.Text).substr(0, maxShortText);
        TRecordBody name;
        name.Word(0).Byte(static_cast<uint8_t>(text.size())).Byte(1);
        for (const char16_t c : text)
            name.Word(c);
        Put(crt::SeriesText, name);
    }
}

void TChartRecords::WriteSeriesFormat(const TChartSeriesModel& series, uint16_t index)
{
    const TChartStyle& style = FChart.Style;
    const bool noLines = style.Kind == TChartKind::Scatter && !style.Lines;
    const bool formatted = series.Color || series.LinePattern || series.LineWeight || noLines;
    const bool markers = style.Kind == TChartKind::Line || style.Kind == TChartKind::Scatter;
    if (!formatted && !markers && !series.DataLabels)
        return;
    Put(crt::DataFormat, TRecordBody().Word(allPoints).Word(index).Word(index).Word(0));
    Begin();
    if (formatted) {
        const TChartLinePattern pattern =
            noLines ? TChartLinePattern::None
                    : series.LinePattern.value_or(TChartLinePattern::Solid);
        const TChartLineWeight weight = series.LineWeight.value_or(TChartLineWeight::Narrow);
        if (series.Color)
            WriteLineFormat(*series.Color, pattern, weight, 0, Palette(*series.Color));
        else
            WriteLineFormat(0, pattern, weight, series.LinePattern || noLines ? 0 : lineAuto,
                            icvChartForeground);
        WriteAreaFormat(series.Color);
        Put(crt::PieFormat, TRecordBody().Word(0));
    }
    if (markers) {
        const uint16_t flags = style.Markers ? markerAuto : 0;
        Put(crt::MarkerFormat, TRecordBody()
                                   .Long(0)
                                   .Long(0x00FFFFFF)
                                   .Word(style.Markers ? 2 : markerNone)
                                   .Word(flags)
                                   .Word(icvChartForeground)
                                   .Word(icvChartBackground)
                                   .Long(100));
    }
    if (series.DataLabels)
        Put(crt::AttachedLabel, TRecordBody().Word(0x0001));
    End();
}

void TChartRecords::WriteAxes()
{
    const bool scatter = FChart.Style.Kind == TChartKind::Scatter;
    WriteAxis(axisCategory, FChart.CategoryAxis, scatter);
    WriteAxis(axisValue, FChart.ValueAxis, true);
    if (FChart.CategoryAxis.HasTitle)
        WriteLabel(linkCategoryAxis, 0, FChart.CategoryAxis.Title, textAutoColor | textAutoMode);
    if (FChart.ValueAxis.HasTitle)
        WriteLabel(linkValueAxis, 0, FChart.ValueAxis.Title, textAutoColor | textAutoMode);
    Put(crt::PlotArea);
    WriteFrame(FChart.PlotAreaColor);
}

void TChartRecords::WriteAxis(uint16_t type, const TChartAxisModel& axis, bool valueScale)
{
    Put(crt::Axis, TRecordBody().Word(type).Zeros(16));
    Begin();
    if (valueScale) {
        WriteValueRange(axis);
    } else {
        // Crossing at the first category, a label and a tick mark for each.
        Put(crt::CatSerRange, TRecordBody().Word(1).Word(1).Word(1).Word(0x0001));
        Put(crt::AxcExt, TRecordBody().Zeros(16).Word(axcAllAuto));
    }
    Put(crt::Tick, TRecordBody()
                       .Byte(tickOutside)
                       .Byte(0)
                       .Byte(labelNextToAxis)
                       .Byte(bkgTransparent)
                       .Long(0)
                       .Zeros(16)
                       .Word(tickAutoFlags)
                       .Word(icvChartForeground)
                       .Word(0));
    Put(crt::AxisLine, TRecordBody().Word(axisLineMain));
    WriteAutoLine(lineAuto | lineAxisOn);
    if (axis.MajorGridlines) {
        Put(crt::AxisLine, TRecordBody().Word(axisLineMajorGrid));
        WriteAutoLine(lineAuto);
    }
    End();
}

void TChartRecords::WriteValueRange(const TChartAxisModel& axis)
{
    uint16_t flags = rangeAutoMinor | rangeAutoCross;
    if (!axis.Minimum)
        flags |= rangeAutoMin;
    if (!axis.Maximum)
        flags |= rangeAutoMax;
    if (!axis.MajorUnit)
        flags |= rangeAutoMajor;
    if (axis.Logarithmic)
        flags |= rangeLog;
    Put(crt::ValueRange, TRecordBody()
                             .Double(axis.Minimum.value_or(0))
                             .Double(axis.Maximum.value_or(0))
                             .Double(axis.MajorUnit.value_or(0))
                             .Double(0)
                             .Double(0)
                             .Word(flags));
}

void TChartRecords::WriteChartGroup()
{
    Put(crt::ChartFormat,
        TRecordBody().Zeros(16).Word(IsPie(FChart.Style.Kind) ? chartVaried : 0).Word(0));
    Begin();
    WriteTypeRecord();
    Put(crt::CrtLink, TRecordBody().Zeros(10));
    if (FChart.HasLegend)
        WriteLegend();
    End();
}

void TChartRecords::WriteTypeRecord()
{
    const TChartStyle& style = FChart.Style;
    const bool stacked = style.Grouping != TChartGrouping::Clustered;
    const bool percent = style.Grouping == TChartGrouping::Percent;
    switch (style.Kind) {
    case TChartKind::Column:
    case TChartKind::Bar: {
        uint16_t flags = style.Kind == TChartKind::Bar ? barTranspose : 0;
        flags |= (stacked ? barStacked : 0) | (percent ? bar100 : 0);
        // Stacked bars lie fully on each other; clustered ones side by side.
        Put(crt::Bar, TRecordBody().Word(stacked ? uint16_t(-100) : 0).Word(150).Word(flags));
        break;
    }
    case TChartKind::Line:
        Put(crt::Line, TRecordBody().Word((stacked ? lineStacked : 0) | (percent ? line100 : 0)));
        break;
    case TChartKind::Area:
        Put(crt::Area, TRecordBody().Word((stacked ? lineStacked : 0) | (percent ? line100 : 0)));
        break;
    case TChartKind::Pie:
    case TChartKind::Doughnut:
        Put(crt::Pie, TRecordBody()
                          .Word(0)
                          .Word(style.Kind == TChartKind::Doughnut ? doughnutHole : 0)
                          .Word(pieLeaderLines));
        break;
    case TChartKind::Scatter:
        Put(crt::Scatter, TRecordBody().Word(100).Word(1).Word(0));
        break;
    }
}

void TChartRecords::WriteLegend()
{
    const uint8_t place = static_cast<uint8_t>(FChart.LegendPlace);
    const bool vertical = FChart.LegendPlace == TChartLegendPlace::Right ||
                          FChart.LegendPlace == TChartLegendPlace::Left ||
                          FChart.LegendPlace == TChartLegendPlace::Corner;
    Put(crt::Legend, TRecordBody()
                         .Zeros(16)
                         .Byte(place)
                         .Byte(legendSpacingMedium)
                         .Word(legendAuto | (vertical ? legendVertical : 0)));
    Begin();
    WritePos(mdChart, mdParent);
    WriteText(textAutoColor | textAutoText | textGenerated | textAutoMode);
    WriteSource(braiName, {});
    End();
    End();
}

// A Text record centred at its default place, then Begin and its Pos; the
// caller writes the rest of the label and its End.
void TChartRecords::WriteText(uint16_t flags)
{
    Put(crt::Text, TRecordBody()
                       .Byte(textCenter)
                       .Byte(textCenter)
                       .Word(bkgTransparent)
                       .Long(0)
                       .Zeros(16)
                       .Word(flags)
                       .Word(icvChartForeground)
                       .Word(0)
                       .Word(0));
    Begin();
    WritePos(mdParent, mdParent);
}

// An attached label: a title (with its text) or a series' data labels.
void TChartRecords::WriteLabel(uint16_t link, uint16_t series, std::u16string_view text,
                               uint16_t flags)
{
    WriteText(flags);
    TChartSource source;
    source.Text = std::u16string(text);
    WriteSource(braiName, source);
    Put(crt::ObjectLink,
        TRecordBody().Word(link).Word(series).Word(link == linkSeries ? allPoints : 0));
    End();
}

// The cached values of the series: here only the literal values, a
// NUMBER record each with the point as row and the series as column.
void TChartRecords::WriteSeriesData()
{
    size_t points = 0;
    for (const auto& series : FChart.Series)
        points = std::max({points, series.Values.Numbers.size(), series.Categories.Numbers.size()});
    points = std::min<size_t>(points, 0xFFFF);
    Put(rt::Dimensions, TRecordBody()
                            .Long(0)
                            .Long(uint32_t(points))
                            .Word(0)
                            .Word(uint16_t(std::min<size_t>(FChart.Series.size(), 0xFFFF)))
                            .Word(0));
    const auto numbers = [&](uint16_t part, auto member) {
        Put(crt::SIIndex, TRecordBody().Word(part));
        for (size_t s = 0; s < FChart.Series.size() && s < 0xFFFF; ++s) {
            const TChartSource& source = FChart.Series[s].*member;
            if (source.IsReference())
                continue;
            for (size_t p = 0; p < source.Numbers.size() && p < points; ++p)
                Put(rt::Number, TRecordBody()
                                    .Word(uint16_t(p))
                                    .Word(uint16_t(s))
                                    .Word(0)
                                    .Double(source.Numbers[p]));
        }
    };
    numbers(1, &TChartSeriesModel::Values);
    numbers(2, &TChartSeriesModel::Categories);
    Put(crt::SIIndex, TRecordBody().Word(3));
}

} // namespace

int32_t WriteChartSubstream(const TChartModel& chart, const TChartSaveContext& context,
                            TXLSBlobList& list)
{
    return TChartRecords(chart, context, list).Write();
}

} // namespace vandrilo
