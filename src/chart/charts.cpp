/*
 * Implements the public chart handles, which read and change the model of a chart shape in a
 * drawing. A handle holds a shape link plus, where needed, an axis type or a 1-based series index,
 * and looks the chart up afresh on every call, so a handle whose chart cannot be found throws
 * instead of using old data. Setters only store values in the shared model, and two handles on one
 * chart see each other's changes. The collection at the end creates shapes, hands them to the
 * drawing and keeps a list of handles that it prunes of deleted charts.
 */
#include <vandrilo/charts.h>

#include "base/wide_string.h"
#include "chart/chart_shape.h"
#include "drawing/sheet_drawing.h"
#include <vandrilo/xls_error.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vandrilo {

namespace {

// Every call on a chart handle works on the chart shape its link watches.
std::shared_ptr<TMSOShapeChart> ChartOf(const TXLSShapeLink& link)
{
    // The cast gives null both for a link that yields no shape and for a shape of another class,
    // so one test covers the two cases.
    auto chart = std::dynamic_pointer_cast<TMSOShapeChart>(link.Get());
    if (!chart)
        throw EXLSError("The shape is not a chart");
    return chart;
}

// The reference does not keep the shape alive. In ModelOf(ChartOf(link)) the temporary pointer is
// gone at the end of the statement, and from then on another owner, such as the drawing, has to
// hold the shape.
TChartModel& ModelOf(const std::shared_ptr<TMSOShapeChart>& chart)
{
    return chart->Model();
}

// Whatever is not xlCategory lands on the value axis, so callers check the type first, as
// TXLSChart::Axes does.
TChartAxisModel& AxisOf(TChartModel& model, int32_t type)
{
    return type == xlCategory ? model.CategoryAxis : model.ValueAxis;
}

TChartSeriesModel& SeriesOf(TChartModel& model, int32_t index)
{
    // Indexes count from 1: with three series, 1 to 3 are valid and 3 reads element 2, while 0 and
    // 4 throw.
    if (index < 1 || index > static_cast<int32_t>(model.Series.size()))
        throw EXLSError("Invalid series index");
    return model.Series[static_cast<size_t>(index - 1)];
}

// Public constants beside the values the records use.
constexpr std::array<std::pair<int32_t, TChartLegendPlace>, 5> LegendPlaces{{
    {xlLegendPositionBottom, TChartLegendPlace::Bottom},
    {xlLegendPositionCorner, TChartLegendPlace::Corner},
    {xlLegendPositionTop, TChartLegendPlace::Top},
    {xlLegendPositionRight, TChartLegendPlace::Right},
    {xlLegendPositionLeft, TChartLegendPlace::Left},
}};
// The first row is also what ConstantOf answers for a pattern missing from the table, so the order
// of the rows matters.
constexpr std::array<std::pair<int32_t, TChartLinePattern>, 6> LinePatterns{{
    {xlContinuous, TChartLinePattern::Solid},
    {xlDash, TChartLinePattern::Dash},
    {xlDot, TChartLinePattern::Dot},
    {xlDashDot, TChartLinePattern::DashDot},
    {xlDashDotDot, TChartLinePattern::DashDotDot},
    {xlLineStyleNone, TChartLinePattern::None},
}};
constexpr std::array<std::pair<int32_t, TChartLineWeight>, 4> LineWeights{{
    {xlHairline, TChartLineWeight::Hairline},
    {xlThin, TChartLineWeight::Narrow},
    {xlMedium, TChartLineWeight::Medium},
    {xlThick, TChartLineWeight::Wide},
}};

// The record value of a public constant, or of a record value the public
// constant; nullptr / the table's first constant when there is none.
template <class Table> const auto* ValueOf(const Table& table, int32_t constant)
{
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const auto& e) { return e.first == constant; });
    // The pointer leads into a table with static lifetime, so it stays valid after the return.
    return found == table.end() ? nullptr : &found->second;
}

template <class Table, class Value> int32_t ConstantOf(const Table& table, Value value)
{
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.second == value; });
    return found == table.end() ? table.front().first : found->first;
}

int64_t ColorOrAuto(const std::optional<uint32_t>& color)
{
    // Widening to 64 bits keeps -1 apart from every 32-bit colour; white, 0x00FFFFFF, comes out as
    // 16777215.
    return color ? int64_t{*color} : -1;
}

