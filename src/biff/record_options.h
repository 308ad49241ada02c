#pragma once

// Option bits of the records whose flags the writers combine, by the names
// the file format gives them.

#include <cstdint>

namespace vandrilo::opt {

// WINDOW1: the workbook window.
namespace window1 {
inline constexpr uint16_t DspHScroll = 0x0008;   // horizontal scroll bar
inline constexpr uint16_t DspVScroll = 0x0010;   // vertical scroll bar
inline constexpr uint16_t BotAdornment = 0x0020; // sheet tabs
} // namespace window1

// FONT: the style bits of its options word.
namespace font {
inline constexpr uint16_t Italic = 0x0002;
inline constexpr uint16_t StrikeOut = 0x0008;
inline constexpr uint16_t Outline = 0x0010;
inline constexpr uint16_t Shadow = 0x0020;
} // namespace font

// STYLE: marks a built-in style beside its XF index.
namespace style {
inline constexpr uint16_t BuiltIn = 0x8000;
} // namespace style

// WINDOW2: how a sheet's window shows it.
namespace window2 {
inline constexpr uint16_t DspGrid = 0x0002;     // gridlines
inline constexpr uint16_t DspRwCol = 0x0004;    // row and column headings
inline constexpr uint16_t Frozen = 0x0008;      // panes frozen
inline constexpr uint16_t DspZeros = 0x0010;    // zero values shown
inline constexpr uint16_t DefaultHdr = 0x0020;  // automatic gridline colour
inline constexpr uint16_t RightToLeft = 0x0040; // columns from right to left
inline constexpr uint16_t DspGuts = 0x0080;     // outline symbols
inline constexpr uint16_t Selected = 0x0200;    // sheet tab selected
inline constexpr uint16_t Paged = 0x0400;       // sheet shown in the window
} // namespace window2

// WSBOOL: sheet options.
namespace wsbool {
inline constexpr uint16_t ShowAutoBreaks = 0x0001; // automatic page breaks shown
inline constexpr uint16_t RowSumsBelow = 0x0040;   // outline summary rows below their details
inline constexpr uint16_t ColSumsRight = 0x0080;   // summary columns right of their details
inline constexpr uint16_t FitToPage = 0x0100;      // print scaled to a number of pages
inline constexpr uint16_t DspGutsRow = 0x0400;     // row outline symbols shown
} // namespace wsbool

// ROW: the bits of its options word (the outline level takes bits 0-2).
namespace row {
inline constexpr uint16_t OutLevelMask = 0x0007;
inline constexpr uint16_t Collapsed = 0x0010;
inline constexpr uint16_t DyZero = 0x0020;     // hidden
inline constexpr uint16_t Unsynced = 0x0040;   // height set by hand
inline constexpr uint16_t GhostDirty = 0x0080; // the row has a format of its own
inline constexpr uint16_t Reserved = 0x0100;   // always set
} // namespace row

} // namespace vandrilo::opt
