#pragma once

#include <vandrilo/format_constants.h>
#include <vandrilo/shapes.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vandrilo {

class TMSOShapeChart;
struct TChartHost;

/// The public face of a worksheet's embedded charts. A chart stands on the
/// sheet's drawing beside the pictures, anchored to cells like them; its
/// series take their values, categories and names from cell ranges (of any
/// sheet of the workbook) or from literal values. As with pictures, every
/// handle only watches its chart: once the chart is deleted, or its sheet or
/// workbook goes away, every call raises EXLSError ("The shape no longer
/// exists"), except Delete. Charts are written to BIFF8 files only; a BIFF5
/// save leaves them out.
///
///   auto object = sheet->ChartObjects().Add(100, 20, 360, 220);
///   TXLSChart chart = object->Chart();
///   chart.SetChartType(xlColumnClustered);
///   TXLSSeries series = chart.SeriesCollection().NewSeries();
///   series.SetValues("=Sheet1!$B$2:$B$5");

/// @name Chart types
/// The chart types a chart can be given, numbered as the spreadsheet's
/// object model numbers them.
///@{
inline constexpr int32_t xlColumnClustered = 51;         ///< Columns side by side.
inline constexpr int32_t xlColumnStacked = 52;           ///< Columns stacked.
inline constexpr int32_t xlColumnStacked100 = 53;        ///< Columns stacked to 100 %.
inline constexpr int32_t xlBarClustered = 57;            ///< Horizontal bars side by side.
inline constexpr int32_t xlBarStacked = 58;              ///< Horizontal bars stacked.
inline constexpr int32_t xlBarStacked100 = 59;           ///< Horizontal bars stacked to 100 %.
inline constexpr int32_t xlLine = 4;                     ///< Lines without markers.
inline constexpr int32_t xlLineStacked = 63;             ///< Stacked lines.
inline constexpr int32_t xlLineStacked100 = 64;          ///< Lines stacked to 100 %.
inline constexpr int32_t xlLineMarkers = 65;             ///< Lines with markers.
inline constexpr int32_t xlLineMarkersStacked = 66;      ///< Stacked lines with markers.
inline constexpr int32_t xlLineMarkersStacked100 = 67;   ///< Lines with markers stacked to 100 %.
inline constexpr int32_t xlPie = 5;                      ///< A pie of the first series.
inline constexpr int32_t xlDoughnut = -4120;             ///< Rings, one for each series.
inline constexpr int32_t xlXYScatter = -4169;            ///< Markers at (x, y) points.
inline constexpr int32_t xlXYScatterLines = 74;          ///< Points with markers, joined by lines.
inline constexpr int32_t xlXYScatterLinesNoMarkers = 75; ///< Points joined by lines only.
inline constexpr int32_t xlArea = 1;                     ///< Filled areas.
inline constexpr int32_t xlAreaStacked = 76;             ///< Stacked areas.
inline constexpr int32_t xlAreaStacked100 = 77;          ///< Areas stacked to 100 %.
///@}

/// @name Axes, scales and legend places
/// (Line styles and weights are those of format_constants.h.)
///@{
inline constexpr int32_t xlCategory = 1;        ///< The category axis (X values on scatter charts).
inline constexpr int32_t xlValue = 2;           ///< The value axis.
inline constexpr int32_t xlScaleLinear = -4132; ///< A linear value scale.
inline constexpr int32_t xlScaleLogarithmic = -4133;     ///< A logarithmic value scale.
inline constexpr int32_t xlLegendPositionBottom = -4107; ///< Legend below the plot area.
inline constexpr int32_t xlLegendPositionCorner = 2;     ///< Legend in the top right corner.
inline constexpr int32_t xlLegendPositionTop = -4160;    ///< Legend above the plot area.
inline constexpr int32_t xlLegendPositionRight = -4152;  ///< Legend right of the plot area.
inline constexpr int32_t xlLegendPositionLeft = -4131;   ///< Legend left of the plot area.
///@}