// Points, never negative; a size of 0 would give a chart nothing to draw on.
double Points(double value)
{
    return std::max(value, 0.0);
}
double Size(double value)
{
    return std::max(value, 1.0);
}

} // namespace

// ---- TXLSChartTitle ----

std::u16string TXLSChartTitle::Text() const
{
    TChartModel& model = ModelOf(ChartOf(FChart));
    // An owner of 0 means the title of the chart itself; other values are axis types.
    return FOwner == 0 ? model.Title : AxisOf(model, FOwner).Title;
}

void TXLSChartTitle::SetText(std::u16string_view value)
{
    TChartModel& model = ModelOf(ChartOf(FChart));
    // Keeps at most 255 UTF-16 units, so a text of 300 loses its last 45. Setting a text, even an
    // empty one, also switches the title on.
    std::u16string text(value.substr(0, 255));
    if (FOwner == 0) {
        model.Title = std::move(text);
        model.HasTitle = true;
    } else {
        AxisOf(model, FOwner).Title = std::move(text);
        AxisOf(model, FOwner).HasTitle = true;
    }
}

void TXLSChartTitle::SetText(std::string_view utf8Value)
{
    SetText(Utf8ToWide(utf8Value));
}

// ---- TXLSAxis ----

namespace {

using TScale = std::optional<double> TChartAxisModel::*;

// One scale value of an axis: unset while automatic.
std::optional<double>& ScaleOf(const TXLSShapeLink& link, int32_t type, TScale scale)
{
    // The member pointer selects minimum, maximum or major unit, which lets one lookup serve the
    // getters and, through the reference, the setters.
    return AxisOf(ModelOf(ChartOf(link)), type).*scale;
}

// Makes a scale value automatic, or fixes it (at fixed while it was
// automatic).
void SetScaleAuto(std::optional<double>& value, bool automatic, double fixed)
{
    // A value that is already fixed survives: 5 with automatic false stays 5, an unset value
    // becomes the given default, and automatic true discards the number.
    value = automatic ? std::nullopt : std::optional<double>(value.value_or(fixed));
}

} // namespace

double TXLSAxis::MinimumScale() const
{
    // An automatic minimum reads as 0, just like one fixed at 0; MinimumScaleIsAuto tells them
    // apart.
    return ScaleOf(FChart, FType, &TChartAxisModel::Minimum).value_or(0);
}
void TXLSAxis::SetMinimumScale(double value)
{
    ScaleOf(FChart, FType, &TChartAxisModel::Minimum) = value;
}
bool TXLSAxis::MinimumScaleIsAuto() const
{
    return !ScaleOf(FChart, FType, &TChartAxisModel::Minimum);
}

void TXLSAxis::SetMinimumScaleIsAuto(bool value)
{
    SetScaleAuto(ScaleOf(FChart, FType, &TChartAxisModel::Minimum), value, 0);
}

double TXLSAxis::MaximumScale() const
{
    return ScaleOf(FChart, FType, &TChartAxisModel::Maximum).value_or(0);
}
void TXLSAxis::SetMaximumScale(double value)
{
    ScaleOf(FChart, FType, &TChartAxisModel::Maximum) = value;
}
bool TXLSAxis::MaximumScaleIsAuto() const
{
    return !ScaleOf(FChart, FType, &TChartAxisModel::Maximum);
}

void TXLSAxis::SetMaximumScaleIsAuto(bool value)
{
    SetScaleAuto(ScaleOf(FChart, FType, &TChartAxisModel::Maximum), value, 0);
}

double TXLSAxis::MajorUnit() const
{
    return ScaleOf(FChart, FType, &TChartAxisModel::MajorUnit).value_or(0);
}

void TXLSAxis::SetMajorUnit(double value)
{
    // Zero, negative and NaN steps fail this test and leave the axis as it was, automatic or
    // fixed.
    if (value > 0)
        ScaleOf(FChart, FType, &TChartAxisModel::MajorUnit) = value;
}

bool TXLSAxis::MajorUnitIsAuto() const
{
    return !ScaleOf(FChart, FType, &TChartAxisModel::MajorUnit);
}

void TXLSAxis::SetMajorUnitIsAuto(bool value)
{
    // The default is 1 and not 0 as for the scale ends, in keeping with SetMajorUnit, which
    // accepts only positive steps.
    SetScaleAuto(ScaleOf(FChart, FType, &TChartAxisModel::MajorUnit), value, 1);
}

