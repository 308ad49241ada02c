#pragma once

// Constants of cell formats shared by the object model and the format
// tables: border sides, line styles and weights, special colour indexes.

#include <cstdint>

namespace vandrilo {

/// Border masks naming the sides a border reader or setter works on.
inline constexpr int32_t xlBorderMaskLeft = 0x01;
inline constexpr int32_t xlBorderMaskRight = 0x02;  ///< The right edge.
inline constexpr int32_t xlBorderMaskTop = 0x04;    ///< The top edge.
inline constexpr int32_t xlBorderMaskBottom = 0x08; ///< The bottom edge.
inline constexpr int32_t xlBorderMaskDiagonalDown = 0x10; ///< from top-left to bottom-right
inline constexpr int32_t xlBorderMaskDiagonalUp = 0x20;   ///< from bottom-left to top-right

/// Line styles and weights as the object model numbers them; the key keeps
/// the file's line-style codes, which combine both.
enum TXlLineStyle : int32_t {
    xlContinuous = 1,        ///< A solid line.
    xlDash = -4115,          ///< A dashed line.
    xlDot = -4118,           ///< A dotted line.
    xlDouble = -4119,        ///< A double line.
    xlDashDot = 4,           ///< Dash and dot.
    xlDashDotDot = 5,        ///< Dash and two dots.
    xlSlantDashDot = 13,     ///< Slanted dash and dot.
    xlLineStyleNone = -4142, ///< No line.
};
/// Border line weights as the object model numbers them.
enum TXlBorderWeight : int32_t {
    xlHairline = 1,   ///< The thinnest line.
    xlThin = 2,       ///< A thin line.
    xlMedium = -4138, ///< A medium line.
    xlThick = 4,      ///< A thick line.
};
/// Colour indexes of the object model besides the workbook colours 1-56.
inline constexpr int32_t xlColorIndexNone = -4142;
inline constexpr int32_t xlColorIndexAutomatic = -4105; ///< The automatic colour.

} // namespace vandrilo
