#pragma once

// Constants of cell formats shared by the object model and the format
// tables: border sides, line styles and weights, special colour indexes.

#include <cstdint>

namespace vandrilo {

/// Border masks naming the sides a border reader or setter works on.
inline constexpr int32_t xlBorderMaskLeft = 0x01;
inline constexpr int32_t xlBorderMaskRight = 0x02;
inline constexpr int32_t xlBorderMaskTop = 0x04;
inline constexpr int32_t xlBorderMaskBottom = 0x08;
inline constexpr int32_t xlBorderMaskDiagonalDown = 0x10; ///< from top-left to bottom-right
inline constexpr int32_t xlBorderMaskDiagonalUp = 0x20;   ///< from bottom-left to top-right

/// Line styles and weights as the object model numbers them; the key keeps
/// the file's line-style codes, which combine both.
enum TXlLineStyle : int32_t {
    xlContinuous = 1,
    xlDash = -4115,
    xlDot = -4118,
    xlDouble = -4119,
    xlDashDot = 4,
    xlDashDotDot = 5,
    xlSlantDashDot = 13,
    xlLineStyleNone = -4142,
};
enum TXlBorderWeight : int32_t {
    xlHairline = 1,
    xlThin = 2,
    xlMedium = -4138,
    xlThick = 4,
};
/// Colour indexes of the object model besides the workbook colours 1-56.
inline constexpr int32_t xlColorIndexNone = -4142;
inline constexpr int32_t xlColorIndexAutomatic = -4105;

} // namespace vandrilo
