#pragma once

#include <array>
#include <cstdint>

namespace vandrilo {

/// The workbook colour palette: 64 entries of (red, green, blue, 0). Entries
/// 0-7 are the fixed colours, 8-63 the 56 workbook colours that PALETTE
/// writes and that colour indexes 1-56 name.
using TPalette = std::array<std::array<uint8_t, 4>, 64>;

/// The palette a new workbook starts with.
const TPalette& DefaultPalette();

/// The colour of a colour index as 0x00BBGGRR: index 0 is entry 0, 1..56 are
/// entries 8..63, 57 is 0; the system colour indexes 0x..EFF0 / 0x..EFF7
/// (window text) and 80 (tooltip background) give fixed system colours;
/// any other index gives 0.
uint32_t PaletteColor(const TPalette& palette, int32_t index);

/// The colour index 1..56 nearest to a 0x00BBGGRR colour (sum of the
/// channel differences, the lower index on ties).
int32_t NearestColorIndex(const TPalette& palette, uint32_t color);

} // namespace vandrilo