int32_t TXLSAxis::ScaleType() const
{
    return AxisOf(ModelOf(ChartOf(FChart)), FType).Logarithmic ? xlScaleLogarithmic : xlScaleLinear;
}

void TXLSAxis::SetScaleType(int32_t value)
{
    // Other constants are ignored, so the axis keeps its present scale.
    if (value == xlScaleLinear || value == xlScaleLogarithmic)
        AxisOf(ModelOf(ChartOf(FChart)), FType).Logarithmic = value == xlScaleLogarithmic;
}

bool TXLSAxis::HasMajorGridlines() const
{
    return AxisOf(ModelOf(ChartOf(FChart)), FType).MajorGridlines;
}
void TXLSAxis::SetHasMajorGridlines(bool value)
{
    AxisOf(ModelOf(ChartOf(FChart)), FType).MajorGridlines = value;
}
bool TXLSAxis::HasTitle() const
{
    return AxisOf(ModelOf(ChartOf(FChart)), FType).HasTitle;
}
void TXLSAxis::SetHasTitle(bool value)
{
    // Only the flag changes. The text stays in the model and is there again when the title is
    // switched back on.
    AxisOf(ModelOf(ChartOf(FChart)), FType).HasTitle = value;
}

// ---- TXLSLegend ----

int32_t TXLSLegend::Position() const
{
    return ConstantOf(LegendPlaces, ModelOf(ChartOf(FChart)).LegendPlace);
}

void TXLSLegend::SetPosition(int32_t value)
{
    TChartModel& model = ModelOf(ChartOf(FChart));
    // An unknown constant leaves the legend where it is. The chart is looked up before this test,
    // so a handle without a chart throws even then.
    if (const auto* place = ValueOf(LegendPlaces, value))
        model.LegendPlace = *place;
}

// ---- TXLSSeriesFormat ----

int64_t TXLSSeriesFormat::Color() const
{
    return ColorOrAuto(SeriesOf(ModelOf(ChartOf(FChart)), FIndex).Color);
}

void TXLSSeriesFormat::SetColor(uint32_t value)
{
    // Only the low 24 bits are kept: 0xFF3366CC is stored as 0x003366CC.
    SeriesOf(ModelOf(ChartOf(FChart)), FIndex).Color = value & 0x00FFFFFF;
}

void TXLSSeriesFormat::ClearColor()
{
    SeriesOf(ModelOf(ChartOf(FChart)), FIndex).Color.reset();
}

int32_t TXLSSeriesFormat::LineStyle() const
{
    const auto& pattern = SeriesOf(ModelOf(ChartOf(FChart)), FIndex).LinePattern;
    // A series without a pattern of its own reads as xlContinuous, the same answer as for an
    // explicit solid line.
    return ConstantOf(LinePatterns, pattern.value_or(TChartLinePattern::Solid));
}

void TXLSSeriesFormat::SetLineStyle(int32_t value)
{
    TChartSeriesModel& series = SeriesOf(ModelOf(ChartOf(FChart)), FIndex);
    if (const auto* pattern = ValueOf(LinePatterns, value))
        series.LinePattern = *pattern;
}

int32_t TXLSSeriesFormat::Weight() const
{
    const auto& weight = SeriesOf(ModelOf(ChartOf(FChart)), FIndex).LineWeight;
    // An unset weight answers xlThin directly; the table's fallback, xlHairline, applies only to a
    // stored weight that has no row.
    return weight ? ConstantOf(LineWeights, *weight) : xlThin;
}

void TXLSSeriesFormat::SetWeight(int32_t value)
{
    TChartSeriesModel& series = SeriesOf(ModelOf(ChartOf(FChart)), FIndex);
    if (const auto* weight = ValueOf(LineWeights, value))
        series.LineWeight = *weight;
}

// ---- TXLSSeries ----

namespace {

int32_t SetSeriesReference(const TXLSShapeLink& link, int32_t index,
                           TChartSource TChartSeriesModel::*part, std::u16string_view text)
{
    // The shared pointer is kept in a local because SetReference runs on the shape itself and must
    // not lose it during the call.
    const auto chart = ChartOf(link);
    TChartSeriesModel& series = SeriesOf(chart->Model(), index);
    return chart->SetReference(series.*part, text) ? xlsOK : xlsFailed;
}

void SetSeriesNumbers(const TXLSShapeLink& link, int32_t index,
                      TChartSource TChartSeriesModel::*part, const std::vector<double>& values)
{
    TChartSource source;
    // Stores at most 65535 numbers, so 70000 values lose the last 4465. The source is built new
    // and replaces the old one whole, which drops an earlier reference.
    source.Numbers.assign(values.begin(),
                          values.begin() + std::min<std::ptrdiff_t>(values.size(), 0xFFFF));
    SeriesOf(ModelOf(ChartOf(link)), index).*part = std::move(source);
}

} // namespace