/// A title: the chart's own or an axis title.
class TXLSChartTitle {
public:
    /// Made by TXLSChart and TXLSAxis; not for direct use.
    TXLSChartTitle(TXLSShapeLink AChart, int32_t AOwner) : FChart(std::move(AChart)), FOwner(AOwner)
    {
    }

    /// The title's text (empty when none was set).
    std::u16string Text() const;
    /// Sets the text (up to 255 characters are kept) and shows the title.
    void SetText(std::u16string_view value);
    /// The same with UTF-8 text.
    void SetText(std::string_view utf8Value);

private:
    TXLSShapeLink FChart;
    int32_t FOwner; // 0 the chart, else xlCategory or xlValue
};

/// One axis of a chart: its scale, gridlines and title. A pie or doughnut
/// has no axes; its settings are kept but not shown.
class TXLSAxis {
public:
    /// Made by TXLSChart::Axes; not for direct use.
    TXLSAxis(TXLSShapeLink AChart, int32_t AType) : FChart(std::move(AChart)), FType(AType) {}

    /// The smallest value shown; 0 while it is automatic.
    double MinimumScale() const;
    /// Fixes the smallest value shown.
    void SetMinimumScale(double value);
    /// Whether the smallest value is chosen automatically (true until set).
    bool MinimumScaleIsAuto() const;
    /// Makes the smallest value automatic again (true) or fixes it at its
    /// current value (false).
    void SetMinimumScaleIsAuto(bool value);
    /// The largest value shown; 0 while it is automatic.
    double MaximumScale() const;
    /// Fixes the largest value shown.
    void SetMaximumScale(double value);
    /// Whether the largest value is chosen automatically (true until set).
    bool MaximumScaleIsAuto() const;
    /// Makes the largest value automatic again, or fixes it.
    void SetMaximumScaleIsAuto(bool value);
    /// The distance of the major tick marks; 0 while it is automatic.
    double MajorUnit() const;
    /// Fixes the distance of the major tick marks; values not above 0 are
    /// ignored.
    void SetMajorUnit(double value);
    /// Whether the major unit is chosen automatically (true until set).
    bool MajorUnitIsAuto() const;
    /// Makes the major unit automatic again, or fixes it.
    void SetMajorUnitIsAuto(bool value);
    /// xlScaleLinear or xlScaleLogarithmic.
    int32_t ScaleType() const;
    /// Takes xlScaleLinear or xlScaleLogarithmic; other values are ignored.
    void SetScaleType(int32_t value);
    /// Whether major gridlines are drawn (by default on the value axis only).
    bool HasMajorGridlines() const;
    /// Draws or removes the major gridlines.
    void SetHasMajorGridlines(bool value);
    /// Whether the axis shows a title.
    bool HasTitle() const;
    /// Shows or hides the axis title.
    void SetHasTitle(bool value);
    /// The axis title.
    TXLSChartTitle AxisTitle() const { return TXLSChartTitle(FChart, FType); }

private:
    TXLSShapeLink FChart;
    int32_t FType;
};

/// The legend of a chart.
class TXLSLegend {
public:
    /// Made by TXLSChart::Legend; not for direct use.
    explicit TXLSLegend(TXLSShapeLink AChart) : FChart(std::move(AChart)) {}

    /// One of the xlLegendPosition constants (xlLegendPositionRight until
    /// set).
    int32_t Position() const;
    /// Takes one of the xlLegendPosition constants; other values are ignored.
    void SetPosition(int32_t value);

private:
    TXLSShapeLink FChart;
};

/// How one series is drawn: its colour and, for lines, the line's style and
/// width.
class TXLSSeriesFormat {
public:
    /// Made by TXLSSeries::Format; not for direct use.
    TXLSSeriesFormat(TXLSShapeLink AChart, int32_t AIndex)
        : FChart(std::move(AChart)), FIndex(AIndex)
    {
    }

