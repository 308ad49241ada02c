#include "formats/full_format.h"

#include "formats/format_list.h"

#include <charconv>

namespace vandrilo {

using namespace xfkey;

namespace {

// The text form: the resolved XF key (its font and number-format fields
// unused), the font key's length in four hex digits and the font key, then
// 'I' and a built-in number-format index in decimal or 'T' and a format
// text.
constexpr TKeyField kFontKeyLength{kLength + 1, 4};
constexpr std::size_t kFontKeyStart = kLength + 4;
constexpr std::size_t kFontKeyFixed = 21; // the font key's fields before the name
constexpr char16_t kBuiltinFormat = u'I';
constexpr char16_t kFormatText = u'T';
// Number formats below this are built in and numbered alike everywhere.
constexpr int32_t kPortableFormats = 50;

bool IsHexText(std::u16string_view text)
{
    for (const char16_t c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
    }
    return true;
}

// A decimal index below kPortableFormats, or -1.
int32_t ReadBuiltinFormat(std::u16string_view text)
{
    if (text.empty() || text.size() > 2) return -1;
    int32_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value < kPortableFormats ? value : -1;
}

} // namespace

std::u16string GetFullFormat(const TlxFormatList& formats, int32_t index)
{
    const int32_t xf = index == 0 ? TlxFormatList::kDefaultCellXF : index;
    std::u16string text(kLength, u'0');
    WriteKeyField(text, kProtection, static_cast<uint32_t>(formats.GetProtection(xf)));
    WriteKeyField(text, kParent, ReadKeyField(formats.GetKey(xf), kParent));
    const TXFAlignment alignment = formats.GetAlignment(xf);
    WriteKeyField(text, kAlignment, alignment.Alignment);
    WriteKeyField(text, kRotation, alignment.Rotation);
    WriteKeyField(text, kIndent, alignment.Indent);
    const TXFBorders borders = formats.GetBorders(xf);
    WriteKeyField(text, kBorder1, borders.Word1);
    WriteKeyField(text, kBorder2, borders.Word2);
    const TXFInterior interior = formats.GetInterior(xf);
    WriteKeyField(text, kFillPattern, interior.Pattern);
    WriteKeyField(text, kFillColors, interior.Colors);
    WriteKeyField(text, kUsed, kUsedNumFormat | kUsedFont | kUsedAlignment | kUsedBorder | kUsedInterior |
                                   kUsedProtection);

    const std::u16string& fontKey = formats.Fonts().GetKey(formats.GetFontIndex(xf));
    WriteKeyField(text, kFontKeyLength, static_cast<uint32_t>(fontKey.size()));
    text += fontKey;

    const int32_t numFormat = formats.GetNumFormatIndex(xf);
    if (numFormat < kPortableFormats) {
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, numFormat).ptr;
        text += kBuiltinFormat;
        text.append(digits, end);
    } else {
        text += kFormatText;
        text += formats.Formats().GetItem(numFormat);
    }
    return text;
}

int32_t SetFullFormat(TlxFormatList& formats, std::u16string_view text)
{
    if (text.size() < kFontKeyStart || !IsHexText(text.substr(0, kFontKeyStart))) return -1;
    const std::size_t fontKeyLength = ReadKeyField(text, kFontKeyLength);
    if (fontKeyLength < kFontKeyFixed || text.size() <= kFontKeyStart + fontKeyLength) return -1;
    const std::u16string_view fontKey = text.substr(kFontKeyStart, fontKeyLength);
    if (!IsHexText(fontKey.substr(0, kFontKeyFixed))) return -1;

    const char16_t kind = text[kFontKeyStart + fontKeyLength];
    const std::u16string_view format = text.substr(kFontKeyStart + fontKeyLength + 1);
    int32_t numFormat;
    if (kind == kBuiltinFormat) numFormat = ReadBuiltinFormat(format);
    else if (kind == kFormatText) numFormat = formats.Formats().AddValue(format);
    else return -1;
    if (numFormat < 0) return -1;

    // The default font is font 0 in every workbook; asking the font table for
    // its key would append a copy of it.
    TXLSFontList& fonts = formats.Fonts();
    const int32_t font = fontKey == fonts.GetKey(0) ? 0 : fonts.SetKey(0, fontKey);

    std::u16string key(text.substr(0, kLength));
    WriteKeyField(key, kFont, static_cast<uint32_t>(font));
    WriteKeyField(key, kNumFormat, static_cast<uint32_t>(numFormat));
    // Only the built-in styles are the same in every workbook; a format of
    // any other style (or of a style itself) becomes one of the Normal style.
    const auto parent = static_cast<int32_t>(ReadKeyField(key, kParent));
    if (parent >= formats.DefaultCount() || parent == TlxFormatList::kDefaultCellXF) WriteKeyField(key, kParent, 0);

    const int32_t xf = formats.SetKey(0, key);
    formats.ReplaceIndex(xf, 0); // found or added, not yet used by anyone
    return xf;
}

} // namespace vandrilo
