#include "formats/record_text.h"


namespace vandrilo {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

std::u16string_view CutText(std::u16string_view text, std::size_t maxUnits)
{
    if (text.size() <= maxUnits) return text;
    if (maxUnits > 0 && IsHighSurrogate(text[maxUnits - 1]) && IsLowSurrogate(text[maxUnits])) --maxUnits;
    return text.substr(0, maxUnits);
}

} // namespace vandrilo
