#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vandrilo {

// Texts as the FONT, FORMAT and STYLE records carry them.

// The longest name or format text these records hold: their BIFF5 length
// fields are one byte, and the spreadsheet programs reject longer ones in
// BIFF8 too.
inline constexpr std::size_t kMaxRecordText = 255;

// The first maxUnits UTF-16 code units of text, one less when the cut
// would split a surrogate pair.
std::u16string_view CutText(std::u16string_view text, std::size_t maxUnits = kMaxRecordText);

// The text a record writes: cut as CutText does, each NUL and unpaired
// surrogate replaced by U+FFFD (see ReadableText).
std::u16string RecordText(std::u16string_view text, std::size_t maxUnits = kMaxRecordText);

} // namespace vandrilo