int32_t TXLSSeries::SetValues(std::u16string_view reference)
{
    return SetSeriesReference(FChart, FIndex, &TChartSeriesModel::Values, reference);
}

int32_t TXLSSeries::SetValues(std::string_view utf8Reference)
{
    return SetValues(Utf8ToWide(utf8Reference));
}

void TXLSSeries::SetValues(const std::vector<double>& values)
{
    SetSeriesNumbers(FChart, FIndex, &TChartSeriesModel::Values, values);
}

int32_t TXLSSeries::SetXValues(std::u16string_view reference)
{
    // X values share the Categories source with category labels, so a later call of either
    // SetXValues form replaces the earlier content on success.
    return SetSeriesReference(FChart, FIndex, &TChartSeriesModel::Categories, reference);
}

int32_t TXLSSeries::SetXValues(std::string_view utf8Reference)
{
    return SetXValues(Utf8ToWide(utf8Reference));
}

void TXLSSeries::SetXValues(const std::vector<double>& values)
{
    SetSeriesNumbers(FChart, FIndex, &TChartSeriesModel::Categories, values);
}

std::u16string TXLSSeries::Name() const
{
    return SeriesOf(ModelOf(ChartOf(FChart)), FIndex).Name.Text;
}

int32_t TXLSSeries::SetName(std::u16string_view name)
{
    // A leading equals sign selects the reference path: "=Sheet1!$B$1" goes to SetReference with
    // its sign, while "Sales" is stored as literal text, cut at 255 units.
    if (name.starts_with(u'='))
        return SetSeriesReference(FChart, FIndex, &TChartSeriesModel::Name, name);
    TChartSource source;
    source.Text = std::u16string(name.substr(0, 255));
    SeriesOf(ModelOf(ChartOf(FChart)), FIndex).Name = std::move(source);
    return xlsOK;
}

int32_t TXLSSeries::SetName(std::string_view utf8Name)
{
    return SetName(Utf8ToWide(utf8Name));
}

bool TXLSSeries::HasDataLabels() const
{
    return SeriesOf(ModelOf(ChartOf(FChart)), FIndex).DataLabels;
}
void TXLSSeries::SetHasDataLabels(bool value)
{
    SeriesOf(ModelOf(ChartOf(FChart)), FIndex).DataLabels = value;
}

// ---- TXLSSeriesCollection ----

TXLSSeries TXLSSeriesCollection::NewSeries()
{
    TChartModel& model = ModelOf(ChartOf(FChart));
    // Tested before the append, so the 255th series is still accepted and the next call throws
    // with the model unchanged.
    if (model.Series.size() >= 255)
        throw EXLSError("Too many series");
    model.Series.emplace_back();
    // After the append the size equals the 1-based index of the new series: the third one gets 3.
    return TXLSSeries(FChart, static_cast<int32_t>(model.Series.size()));
}

int32_t TXLSSeriesCollection::Count() const
{
    return static_cast<int32_t>(ModelOf(ChartOf(FChart)).Series.size());
}

TXLSSeries TXLSSeriesCollection::Item(int32_t index) const
{
    // Called only for its range check, which throws here rather than at the first use of the
    // handle. The handle stores the position, not the series.
    SeriesOf(ModelOf(ChartOf(FChart)), index);
    return TXLSSeries(FChart, index);
}

// ---- TXLSChart ----

int32_t TXLSChart::ChartType() const
{
    return ModelOf(ChartOf(FChart)).ChartType;
}

int32_t TXLSChart::SetChartType(int32_t value)
{
    // Resolved before anything is written, so an unsupported type fails with the model untouched.
    // ChartType and Style must change together to describe the same chart.
    const auto style = ChartStyleOf(value);
    if (!style)
        return xlsFailed;
    TChartModel& model = ModelOf(ChartOf(FChart));
    model.ChartType = value;
    model.Style = *style;
    return xlsOK;
}

bool TXLSChart::HasTitle() const
{
    return ModelOf(ChartOf(FChart)).HasTitle;
}
void TXLSChart::SetHasTitle(bool value)
{
    ModelOf(ChartOf(FChart)).HasTitle = value;
}

