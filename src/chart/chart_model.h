#pragma once

#include "biff/compiled_formula.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vandrilo {

// What a chart shows, kept as plain data: the chart object's handles set
// it, the chart writer turns it into the records of the chart substream.
// Colours are RGB words (0x00BBGGRR); an unset optional means "automatic",
// which leaves the choice to the program showing the chart.

// How a chart draws its series.
enum class TChartKind : uint8_t { Column, Bar, Line, Pie, Doughnut, Scatter, Area };
// How the series of one category stand to each other.
enum class TChartGrouping : uint8_t { Clustered, Stacked, Percent };

// The drawing of a chart type: its kind and grouping, and for lines and
// scatter charts whether points get markers and are joined by lines.
struct TChartStyle {
    TChartKind Kind = TChartKind::Column;
    TChartGrouping Grouping = TChartGrouping::Clustered;
    bool Markers = false;
    bool Lines = true;
};

// The public chart type constant (xlColumnClustered, ...) as a style;
// nullopt for a constant the writer does not draw.
std::optional<TChartStyle> ChartStyleOf(int32_t chartType);
// The chart type constant of a style, the one of the same kind and grouping
// when no constant draws its markers and lines so.
int32_t ChartTypeOf(const TChartStyle& style);

// Checks that a compiled formula is a reference a chart can hold: 3-D
// references and areas, joined by unions and parentheses, nothing else.
// Gives its references the reference class a chart stores and counts the
// cells they cover (at most 65535). False for any other formula.
[[nodiscard]] bool MakeChartReference(TCompiledFormula& formula, uint16_t& cells);

// A part of a series (its name, values or categories): a reference to
// cells, kept as a compiled formula in the workbook's stored form, or
// literal values, or nothing.
struct TChartSource {
    std::optional<TCompiledFormula> Reference;
    // The number of cells the reference covers, for the series record.
    uint16_t Cells = 0;
    std::vector<double> Numbers;
    std::u16string Text;

    bool IsReference() const { return Reference.has_value(); }
    bool IsLiteral() const { return !Reference && (!Numbers.empty() || !Text.empty()); }
};

// Line patterns of the line format record, as the record numbers them.
enum class TChartLinePattern : uint16_t {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    None = 5
};
// Line weights of the line format record.
enum class TChartLineWeight : int16_t { Hairline = -1, Narrow = 0, Medium = 1, Wide = 2 };

struct TChartSeriesModel {
    TChartSource Name;
    TChartSource Values;
    TChartSource Categories;
    std::optional<uint32_t> Color;
    std::optional<TChartLinePattern> LinePattern;
    std::optional<TChartLineWeight> LineWeight;
    bool DataLabels = false;
};

// One axis: its scale (automatic where unset), gridlines and title.
struct TChartAxisModel {
    std::optional<double> Minimum;
    std::optional<double> Maximum;
    std::optional<double> MajorUnit;
    bool Logarithmic = false;
    bool MajorGridlines = false;
    bool HasTitle = false;
    std::u16string Title;
};

// Where the legend stands, as the legend record numbers it.
enum class TChartLegendPlace : uint8_t { Bottom = 0, Corner = 1, Top = 2, Right = 3, Left = 4 };

struct TChartModel {
    int32_t ChartType = 51; // xlColumnClustered
    TChartStyle Style;
    std::vector<TChartSeriesModel> Series;
    bool HasTitle = false;
    std::u16string Title;
    bool HasLegend = true;
    TChartLegendPlace LegendPlace = TChartLegendPlace::Right;
    // The category axis (on scatter charts the horizontal value axis) and
    // the value axis.
    TChartAxisModel CategoryAxis;
    TChartAxisModel ValueAxis = [] {
        TChartAxisModel axis;
        axis.MajorGridlines = true;
        return axis;
    }();
    std::optional<uint32_t> ChartAreaColor;
    std::optional<uint32_t> PlotAreaColor;
    // The chart's size in points, for the chart record.
    double Width = 0;
    double Height = 0;
};

} // namespace vandrilo
