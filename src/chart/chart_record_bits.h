#pragma once

#include <cstddef>
#include <cstdint>

// The option bits and codes of the chart substream's records, named once
// for the chart writer and the chart reader.
namespace vandrilo::chart_bits {

// Palette indexes the format records use for "the chart's own colour":
// the window text colour for lines and texts, the window background for
// fills.
inline constexpr uint16_t icvChartForeground = 0x004D;
inline constexpr uint16_t icvChartBackground = 0x004E;
inline constexpr uint16_t icvBlack = 0x0008;

// LineFormat flags: automatic format, axis line shown.
inline constexpr uint16_t lineAuto = 0x0001;
inline constexpr uint16_t lineAxisOn = 0x0004;
// AreaFormat: automatic format; fill pattern solid.
inline constexpr uint16_t areaAuto = 0x0001;
inline constexpr uint16_t flsSolid = 0x0001;
// Frame: automatic size and position.
inline constexpr uint16_t frameAuto = 0x0003;
// ShtProps: only visible cells are plotted.
inline constexpr uint16_t shtPlotVisOnly = 0x0002;
// Text flags: automatic colour, value shown, generated text, automatic
// background.
inline constexpr uint16_t textAutoColor = 0x0001;
inline constexpr uint16_t textShowValue = 0x0004;
inline constexpr uint16_t textAutoText = 0x0010;
inline constexpr uint16_t textGenerated = 0x0020;
inline constexpr uint16_t textAutoMode = 0x0080;
inline constexpr uint8_t textCenter = 2;
inline constexpr uint16_t bkgTransparent = 1;
// Pos modes: relative to the parent element, relative to the chart.
inline constexpr uint16_t mdParent = 2;
inline constexpr uint16_t mdChart = 5;
// Legend flags: automatic position on both axes; entries stacked.
inline constexpr uint16_t legendAuto = 0x000D;
inline constexpr uint16_t legendVertical = 0x0010;
inline constexpr uint8_t legendSpacingMedium = 1;
// ObjectLink targets.
inline constexpr uint16_t linkTitle = 1;
inline constexpr uint16_t linkValueAxis = 2;
inline constexpr uint16_t linkCategoryAxis = 3;
inline constexpr uint16_t linkSeries = 4;
inline constexpr uint16_t allPoints = 0xFFFF;
// Axis types.
inline constexpr uint16_t axisCategory = 0;
inline constexpr uint16_t axisValue = 1;
inline constexpr uint16_t axisLineMain = 0;
inline constexpr uint16_t axisLineMajorGrid = 1;
// Tick marks outside, labels next to the axis; automatic colour, mode and
// rotation.
inline constexpr uint8_t tickOutside = 2;
inline constexpr uint8_t labelNextToAxis = 3;
inline constexpr uint16_t tickAutoFlags = 0x0023;
// AxcExt: every date axis setting automatic.
inline constexpr uint16_t axcAllAuto = 0x00EF;
// ValueRange automatic bits and the logarithmic scale.
inline constexpr uint16_t rangeAutoMin = 0x0001;
inline constexpr uint16_t rangeAutoMax = 0x0002;
inline constexpr uint16_t rangeAutoMajor = 0x0004;
inline constexpr uint16_t rangeAutoMinor = 0x0008;
inline constexpr uint16_t rangeAutoCross = 0x0010;
inline constexpr uint16_t rangeLog = 0x0020;
// Bar flags: bars instead of columns, stacked, stacked to 100 %.
inline constexpr uint16_t barTranspose = 0x0001;
inline constexpr uint16_t barStacked = 0x0002;
inline constexpr uint16_t bar100 = 0x0004;
// Line and Area flags: stacked, stacked to 100 %.
inline constexpr uint16_t lineStacked = 0x0001;
inline constexpr uint16_t line100 = 0x0002;
// Pie: leader lines; the doughnut's hole in percent.
inline constexpr uint16_t pieLeaderLines = 0x0002;
inline constexpr uint16_t doughnutHole = 50;
// ChartFormat: a colour of its own for every point (pies).
inline constexpr uint16_t chartVaried = 0x0001;
// MarkerFormat: automatic marker; no marker.
inline constexpr uint16_t markerAuto = 0x0001;
inline constexpr uint16_t markerNone = 0;
// BRAI: what a series part is and where its data comes from.
inline constexpr uint8_t braiName = 0;
inline constexpr uint8_t braiValues = 1;
inline constexpr uint8_t braiCategories = 2;
inline constexpr uint8_t braiBubbles = 3;
inline constexpr uint8_t rtLiteral = 1;
inline constexpr uint8_t rtReference = 2;
// Series data types: numbers, texts.
inline constexpr uint16_t sdtNumeric = 1;
inline constexpr uint16_t sdtText = 3;
// SETUP: no printer settings are given; PrintSize: the chart's own size.
inline constexpr uint16_t setupNoPls = 0x0044;
inline constexpr uint16_t printCustomSize = 3;
// A ShortXLUnicodeString holds at most 255 characters.
inline constexpr size_t maxShortText = 255;

} // namespace vandrilo::chart_bits