TXLSAxis TXLSChart::Axes(int32_t type) const
{
    if (type != xlCategory && type != xlValue)
        throw EXLSError("Invalid axis type");
    // The result is dropped; the call makes a missing chart throw before an axis handle is given
    // out.
    ChartOf(FChart);
    return TXLSAxis(FChart, type);
}

bool TXLSChart::HasLegend() const
{
    return ModelOf(ChartOf(FChart)).HasLegend;
}
void TXLSChart::SetHasLegend(bool value)
{
    ModelOf(ChartOf(FChart)).HasLegend = value;
}
int64_t TXLSChart::ChartAreaColor() const
{
    return ColorOrAuto(ModelOf(ChartOf(FChart)).ChartAreaColor);
}
void TXLSChart::SetChartAreaColor(uint32_t value)
{
    ModelOf(ChartOf(FChart)).ChartAreaColor = value & 0x00FFFFFF;
}
int64_t TXLSChart::PlotAreaColor() const
{
    return ColorOrAuto(ModelOf(ChartOf(FChart)).PlotAreaColor);
}
void TXLSChart::SetPlotAreaColor(uint32_t value)
{
    ModelOf(ChartOf(FChart)).PlotAreaColor = value & 0x00FFFFFF;
}

// ---- TXLSChartObjects ----

TXLSChartObjects::TXLSChartObjects(TMsoDrawing& ADrawing, const TChartHost& AHost)
    : FDrawing(ADrawing), FHost(std::make_unique<TChartHost>(AHost))
{
}

// Defaulted here, where TChartHost is a complete type, as std::unique_ptr requires for deleting
// what it owns.
TXLSChartObjects::~TXLSChartObjects() = default;

std::shared_ptr<TXLSChartObject> TXLSChartObjects::Add(double left, double top, double width,
                                                       double height)
{
    // The zeros stand when the host offers no Place function, which puts the chart at the first
    // cell without an offset.
    uint16_t row = 0, rowOffset = 0, col = 0, colOffset = 0;
    if (FHost->Place)
        FHost->Place(Points(left), Points(top), row, rowOffset, col, colOffset);
    return Place(row, rowOffset, col, colOffset, width, height);
}

std::shared_ptr<TXLSChartObject> TXLSChartObjects::AddAt(int32_t row, int32_t col, double width,
                                                         double height)
{
    // Rows and columns count from 0. Clamping comes before the narrowing cast, since 65536 cast to
    // 16 bits would wrap to 0; column 300 becomes 255.
    return Place(static_cast<uint16_t>(std::clamp(row, 0, 65535)), 0,
                 static_cast<uint16_t>(std::clamp(col, 0, 255)), 0, width, height);
}

std::shared_ptr<TXLSChartObject> TXLSChartObjects::Place(uint16_t row, uint16_t rowOffset,
                                                         uint16_t col, uint16_t colOffset,
                                                         double width, double height)
{
    auto shape = std::make_shared<TMSOShapeChart>(FDrawing, *FHost, row, rowOffset, col, colOffset,
                                                  Size(width), Size(height));
    // The handle must be made before the next line moves the shape pointer away and leaves it
    // null.
    auto handle = std::make_shared<TXLSChartObject>(TXLSShapeLink(shape));
    FDrawing.Shapes().AddItem(std::move(shape));
    Prune();
    FList.push_back(handle);
    return handle;
}

void TXLSChartObjects::Prune() const
{
    // Runs from const methods too, so that counting and indexing skip deleted charts. Later charts
    // move up: once chart 1 of 3 is gone, the former second is item 1. Handles that callers still
    // hold remain valid objects.
    std::erase_if(FList, [](const auto& handle) { return !handle->Exists(); });
}

int32_t TXLSChartObjects::Count() const
{
    Prune();
    return static_cast<int32_t>(FList.size());
}

std::shared_ptr<TXLSChartObject> TXLSChartObjects::Item(int32_t index) const
{
    Prune();
    // An index out of range gives nullptr here, unlike the series collection, which throws.
    return index >= 1 && index <= static_cast<int32_t>(FList.size())
               ? FList[static_cast<size_t>(index - 1)]
               : nullptr;
}

void TXLSChartObjects::Delete()
{
    for (const auto& handle : FList)
        handle->Delete();
    // Emptied only after the loop, because erasing entries during it would invalidate the
    // iteration.
    FList.clear();
}

} // namespace vandrilo
