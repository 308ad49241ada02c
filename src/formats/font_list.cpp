#include "formats/font_list.h"

#include "base/code_page.h"
#include "biff/biff_record.h"
#include "biff/record_ids.h"
#include "biff/record_options.h"
#include "formats/hex_key.h"
#include "formats/record_text.h"

#include <cmath>

namespace vandrilo {

namespace {

constexpr std::size_t kFixedLength = 21;

constexpr TKeyField kHeight{1, 4};
constexpr TKeyField kColor{5, 4};
constexpr TKeyField kBold{9, 1};
constexpr TKeyField kItalic{10, 1};
constexpr TKeyField kStrikethrough{11, 1};
constexpr TKeyField kOutline{12, 1};
constexpr TKeyField kShadow{13, 1};
constexpr TKeyField kUnderline{14, 2};
constexpr TKeyField kSubScript{16, 1};
constexpr TKeyField kSuperScript{17, 1};
constexpr TKeyField kFamily{18, 2};
constexpr TKeyField kCharSet{20, 2};

constexpr uint32_t kColorAutomaticField = 0x7FFF;

// The key itself, or the default key when it is too short to hold the
// fixed fields.
std::u16string_view WellFormed(const std::u16string& key)
{
    return key.size() >= kFixedLength ? std::u16string_view(key) : TXLSFontList::kDefaultFontKey;
}

bool Flag(std::u16string_view key, TKeyField field) { return key[field.Pos - 1] == u'1'; }

} // namespace

TXLSFontList::TXLSFontList()
{
    SetStartIndex(0);
    SetDefaultCount(4);
    SetDefaultKey(std::u16string(kDefaultFontKey));
}

std::u16string_view TXLSFontList::FontKey(int32_t index) const { return WellFormed(GetKey(index)); }

bool TXLSFontList::ReadFlag(int32_t index, TKeyField field) const { return Flag(FontKey(index), field); }

int32_t TXLSFontList::ChangeField(int32_t index, TKeyField field, uint32_t value)
{
    std::u16string key(FontKey(index));
    WriteKeyField(key, field, value);
    return SetKey(index, key);
}

std::u16string TXLSFontList::GetName(int32_t index) const
{
    return std::u16string(FontKey(index).substr(kFixedLength));
}

double TXLSFontList::GetSize(int32_t index) const { return ReadKeyField(FontKey(index), kHeight) / 20.0; }

int32_t TXLSFontList::GetColorIndex(int32_t index) const
{
    const uint32_t color = ReadKeyField(FontKey(index), kColor);
    return color == kColorAutomaticField ? kColorAutomatic : static_cast<int32_t>(color);
}

bool TXLSFontList::GetBold(int32_t index) const { return ReadFlag(index, kBold); }
bool TXLSFontList::GetItalic(int32_t index) const { return ReadFlag(index, kItalic); }
bool TXLSFontList::GetStrikethrough(int32_t index) const { return ReadFlag(index, kStrikethrough); }
bool TXLSFontList::GetOutLineFont(int32_t index) const { return ReadFlag(index, kOutline); }
bool TXLSFontList::GetShadow(int32_t index) const { return ReadFlag(index, kShadow); }
bool TXLSFontList::GetSubScript(int32_t index) const { return ReadFlag(index, kSubScript); }
bool TXLSFontList::GetSuperScript(int32_t index) const { return ReadFlag(index, kSuperScript); }

int32_t TXLSFontList::GetUnderLine(int32_t index) const
{
    return static_cast<int32_t>(ReadKeyField(FontKey(index), kUnderline));
}

int32_t TXLSFontList::GetFamily(int32_t index) const
{
    return static_cast<int32_t>(ReadKeyField(FontKey(index), kFamily));
}

int32_t TXLSFontList::GetCharSet(int32_t index) const
{
    return static_cast<int32_t>(ReadKeyField(FontKey(index), kCharSet));
}

int32_t TXLSFontList::SetName(int32_t index, std::u16string_view value)
{
    std::u16string key(FontKey(index).substr(0, kFixedLength));
    key.append(value);
    return SetKey(index, key);
}

int32_t TXLSFontList::SetSize(int32_t index, double value)
{
    // nearbyint rounds halves to even; NaN and negatives give 0, and sizes
    // beyond the four hex digits the largest height rather than a wrapped one.
    const double twips = std::nearbyint(value * 20);
    const uint32_t height = twips >= 0 ? static_cast<uint32_t>(std::fmin(twips, 0xFFFF)) : 0;
    return ChangeField(index, kHeight, height);
}

int32_t TXLSFontList::SetColorIndex(int32_t index, int32_t value)
{
    const uint32_t color = value == kColorAutomatic ? kColorAutomaticField : static_cast<uint32_t>(value);
    return ChangeField(index, kColor, color);
}

int32_t TXLSFontList::SetBold(int32_t index, bool value) { return ChangeField(index, kBold, value); }
int32_t TXLSFontList::SetItalic(int32_t index, bool value) { return ChangeField(index, kItalic, value); }
int32_t TXLSFontList::SetStrikethrough(int32_t index, bool value)
{
    return ChangeField(index, kStrikethrough, value);
}
int32_t TXLSFontList::SetOutLineFont(int32_t index, bool value) { return ChangeField(index, kOutline, value); }
int32_t TXLSFontList::SetShadow(int32_t index, bool value) { return ChangeField(index, kShadow, value); }
int32_t TXLSFontList::SetSubScript(int32_t index, bool value) { return ChangeField(index, kSubScript, value); }
int32_t TXLSFontList::SetSuperScript(int32_t index, bool value)
{
    return ChangeField(index, kSuperScript, value);
}

int32_t TXLSFontList::SetUnderLine(int32_t index, int32_t value)
{
    return ChangeField(index, kUnderline, static_cast<uint32_t>(value));
}

int32_t TXLSFontList::SetFamily(int32_t index, int32_t value)
{
    return ChangeField(index, kFamily, static_cast<uint32_t>(value));
}

int32_t TXLSFontList::SetCharSet(int32_t index, int32_t value)
{
    return ChangeField(index, kCharSet, static_cast<uint32_t>(value));
}

int32_t TXLSFontList::GetSaveIndex(int32_t index) const
{
    const int32_t position = TXLSKeyList::GetSaveIndex(index);
    if (position == 0) return 0;
    return position <= 4 ? position - 1 : position;
}

std::unique_ptr<TXLSBlob> TXLSFontList::GetFont(int32_t index, int32_t fileFormat,
                                                uint16_t codePage) const
{
    const auto& written = RefferedList();
    if (index < 0 || static_cast<std::size_t>(index) >= written.size()) return nullptr;
    const std::u16string_view key = WellFormed(written[static_cast<std::size_t>(index)]->FKey);

    const bool biff5 = fileFormat == 1;
    const std::u16string name = RecordText(key.substr(kFixedLength));
    const std::string ansiName = biff5 ? ToCodePage(name, kMaxRecordText, codePage) : std::string();
    const std::size_t nameLength = biff5 ? ansiName.size() : name.size();
    const std::size_t nameBytes = biff5 ? ansiName.size() : 1 + 2 * name.size();

    auto record = NewRecord(rt::Font, static_cast<uint16_t>(15 + nameBytes));
    record->AddWord(static_cast<uint16_t>(ReadKeyField(key, kHeight)));
    // Bold is carried by the weight alone.
    using namespace opt::font;
    record->AddWord(static_cast<uint16_t>(
        (Flag(key, kItalic) ? Italic : 0) | (Flag(key, kStrikethrough) ? StrikeOut : 0) |
        (Flag(key, kOutline) ? Outline : 0) | (Flag(key, kShadow) ? Shadow : 0)));
    const uint32_t color = ReadKeyField(key, kColor);
    record->AddWord(static_cast<uint16_t>(color == 0 ? kColorAutomaticField : color));
    record->AddWord(Flag(key, kBold) ? 700 : 400);
    // A font can be marked both superscript and subscript, which the file
    // cannot express (only 0, 1 and 2 are valid); superscript wins then.
    record->AddWord(Flag(key, kSuperScript) ? 1 : Flag(key, kSubScript) ? 2 : 0);
    record->AddByte(static_cast<uint8_t>(ReadKeyField(key, kUnderline)));
    record->AddByte(static_cast<uint8_t>(ReadKeyField(key, kFamily)));
    record->AddByte(static_cast<uint8_t>(ReadKeyField(key, kCharSet)));
    record->AddByte(0);
    record->AddByte(static_cast<uint8_t>(nameLength));
    if (biff5) {
        record->AddString(ansiName);
    } else {
        record->AddByte(1); // uncompressed UTF-16
        record->AddWideString(name);
    }
    return record;
}

} // namespace vandrilo