    /// The series colour (0x00BBGGRR); -1 while it is automatic.
    int64_t Color() const;
    /// Gives the series' bars, areas, slices and line this RGB colour (the
    /// top 8 bits are dropped).
    void SetColor(uint32_t value);
    /// Makes the colour automatic again.
    void ClearColor();
    /// One of the line style constants (xlContinuous until set).
    int32_t LineStyle() const;
    /// Takes xlContinuous, xlDash, xlDot, xlDashDot, xlDashDotDot or
    /// xlLineStyleNone; other values are ignored.
    void SetLineStyle(int32_t value);
    /// One of xlHairline, xlThin, xlMedium, xlThick (xlThin until set).
    int32_t Weight() const;
    /// Takes xlHairline, xlThin, xlMedium or xlThick; other values are
    /// ignored.
    void SetWeight(int32_t value);

private:
    TXLSShapeLink FChart;
    int32_t FIndex;
};

/// One series of a chart, known by its 1-based position.
class TXLSSeries {
public:
    /// Made by TXLSSeriesCollection; not for direct use.
    TXLSSeries(TXLSShapeLink AChart, int32_t AIndex) : FChart(std::move(AChart)), FIndex(AIndex) {}

    /// The 1-based position of the series in its chart.
    int32_t Index() const { return FIndex; }
    /// Takes the values from a reference ("=Sheet1!$B$2:$B$5"; a reference
    /// without a sheet name is to the chart's own sheet). Answers 1, or -1,
    /// keeping the values as they were, when the text is not a reference to
    /// cells (a formula, a name, a misspelt sheet).
    [[nodiscard]] int32_t SetValues(std::u16string_view reference);
    /// The same with a UTF-8 reference.
    [[nodiscard]] int32_t SetValues(std::string_view utf8Reference);
    /// Takes literal values instead of a reference (at most 65535 are kept).
    void SetValues(const std::vector<double>& values);
    /// Takes the categories (on scatter charts the X values) from a
    /// reference; answers as SetValues.
    [[nodiscard]] int32_t SetXValues(std::u16string_view reference);
    /// The same with a UTF-8 reference.
    [[nodiscard]] int32_t SetXValues(std::string_view utf8Reference);
    /// Takes literal X values (numbers) instead of a reference.
    void SetXValues(const std::vector<double>& values);
    /// The series name as a literal text, empty when it is a reference or
    /// unset.
    std::u16string Name() const;
    /// Names the series: a text starting with "=" is a reference to the cell
    /// holding the name, anything else the name itself (up to 255
    /// characters are kept). Answers 1, or -1 for a reference that does not
    /// compile, keeping the old name.
    [[nodiscard]] int32_t SetName(std::u16string_view name);
    /// The same with a UTF-8 text.
    [[nodiscard]] int32_t SetName(std::string_view utf8Name);
    /// Whether the points are labelled with their values.
    bool HasDataLabels() const;
    /// Labels the points with their values, or removes the labels.
    void SetHasDataLabels(bool value);
    /// The series' colour and line.
    TXLSSeriesFormat Format() const { return TXLSSeriesFormat(FChart, FIndex); }

private:
    TXLSShapeLink FChart;
    int32_t FIndex;
};

/// The series of a chart, in the order they were added.
class TXLSSeriesCollection {
public:
    /// Made by TXLSChart::SeriesCollection; not for direct use.
    explicit TXLSSeriesCollection(TXLSShapeLink AChart) : FChart(std::move(AChart)) {}

    /// Adds a series without data and answers it.
    TXLSSeries NewSeries();
    /// The number of series.
    int32_t Count() const;
    /// The series at a 1-based position; raises EXLSError ("Invalid series
    /// index") outside 1..Count.
    TXLSSeries Item(int32_t index) const;

private:
    TXLSShapeLink FChart;
};

