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

// DV: the option bits of a data validation beside its type (bits 0-3),
// error style (4-6) and operator (20-23).
namespace dv {
inline constexpr uint32_t StrLookup = 0x00000080;     // formula1 is a literal list
inline constexpr uint32_t AllowBlank = 0x00000100;    // blank cells pass
inline constexpr uint32_t SuppressCombo = 0x00000200; // no in-cell drop-down
inline constexpr uint32_t ShowInputMsg = 0x00040000;
inline constexpr uint32_t ShowErrorMsg = 0x00080000;
inline constexpr int ErrStyleShift = 4;
inline constexpr int OperatorShift = 20;
} // namespace dv

// DXFN (the format of a CF rule): "Ninch" bits say a property is left as
// the cell has it; the block bits announce the blocks that follow.
namespace dxfn {
inline constexpr uint32_t AllNinch = 0x003FFFFF;    // every property left alone
inline constexpr uint32_t GlLeftNinch = 0x00000400; // then right, top, bottom
inline constexpr uint32_t FlsNinch = 0x00010000;    // fill pattern
inline constexpr uint32_t IcvFNinch = 0x00020000;   // pattern colour
inline constexpr uint32_t IcvBNinch = 0x00040000;   // fill colour
inline constexpr uint32_t AtrFnt = 0x04000000;      // a font block follows
inline constexpr uint32_t AtrBdr = 0x10000000;      // a border block follows
inline constexpr uint32_t AtrPat = 0x20000000;      // a fill block follows
inline constexpr uint32_t AtrNum = 0x02000000;
inline constexpr uint32_t AtrAlc = 0x08000000;
inline constexpr uint32_t AtrProt = 0x40000000;
// The font block's style and its "left alone" bits.
inline constexpr uint32_t FtsItalic = 0x00000002;
inline constexpr uint32_t FtsStrikeout = 0x00000080;
} // namespace dxfn

} // namespace vandrilo::opt
