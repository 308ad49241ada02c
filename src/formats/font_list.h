#pragma once

#include "base/code_page.h"
#include "containers/xls_key_list.h"
#include "formats/hex_key.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vandrilo {

class TXLSBlob;

// The workbook's fonts, one entry per distinct font, each spelled out as a
// text key: 21 fixed characters of upper-case hex fields, then the name.
//
//   1-4 height in twips      5-8 colour index (7FFF automatic)
//   9 bold  10 italic  11 strikethrough  12 outline  13 shadow   (1 or 0)
//   14-15 underline type     16 subscript  17 superscript        (1 or 0)
//   18-19 family             20-21 character set                 22- name
//
// Font indices are zero-based; fonts 0-3 are the built-in defaults, always
// written. Setters never edit a font: they answer the index of the font
// with the one attribute changed, found or appended (SetKey).
class TXLSFontList : public TXLSKeyList {
public:
    // Arial, 10 points, automatic colour, no style flags.
    static constexpr std::u16string_view kDefaultFontKey = u"00C87FFF0000000000000Arial";
    // The colour index reported and accepted for the automatic colour.
    static constexpr int32_t kColorAutomatic = -4105;

    TXLSFontList();

    // Readers; an index outside the table reads the default font.
    std::u16string GetName(int32_t index) const;
    double GetSize(int32_t index) const; // points
    int32_t GetColorIndex(int32_t index) const;
    bool GetBold(int32_t index) const;
    bool GetItalic(int32_t index) const;
    bool GetStrikethrough(int32_t index) const;
    bool GetOutLineFont(int32_t index) const;
    bool GetShadow(int32_t index) const;
    int32_t GetUnderLine(int32_t index) const;
    bool GetSubScript(int32_t index) const;
    bool GetSuperScript(int32_t index) const;
    int32_t GetFamily(int32_t index) const;
    int32_t GetCharSet(int32_t index) const;

    // Setters: the index of the font that is the font at index with one
    // attribute changed.
    int32_t SetName(int32_t index, std::u16string_view value);
    // Rounded to whole twips (halves to even), within 0..65535 twips.
    int32_t SetSize(int32_t index, double value);
    int32_t SetColorIndex(int32_t index, int32_t value);
    int32_t SetBold(int32_t index, bool value);
    int32_t SetItalic(int32_t index, bool value);
    int32_t SetStrikethrough(int32_t index, bool value);
    int32_t SetOutLineFont(int32_t index, bool value);
    int32_t SetShadow(int32_t index, bool value);
    int32_t SetUnderLine(int32_t index, int32_t value);
    int32_t SetSubScript(int32_t index, bool value);
    int32_t SetSuperScript(int32_t index, bool value);
    int32_t SetFamily(int32_t index, int32_t value);
    int32_t SetCharSet(int32_t index, int32_t value);

    // The font number the file uses: the file format reserves font 4, so
    // written fonts are numbered 0, 1, 2, 3, 5, 6, ...; 0 for a font that
    // is not written.
    int32_t GetSaveIndex(int32_t index) const override;

    // The FONT record of the index-th written font (a position in
    // RefferedList(), not a font index); fileFormat 1 gives the BIFF5 form,
    // anything else BIFF8, its name in codePage. nullptr outside the
    // written fonts.
    std::unique_ptr<TXLSBlob> GetFont(int32_t index, int32_t fileFormat,
                                      uint16_t codePage = kDefaultCodePage) const;

private:
    // The key of the font at index; the default key for an index outside
    // the table or a key too short to hold the fixed fields.
    std::u16string_view FontKey(int32_t index) const;
    bool ReadFlag(int32_t index, TKeyField field) const;
    int32_t ChangeField(int32_t index, TKeyField field, uint32_t value);
};

} // namespace vandrilo
