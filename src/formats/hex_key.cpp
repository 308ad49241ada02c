#include "formats/hex_key.h"

namespace vandrilo {

uint32_t ReadKeyField(std::u16string_view key, TKeyField field)
{
    uint32_t value = 0;
    for (std::size_t i = field.Pos - 1; i < field.Pos - 1 + field.Width; ++i) {
        const char16_t c = i < key.size() ? key[i] : u'0';
        uint32_t digit = 0;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        value = value << 4 | digit;
    }
    return value;
}

void WriteKeyField(std::u16string& key, TKeyField field, uint32_t value)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    const std::size_t end = field.Pos - 1 + field.Width;
    if (key.size() < end) key.resize(end, u'0');
    for (std::size_t i = end; i-- > field.Pos - 1;) {
        key[i] = kDigits[value & 0xF];
        value >>= 4;
    }
}

} // namespace vandrilo
