#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vandrilo {

// All text in the object model is UTF-16. These convert at the public edges
// where callers naturally hold UTF-8. Invalid UTF-8 bytes become U+FFFD;
// unpaired surrogates become U+FFFD on the way out.
std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);

// Text in the 8-bit code page that BIFF5 files use for names and labels
// (Windows-1252); characters it lacks become '?'. At most maxBytes bytes.
std::string ToSystemCodePage(std::u16string_view text, size_t maxBytes);
// The reverse: 8-bit text in that code page as UTF-16 (the bytes it leaves
// undefined keep their value).
std::u16string FromSystemCodePage(std::string_view bytes);

// Decimal text of an unsigned 32-bit number as a wide string.
std::u16string UIntToWide(uint32_t value);

} // namespace vandrilo
