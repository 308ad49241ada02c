#include "reader/chart_reader.h"

#include "biff/record_ids.h"
#include "chart/chart_record_bits.h"
#include "chart/chart_shape.h"
#include "drawing/sheet_drawing.h"
#include "reader/formula_reader.h"
#include <vandrilo/charts.h>
#include <vandrilo/worksheet.h>

#include <algorithm>
#include <cmath>

namespace vandrilo {

namespace {

namespace crt = rt::chart;

// Begin and End nest this deep at most in any chart a program writes; a
// deeper nesting is damage.
constexpr size_t maxDepth = 32;
constexpr size_t maxSeries = 255;
// Literal points a chart may skip over in its series data beyond four
// for each value it gives.
constexpr size_t maxPointGap = 1024;
using namespace chart_bits;

// The largest legend place the model holds (left); others (not docked)
// stand at the right.
constexpr uint8_t legendLastPlace = 4;
constexpr uint32_t rgbMask = 0x00FFFFFF;
// What an open Frame belongs to besides the chart and the plot area.
constexpr uint16_t frameOther = 0;
// AttachedLabel: the value shown.
constexpr uint16_t labelShowValue = 0x0001;
// The offset of the Text record's flags.
constexpr size_t textFlagsAt = 24;
// SIIndex parts holding values and categories.
constexpr uint16_t dataValues = 1;
constexpr uint16_t dataCategories = 2;

TChartGrouping GroupingOf(bool stacked, bool percent)
{
    return percent   ? TChartGrouping::Percent
           : stacked ? TChartGrouping::Stacked
                     : TChartGrouping::Clustered;
}

bool DrawsLines(TChartKind kind)
{
    return kind == TChartKind::Line || kind == TChartKind::Scatter;
}

std::optional<double> Scale(bool automatic, double value)
{
    return automatic || !std::isfinite(value) ? std::nullopt : std::optional<double>(value);
}

} // namespace

TChartParser::TChartParser(const TBookContext& context) : FContext(context)
{
    FModel.HasLegend = false;
}

void TChartParser::Record(uint16_t id, std::span<const uint8_t> body)
{
    const TByteReader reader(body);
    switch (id) {
    case crt::Begin:
        FOpen.push_back(FLast);
        FBroken |= FOpen.size() > maxDepth;
        break;
    case crt::End:
        End();
        break;
    case crt::Chart:
        Chart(reader);
        break;
    case crt::Series:
        Series(reader);
        break;
    case crt::BRAI:
        Brai(reader);
        break;
    case crt::SeriesText:
        SeriesText(reader);
        break;
    case crt::DataFormat:
        FSeriesFormat = Parent() == crt::Series && TByteReader(reader).Word() == allPoints;
        break;
    case crt::LineFormat:
        LineFormat(reader);
        break;
    case crt::AreaFormat:
        AreaFormat(reader);
        break;
    case crt::MarkerFormat:
        MarkerFormat(reader);
        break;
    case crt::AttachedLabel:
        if (InSeriesFormat() && (TByteReader(reader).Word() & labelShowValue) != 0)
            FModel.Series.back().DataLabels = true;
        break;
    case crt::Frame:
        FFrame = FLast == crt::PlotArea   ? crt::PlotArea
                 : Parent() == crt::Chart ? crt::Chart
                                          : frameOther;
        break;
    case crt::AxisParent:
        ++FAxisGroups;
        break;
    case crt::Axis:
        Axis(reader);
        break;
    case crt::ValueRange:
        ValueRange(reader);
        break;
    case crt::AxisLine:
        FAxisLine = TByteReader(reader).Word();
        if (TChartAxisModel* axis = CurrentAxis(); axis && FAxisLine == axisLineMajorGrid)
            axis->MajorGridlines = true;
        break;
    case crt::ChartFormat:
        ++FChartGroups;
        break;
    case crt::Bar:
    case crt::Line:
    case crt::Area:
    case crt::Pie:
    case crt::Scatter:
        ChartType(id, reader);
        break;
    case crt::Legend:
        Legend(reader);
        break;
    case crt::Text:
        Text(reader);
        break;
    case crt::ObjectLink:
        ObjectLink(reader);
        break;
    case crt::SIIndex:
        FDataPart = FOpen.empty() ? TByteReader(reader).Word() : 0;
        break;
    case rt::Number:
        Number(reader);
        break;
    default:
        break;
    }
    FLast = id;
}

bool TChartParser::InSeriesFormat() const
{
    return FSeriesFormat && FSeriesTaken && Parent() == crt::DataFormat && Parent(1) == crt::Series;
}

TChartAxisModel* TChartParser::CurrentAxis()
{
    if (Parent() != crt::Axis || FAxis < 0)
        return nullptr;
    return FAxis == axisCategory ? &FModel.CategoryAxis : &FModel.ValueAxis;
}

// The chart's size in points, as 16.16 fixed-point numbers.
void TChartParser::Chart(TByteReader reader)
{
    reader.Skip(8);
    const uint32_t width = reader.Long();
    const uint32_t height = reader.Long();
    if (reader.Ok() && FOpen.empty()) {
        FModel.Width = width / 65536.0;
        FModel.Height = height / 65536.0;
    }
}

// A series of the chart; past the most a chart holds, the rest are passed
// over (FSeriesTaken stays false while their records are read).
void TChartParser::Series(TByteReader reader)
{
    FSeriesTaken = false;
    if (Parent() != crt::Chart || FModel.Series.size() >= maxSeries)
        return;
    reader.Skip(4);
    TSeriesRead read;
    read.Categories = reader.Word();
    read.Values = reader.Word();
    if (!reader.Ok())
        return;
    FModel.Series.emplace_back();
    FRead.push_back(std::move(read));
    FSeriesTaken = true;
    FLastBrai = 0xFF;
}

// A series part: a reference through the workbook's EXTERNSHEET mapping,
// or literal data (a name's text in the SeriesText after it, numbers in
// the series data at the end of the substream).
void TChartParser::Brai(TByteReader reader)
{
    if (Parent() != crt::Series || !FSeriesTaken)
        return;
    const uint8_t part = reader.Byte();
    const uint8_t kind = reader.Byte();
    reader.Skip(4);
    const uint16_t size = reader.Word();
    const auto tokens = reader.Bytes(size);
    if (!reader.Ok())
        return;
    FLastBrai = part;
    TChartSeriesModel& series = FModel.Series.back();
    TChartSource* source = part == braiName         ? &series.Name
                           : part == braiValues     ? &series.Values
                           : part == braiCategories ? &series.Categories
                                                    : nullptr;
    if (!source)
        return;
    if (kind == rtLiteral) {
        (part == braiValues ? FRead.back().LiteralValues : FRead.back().LiteralCategories) =
            part != braiName;
        return;
    }
    if (kind != rtReference || size == 0)
        return;
    TCompiledFormula file, stored;
    file.Bytes.assign(tokens.begin(), tokens.end());
    file.TokenSize = size;
    uint16_t cells = 0;
    if (!FormulaFromFile(file, FContext, stored) || !MakeChartReference(stored, cells)) {
        ++FLostReferences;
        return;
    }
    *source = TChartSource{};
    source->Reference = std::move(stored);
    source->Cells = cells;
}

void TChartParser::SeriesText(TByteReader reader)
{
    reader.Skip(2);
    std::u16string text = FContext.Text.Read(reader, true);
    if (!reader.Ok())
        return;
    if (Parent() == crt::Series && FSeriesTaken && FLast == crt::BRAI && FLastBrai == braiName) {
        TChartSource& name = FModel.Series.back().Name;
        if (!name.IsReference())
            name.Text = std::move(text);
    } else if (Parent() == crt::Text && !FLabels.empty() && FLabels.back().Depth == FOpen.size()) {
        FLabels.back().Text = std::move(text);
    }
}

// A series' line; after an AxisLine of the gridlines, the gridlines' line
// (an invisible one means none).
void TChartParser::LineFormat(TByteReader reader)
{
    const uint32_t rgb = reader.Long();
    const uint16_t pattern = reader.Word();
    const auto weight = static_cast<int16_t>(reader.Word());
    const uint16_t flags = reader.Word();
    const uint16_t icv = reader.Word();
    if (!reader.Ok())
        return;
    const bool invisible = pattern == uint16_t(TChartLinePattern::None);
    if (FLast == crt::AxisLine && FAxisLine == axisLineMajorGrid) {
        if (TChartAxisModel* axis = CurrentAxis(); axis && invisible)
            axis->MajorGridlines = false;
        return;
    }
    if (!InSeriesFormat())
        return;
    TSeriesRead& read = FRead.back();
    if ((flags & lineAuto) == 0) {
        if (icv != icvChartForeground)
            read.LineColor = rgb & rgbMask;
        // Patterns past the last one the model holds are grey shades of a
        // solid line.
        read.Pattern = pattern <= uint16_t(TChartLinePattern::None) ? TChartLinePattern(pattern)
                                                                    : TChartLinePattern::Solid;
    }
    if (weight >= int16_t(TChartLineWeight::Hairline) &&
        weight <= int16_t(TChartLineWeight::Wide) && weight != int16_t(TChartLineWeight::Narrow))
        read.Weight = TChartLineWeight(weight);
}

// A fill: a series', the chart area's or the plot area's. Only a solid
// fill of a colour of its own is a colour the model holds.
void TChartParser::AreaFormat(TByteReader reader)
{
    const uint32_t rgb = reader.Long();
    reader.Skip(4);
    const uint16_t pattern = reader.Word();
    const uint16_t flags = reader.Word();
    if (!reader.Ok() || (flags & areaAuto) != 0 || pattern != flsSolid)
        return;
    const uint32_t color = rgb & rgbMask;
    if (InSeriesFormat())
        FRead.back().AreaColor = color;
    else if (Parent() == crt::Frame && FFrame == crt::PlotArea)
        FModel.PlotAreaColor = color;
    else if (Parent() == crt::Frame && FFrame == crt::Chart)
        FModel.ChartAreaColor = color;
}

void TChartParser::MarkerFormat(TByteReader reader)
{
    reader.Skip(8);
    const uint16_t marker = reader.Word();
    const uint16_t flags = reader.Word();
    if (!reader.Ok() || !InSeriesFormat())
        return;
    FRead.back().MarkerSeen = true;
    FRead.back().Markers |= (flags & markerAuto) != 0 || marker != markerNone;
}

// An axis of the first axis group; its scale and gridlines start from
// "automatic, none" and the records inside it say otherwise.
void TChartParser::Axis(TByteReader reader)
{
    const uint16_t type = reader.Word();
    FAxis = reader.Ok() && Parent() == crt::AxisParent && FAxisGroups == 1 &&
                    (type == axisCategory || type == axisValue)
                ? type
                : -1;
    TChartAxisModel* axis = FAxis < 0               ? nullptr
                            : FAxis == axisCategory ? &FModel.CategoryAxis
                                                    : &FModel.ValueAxis;
    if (!axis)
        return;
    axis->Minimum = axis->Maximum = axis->MajorUnit = std::nullopt;
    axis->Logarithmic = false;
    axis->MajorGridlines = false;
}

void TChartParser::ValueRange(TByteReader reader)
{
    const double minimum = reader.Double();
    const double maximum = reader.Double();
    const double major = reader.Double();
    reader.Skip(16);
    const uint16_t flags = reader.Word();
    TChartAxisModel* axis = CurrentAxis();
    if (!reader.Ok() || !axis)
        return;
    axis->Minimum = Scale((flags & rangeAutoMin) != 0, minimum);
    axis->Maximum = Scale((flags & rangeAutoMax) != 0, maximum);
    axis->MajorUnit = Scale((flags & rangeAutoMajor) != 0 || major <= 0, major);
    axis->Logarithmic = (flags & rangeLog) != 0;
}

// The chart type of the first chart group; the model holds one.
void TChartParser::ChartType(uint16_t id, TByteReader reader)
{
    if (Parent() != crt::ChartFormat || FChartGroups != 1 || FTypeSeen)
        return;
    TChartStyle& style = FModel.Style;
    if (id == crt::Bar) {
        reader.Skip(4);
        const uint16_t flags = reader.Word();
        style.Kind = (flags & barTranspose) != 0 ? TChartKind::Bar : TChartKind::Column;
        style.Grouping = GroupingOf((flags & barStacked) != 0, (flags & bar100) != 0);
    } else if (id == crt::Line || id == crt::Area) {
        const uint16_t flags = reader.Word();
        style.Kind = id == crt::Line ? TChartKind::Line : TChartKind::Area;
        style.Grouping = GroupingOf((flags & lineStacked) != 0, (flags & line100) != 0);
    } else if (id == crt::Pie) {
        reader.Skip(2);
        style.Kind = reader.Word() != 0 ? TChartKind::Doughnut : TChartKind::Pie;
    } else {
        style.Kind = TChartKind::Scatter;
    }
    FTypeSeen = reader.Ok();
}

void TChartParser::Legend(TByteReader reader)
{
    reader.Skip(16);
    const uint8_t place = reader.Byte();
    if (!reader.Ok() || Parent() != crt::ChartFormat || FChartGroups != 1)
        return;
    FModel.HasLegend = true;
    FModel.LegendPlace =
        place <= legendLastPlace ? TChartLegendPlace(place) : TChartLegendPlace::Right;
}

// A Text record opens a label; what it labels comes in its ObjectLink, its
// text in its SeriesText. Labels begun but never opened by a Begin are
// dropped when the next one starts.
void TChartParser::Text(TByteReader reader)
{
    reader.Skip(textFlagsAt);
    const uint16_t flags = reader.Word();
    if (!reader.Ok())
        return;
    std::erase_if(FLabels, [&](const TLabel& label) { return label.Depth > FOpen.size(); });
    FLabels.push_back({FOpen.size() + 1, flags, {}, 0, 0});
}

void TChartParser::ObjectLink(TByteReader reader)
{
    const uint16_t link = reader.Word();
    const uint16_t series = reader.Word();
    if (!reader.Ok() || Parent() != crt::Text || FLabels.empty() ||
        FLabels.back().Depth != FOpen.size())
        return;
    FLabels.back().Link = link;
    FLabels.back().Series = series;
}

void TChartParser::CloseLabel()
{
    const TLabel label = std::move(FLabels.back());
    FLabels.pop_back();
    const auto title = [&](bool& has, std::u16string& text) {
        has = true;
        text = label.Text;
    };
    switch (label.Link) {
    case linkTitle:
        title(FModel.HasTitle, FModel.Title);
        break;
    case linkValueAxis:
        title(FModel.ValueAxis.HasTitle, FModel.ValueAxis.Title);
        break;
    case linkCategoryAxis:
        title(FModel.CategoryAxis.HasTitle, FModel.CategoryAxis.Title);
        break;
    case linkSeries:
        if ((label.Flags & textShowValue) != 0)
            FLabelSeries.push_back(label.Series);
        break;
    default:
        break;
    }
}

// A cached value of the series data: the point as row, the series as
// column. Only literal parts keep theirs; a reference's come from its cells.
void TChartParser::Number(TByteReader reader)
{
    const uint16_t point = reader.Word();
    const uint16_t column = reader.Word();
    reader.Skip(2);
    const double value = reader.Double();
    if (!reader.Ok() || column >= FRead.size() ||
        (FDataPart != dataValues && FDataPart != dataCategories))
        return;
    TSeriesRead& read = FRead[column];
    const bool values = FDataPart == dataValues;
    if (!(values ? read.LiteralValues : read.LiteralCategories))
        return;
    std::vector<double>& numbers = values ? read.ValueNumbers : read.CategoryNumbers;
    const uint16_t count = values ? read.Values : read.Categories;
    if (point >= count)
        return;
    // Points missing before this one are 0; the room they take stays in
    // proportion to the values the file really gives.
    ++FNumbersRead;
    if (numbers.size() <= point) {
        const size_t growth = point + 1u - numbers.size();
        if (FNumbersHeld + growth > 4 * FNumbersRead + maxPointGap)
            return;
        FNumbersHeld += growth;
        numbers.resize(point + 1u);
    }
    numbers[point] = value;
}

void TChartParser::End()
{
    if (FOpen.empty()) {
        FBroken = true;
        return;
    }
    const uint16_t closed = FOpen.back();
    FOpen.pop_back();
    if (closed == crt::Text && !FLabels.empty() && FLabels.back().Depth == FOpen.size() + 1)
        CloseLabel();
    else if (closed == crt::Series)
        FSeriesTaken = false;
    else if (closed == crt::Axis)
        FAxis = -1;
    else if (closed == crt::DataFormat)
        FSeriesFormat = false;
}

// What depends on the chart type once it is known: markers and lines,
// which of a series' formats gives its colour, and the type constant.
void TChartParser::Resolve()
{
    TChartStyle& style = FModel.Style;
    const bool lines = DrawsLines(style.Kind);
    bool markerSeen = false, markers = false, allHidden = !FRead.empty();
    for (const TSeriesRead& read : FRead) {
        markerSeen |= read.MarkerSeen;
        markers |= read.Markers;
        allHidden &= read.Pattern == TChartLinePattern::None;
    }
    // Without marker formats a program shows its automatic markers. A
    // chart without series says neither: it gets the plain line chart
    // and the scatter chart of points.
    const bool scatter = style.Kind == TChartKind::Scatter;
    style.Markers = lines && (markers || !markerSeen) && (scatter || !FRead.empty());
    style.Lines = !scatter || (!allHidden && !FRead.empty());
    if (!style.Markers && !style.Lines)
        style.Markers = true;
    FModel.ChartType = ChartTypeOf(style);
    for (size_t k = 0; k < FRead.size(); ++k) {
        TSeriesRead& read = FRead[k];
        TChartSeriesModel& series = FModel.Series[k];
        series.Color = lines && read.LineColor ? read.LineColor : read.AreaColor;
        if (!(style.Kind == TChartKind::Scatter && !style.Lines) &&
            !(read.Pattern == TChartLinePattern::Solid && series.Color))
            series.LinePattern = read.Pattern;
        series.LineWeight = read.Weight;
        if (read.LiteralValues)
            series.Values.Numbers = std::move(read.ValueNumbers);
        if (read.LiteralCategories)
            series.Categories.Numbers = std::move(read.CategoryNumbers);
    }
    for (const uint32_t series : FLabelSeries)
        if (series < FModel.Series.size())
            FModel.Series[series].DataLabels = true;
}

std::optional<TChartModel> TChartParser::Finish()
{
    if (FBroken || !FTypeSeen || !FOpen.empty())
        return std::nullopt;
    Resolve();
    return std::move(FModel);
}

bool ReadChartSubstream(TRecordReader& records, TBookContext& context,
                        std::optional<TChartModel>& chart)
{
    chart.reset();
    TChartParser parser(context);
    TBiffRecord record;
    while (records.Next(record)) {
        if (!context.Spend(record))
            return false;
        if (record.Id == rt::Eof) {
            chart = parser.Finish();
            if (chart)
                context.Report.Repairs += parser.LostReferences();
            return true;
        }
        if (record.Id == rt::BOF && !SkipSubstream(records, context))
            return false;
        if (record.Id != rt::BOF)
            parser.Record(record.Id, record.Body);
    }
    return false;
}

void PlaceReadChart(IXLSWorksheet& sheet, const TReadShape& shape, TChartModel model)
{
    // The chart record gives the size; without it, the anchor does.
    TMsoDrawing& drawing = sheet._Drawing();
    double width = model.Width, height = model.Height;
    if ((width <= 0 || height <= 0) && drawing.GetShapeSize())
        drawing.GetShapeSize()(shape.Row1, shape.Row1Offs, shape.Row2, shape.Row2Offs, shape.Col1,
                               shape.Col1Offs, shape.Col2, shape.Col2Offs, width, height);
    const auto object = sheet.ChartObjects().Place(shape.Row1, shape.Row1Offs, shape.Col1,
                                                   shape.Col1Offs, width, height);
    const auto chart = std::dynamic_pointer_cast<TMSOShapeChart>(object->_Shape());
    if (!chart)
        return;
    chart->Model() = std::move(model);
    // The shape stays where the file has it until its size changes.
    chart->ClientAnchor().SetOption(shape.AnchorFlags);
    chart->ClientAnchor().SetClientAnchor(shape.Row1, shape.Row1Offs, shape.Col1, shape.Col1Offs,
                                          shape.Row2, shape.Row2Offs, shape.Col2, shape.Col2Offs);
    chart->KeepAnchor();
}

} // namespace vandrilo
