#include "formats/record_text.h"

#include "base/wide_string.h"

namespace vandrilo {

std::u16string_view CutText(std::u16string_view text, std::size_t maxUnits)
{
    return CutUtf16(text, maxUnits);
}

std::u16string RecordText(std::u16string_view text, std::size_t maxUnits)
{
    return ReadableText(CutText(text, maxUnits));
}

} // namespace vandrilo
