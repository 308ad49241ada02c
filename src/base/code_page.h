#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vandrilo {

// The 8-bit Windows code pages a BIFF5 file can declare in its CODEPAGE
// record and write its texts in: 874 (Thai) and 1250 to 1258.
inline constexpr uint16_t kDefaultCodePage = 1252;

bool IsWindowsCodePage(uint16_t codePage);

// text in codePage (1252 for a code page outside IsWindowsCodePage), one
// byte per UTF-16 unit so that sizes computed from the wide text hold for
// the 8-bit one: characters the code page lacks, surrogates and NUL become
// '?'. At most maxBytes bytes.
std::string ToCodePage(std::u16string_view text, std::size_t maxBytes, uint16_t codePage);
// The reverse: 8-bit text in codePage as UTF-16; the bytes the code page
// leaves undefined keep their value.
std::u16string FromCodePage(std::string_view bytes, uint16_t codePage);

} // namespace vandrilo