/// The chart of a chart object.
class TXLSChart {
public:
    /// Made by TXLSChartObject::Chart; not for direct use.
    explicit TXLSChart(TXLSShapeLink AChart) : FChart(std::move(AChart)) {}

    /// The chart type constant (xlColumnClustered until set).
    int32_t ChartType() const;
    /// Takes one of the chart type constants; answers 1, or -1, changing
    /// nothing, for any other value.
    [[nodiscard]] int32_t SetChartType(int32_t value);
    /// The chart's series.
    TXLSSeriesCollection SeriesCollection() const { return TXLSSeriesCollection(FChart); }
    /// Whether the chart shows its title.
    bool HasTitle() const;
    /// Shows or hides the title.
    void SetHasTitle(bool value);
    /// The chart title.
    TXLSChartTitle ChartTitle() const { return TXLSChartTitle(FChart, 0); }
    /// An axis, xlCategory or xlValue; raises EXLSError ("Invalid axis
    /// type") for other values.
    TXLSAxis Axes(int32_t type) const;
    /// Whether the chart shows a legend (true until set).
    bool HasLegend() const;
    /// Shows or hides the legend.
    void SetHasLegend(bool value);
    /// The legend.
    TXLSLegend Legend() const { return TXLSLegend(FChart); }
    /// The fill colour of the chart area (0x00BBGGRR); -1 while automatic.
    int64_t ChartAreaColor() const;
    /// Fills the chart area with an RGB colour.
    void SetChartAreaColor(uint32_t value);
    /// The fill colour of the plot area; -1 while automatic.
    int64_t PlotAreaColor() const;
    /// Fills the plot area with an RGB colour.
    void SetPlotAreaColor(uint32_t value);

private:
    TXLSShapeLink FChart;
};

/// A handle on an embedded chart: the shape (size, visibility, deletion)
/// and its chart.
class TXLSChartObject : public TXLSShape {
public:
    /// Made by TXLSChartObjects; not for direct use.
    explicit TXLSChartObject(TXLSShapeLink AShape) : TXLSShape(std::move(AShape)) {}

    /// The chart the object shows.
    TXLSChart Chart() const { return TXLSChart(FShape); }
};

/// The embedded charts of one sheet, in the order they were added.
class TXLSChartObjects {
public:
    /// Made by the sheet; not for direct use.
    TXLSChartObjects(TMsoDrawing& ADrawing, const TChartHost& AHost);
    TXLSChartObjects(const TXLSChartObjects&) = delete;
    TXLSChartObjects& operator=(const TXLSChartObjects&) = delete;
    ~TXLSChartObjects();

    /// Adds an empty clustered column chart whose top-left corner lies left
    /// points from the sheet's left edge and top points from its top, of the
    /// given size in points (negative values count as 0; a size of 0 is
    /// made 1 point).
    std::shared_ptr<TXLSChartObject> Add(double left, double top, double width, double height);
    /// Adds an empty chart with its top-left corner at the start of a cell
    /// (0-based row and column, clamped to the sheet).
    std::shared_ptr<TXLSChartObject> AddAt(int32_t row, int32_t col, double width, double height);
    /// The number of charts still on the sheet.
    int32_t Count() const;
    /// The chart at a 1-based position; nullptr outside 1..Count.
    std::shared_ptr<TXLSChartObject> Item(int32_t index) const;
    /// Removes every chart of the sheet.
    void Delete();
    /// Adds an empty chart with its top-left corner at a cell (0-based) and
    /// an offset in it (1/256 of the row's height, 1/1024 of the column's
    /// width), of the given size in points; reading a file places its charts
    /// this way.
    std::shared_ptr<TXLSChartObject> Place(uint16_t row, uint16_t rowOffset, uint16_t col,
                                           uint16_t colOffset, double width, double height);

private:
    void Prune() const;

    TMsoDrawing& FDrawing;
    std::unique_ptr<TChartHost> FHost;
    mutable std::vector<std::shared_ptr<TXLSChartObject>> FList;
};

} // namespace vandrilo
