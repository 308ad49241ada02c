#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vandrilo {

// The last row and column index of a sheet (0-based), the same for BIFF5 and
// BIFF8.
inline constexpr int32_t kMaxRow = 65535;
inline constexpr int32_t kMaxCol = 255;

// Reads an A1 cell reference ("B2", "iv65536") into 0-based row and column.
// One or two column letters (any case) and a row number 1..65536; "$" signs
// are not accepted. Answers false, leaving row and col untouched, for
// anything else.
bool ReadA1(std::u16string_view text, int32_t& row, int32_t& col);

// The column letters of a 0-based column: 0 is "A", 26 is "AA", 255 "IV".
std::u16string ColumnLetters(int32_t col);

// The A1 text of a 0-based cell: (1, 1) is "B2".
std::u16string WriteA1(int32_t row, int32_t col);

} // namespace vandrilo
