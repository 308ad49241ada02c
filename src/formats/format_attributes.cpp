/*
 * Reads and changes single cell-format attributes (font, number format, protection, alignment,
 * borders, interior) in a TlxFormatList, where a format is known by its index. A getter fetches
 * the packed group or the font index for that format and unpacks one field. A setter converts the
 * Variant, takes a copy of the group, changes the field together with whatever depends on it, and
 * hands the copy back to the list; its result is a format index, which the caller has to go on
 * with. The Change* helpers hold that read-modify-store path, so the setters supply only the bit
 * work. Border line codes combine style and weight, and the four conversion functions split and
 * rejoin them.
 */
#include "formats/format_attributes.h"

#include <vandrilo/variant.h>
#include "formats/format_list.h"

namespace vandrilo {

namespace {

// The alignment byte: bits 0-2 horizontal, bit 3 wrap, bits 4-6 vertical,
// bit 7 carried. The indent byte: bits 0-3 level, bit 4 shrink to fit, bits
// 6-7 reading order.
constexpr uint8_t kHorizontal = 0x07;
constexpr uint8_t kWrap = 0x08;
constexpr uint8_t kVertical = 0x70;
constexpr int kVerticalShift = 4;
constexpr uint8_t kIndentLevel = 0x0F;
constexpr uint8_t kShrinkToFit = 0x10;
constexpr uint8_t kReadingOrder = 0xC0;
constexpr int kReadingOrderShift = 6;
// The two horizontal codes under which an indent level is kept; SetHorAlign and SetIndentLevel
// both enforce this.
constexpr int32_t kAlignLeft = 1;
constexpr int32_t kAlignRight = 3;

// Bits of the protection value, tested by GetLocked and GetHidden and changed one at a time by
// ChangeProtection.
constexpr int32_t kLocked = 0x1;
constexpr int32_t kFormulaHidden = 0x2;

// The operands are promoted to int, so ~bits also sets the bits above the byte; the cast brings
// the result back to eight bits.
uint8_t WithBits(uint8_t byte, uint8_t bits, bool on)
{
    return static_cast<uint8_t>(on ? byte | bits : byte & ~bits);
}

// Narrows to 32 bits without a range check; callers that need a smaller field mask the result
// themselves.
int32_t AsInt(const Variant& value) { return static_cast<int32_t>(value.AsInteger()); }

// A font setter: the effective font with one attribute changed.
template <class T, class V>
int32_t ChangeFont(TlxFormatList& formats, int32_t index, bool replaceIndex,
                   int32_t (TXLSFontList::*set)(int32_t, T), V value)
{
    // T comes from the setter and V from the argument, deduced apart so the value may convert to
    // the parameter type. The font setter answers the index of a found or appended font and leaves
    // the old one as it was, so other formats using that font are not affected.
    const int32_t font = (formats.Fonts().*set)(formats.GetFontIndex(index), value);
    // replaceIndex is only passed through; SetFontIndex acts on it.
    return formats.SetFontIndex(index, font, replaceIndex);
}

template <class Change>
int32_t ChangeAlignment(TlxFormatList& formats, int32_t index, bool replaceIndex, Change change)
{
    // change edits a local copy, so nothing reaches the list until SetAlignment stores it. This
    // lets a change touch the alignment byte and the indent byte together and still be stored
    // once.
    TXFAlignment alignment = formats.GetAlignment(index);
    change(alignment);
    return formats.SetAlignment(index, alignment, replaceIndex);
}

int32_t ChangeProtection(TlxFormatList& formats, int32_t index, bool replaceIndex, int32_t bit, bool on)
{
    const int32_t protection = formats.GetProtection(index);
    // Only the named bit moves: with protection 3, switching off kLocked gives 2 and the
    // formula-hidden bit stays.
    return formats.SetProtection(index, on ? protection | bit : protection & ~bit, replaceIndex);
}

// Borders. The key's border words hold, per side, a line-style code and a
// palette colour; the diagonals share one code and one colour, and two bits
// say which of them are drawn.
struct TBorderField {
    bool InWord2;
    int Shift;
    // Mask is the field's width before shifting, so it applies after the right shift in Read and
    // before the left shift in Write.
    uint32_t Mask;

    uint32_t Read(const TXFBorders& borders) const
    {
        return ((InWord2 ? borders.Word2 : borders.Word1) >> Shift) & Mask;
    }
    void Write(TXFBorders& borders, uint32_t value) const
    {
        uint32_t& word = InWord2 ? borders.Word2 : borders.Word1;
        // Clears the field and then sets it, leaving its neighbours in the word alone; a value too
        // wide is cut to the mask. Colour 8 for the right side clears 0x3F800000 in word 1 and
        // sets 0x04000000.
        word = (word & ~(Mask << Shift)) | (value & Mask) << Shift;
    }
};

struct TBorderSide {
    int32_t MaskBit;
    TBorderField Code;
    TBorderField Color;
};

// The order matters to ReadSide, which answers for the first entry the mask names. The fields must
// not overlap: word 1 holds four codes in bits 0-15, the left and right colours in bits 16-29 and
// the direction bits above them; word 2 holds the top, bottom and diagonal colours in bits 0-20
// and the diagonal code in bits 21-24.
constexpr TBorderSide kSides[] = {
    {xlBorderMaskLeft, {false, 0, 0xF}, {false, 16, 0x7F}},
    {xlBorderMaskRight, {false, 4, 0xF}, {false, 23, 0x7F}},
    {xlBorderMaskTop, {false, 8, 0xF}, {true, 0, 0x7F}},
    {xlBorderMaskBottom, {false, 12, 0xF}, {true, 7, 0x7F}},
};
constexpr TBorderField kDiagonalCode{true, 21, 0xF};
constexpr TBorderField kDiagonalColor{true, 14, 0x7F};
constexpr uint32_t kDrawDown = 0x40000000; // border word 1, bit 30
constexpr uint32_t kDrawUp = 0x80000000;   // border word 1, bit 31
constexpr int32_t kDiagonals = xlBorderMaskDiagonalDown | xlBorderMaskDiagonalUp;
// The six mask bits that name a side or a diagonal; a mask with none of them makes the border
// setters return the index unchanged.
constexpr int32_t kAllBorders = 0x3F;

constexpr uint32_t kNoColor = 0;
constexpr uint32_t kAutomaticColor = 64;
constexpr uint32_t kPaletteOffset = 7; // colour index 1 is palette entry 8
// The line given to a side that receives a colour while it has no line.
constexpr uint32_t kThinContinuous = 1;

// The direction bits the mask names.
uint32_t Directions(int32_t mask)
{
    // Bits for the four straight sides are ignored, so a mask without diagonals gives 0.
    return ((mask & xlBorderMaskDiagonalDown) ? kDrawDown : 0) | ((mask & xlBorderMaskDiagonalUp) ? kDrawUp : 0);
}

// The code and colour of the first side the mask names.
struct TSideValue {
    // The zero defaults mean no line and no colour, which is also the answer for a mask that names
    // no side.
    uint32_t Code = 0;
    uint32_t Color = 0;
};

// Straight sides are tried before the diagonals, so a mask naming several still reads just one:
// top and left together give the left side.
TSideValue ReadSide(const TlxFormatList& formats, int32_t index, int32_t mask)
{
    const TXFBorders borders = formats.GetBorders(index);
    for (const TBorderSide& side : kSides) {
        if (mask & side.MaskBit) return {side.Code.Read(borders), side.Color.Read(borders)};
    }
    for (const int32_t diagonal : {xlBorderMaskDiagonalDown, xlBorderMaskDiagonalUp}) {
        if (!(mask & diagonal)) continue;
        // The code and colour are shared, so they can be non-zero because of the other diagonal;
        // the direction bit decides whether this one has a line. The search ends here, so a mask
        // naming both diagonals answers for the down one even when only the up one is drawn.
        if (!(borders.Word1 & Directions(diagonal))) return {};
        return {kDiagonalCode.Read(borders), kDiagonalColor.Read(borders)};
    }
    return {};
}

// The diagonal after its line changed to code (the line-style and weight
// setters): a line draws the named directions, no line stops drawing them.
void ChangeDiagonalLine(TXFBorders& borders, int32_t mask, uint32_t code)
{
    if (code != 0) borders.Word1 |= Directions(mask);
    else borders.Word1 &= ~Directions(mask);
    // Once neither direction is drawn, the shared code and colour are zeroed, so formats without
    // diagonals do not differ by leftover values. If code is 0 but the other direction is still
    // drawn, neither branch runs and that line keeps its look.
    if (!(borders.Word1 & (kDrawDown | kDrawUp))) {
        kDiagonalCode.Write(borders, 0);
        kDiagonalColor.Write(borders, kNoColor);
    } else if (code != 0) {
        // The code is shared, so a diagonal already drawn takes on the new line too.
        kDiagonalCode.Write(borders, code);
        // A drawn line needs a colour; one chosen earlier is kept.
        if (kDiagonalColor.Read(borders) == kNoColor) kDiagonalColor.Write(borders, kAutomaticColor);
    }
}

// A line-style or weight setter: newCode gives a side's new code from its
// current one; afterColor fixes up its colour.
template <class NewCode, class AfterColor>
int32_t ChangeBorderLines(TlxFormatList& formats, int32_t index, int32_t mask, bool replaceIndex, NewCode newCode,
                          AfterColor afterColor)
{
    // Returns before the borders are read or stored, so a mask without a known side adds no
    // format.
    if (!(mask & kAllBorders)) return index;
    TXFBorders borders = formats.GetBorders(index);
    for (const TBorderSide& side : kSides) {
        if (!(mask & side.MaskBit)) continue;
        // The new code is worked out per side, because each side may start from a different style
        // and weight; one call can therefore write different codes to different sides.
        const uint32_t code = newCode(side.Code.Read(borders));
        side.Code.Write(borders, code);
        // afterColor gets the new code, not the old one, so it can drop the colour of a side that
        // has just lost its line.
        side.Color.Write(borders, afterColor(code, side.Color.Read(borders)));
    }
    // Handled once after the loop, as both diagonals share one code. With the down diagonal at
    // code 2 (medium continuous), setting xlDash on the up diagonal gives code 8, and both become
    // medium dashes.
    if (mask & kDiagonals) ChangeDiagonalLine(borders, mask, newCode(kDiagonalCode.Read(borders)));
    return formats.SetBorders(index, borders, replaceIndex);
}

// Interior: bits 0-6 of the colour word the pattern colour, bits 7-13 the
// background colour, bits 14-15 carried.
constexpr uint8_t kNoFill = 0;
constexpr uint8_t kSolid = 1;
constexpr uint16_t kColorMask = 0x7F;
constexpr int kBackgroundShift = 7;
constexpr uint16_t kCarried = 0xC000;
constexpr uint16_t kAutomaticBackground = 65;

uint16_t PatternColor(const TXFInterior& interior) { return interior.Colors & kColorMask; }
// The shift binds tighter than the mask: the colours move down seven bits first, then the mask
// drops the two carried bits.
uint16_t BackgroundColor(const TXFInterior& interior) { return interior.Colors >> kBackgroundShift & kColorMask; }
// Both colours arrive by value, so a caller may swap them by passing BackgroundColor and
// PatternColor of the same interior. Pattern 10 with background 64 gives 10 + 64 * 128 = 8202,
// plus whatever the carried bits hold.
void SetColors(TXFInterior& interior, uint16_t pattern, uint16_t background)
{
    interior.Colors = static_cast<uint16_t>((interior.Colors & kCarried) | (pattern & kColorMask) |
                                            (background & kColorMask) << kBackgroundShift);
}

// No fill: pattern 0 with the automatic colours.
void ClearFill(TXFInterior& interior)
{
    // The colours are reset as well, so an old fill colour does not linger in a format without a
    // fill; the colour word becomes 0x20C0 apart from its carried bits.
    interior.Pattern = kNoFill;
    SetColors(interior, kAutomaticColor, kAutomaticBackground);
}

// A fill setter: a value of 0 removes the fill; any other value takes
// effect with the low 7 bits (a pattern number or a palette index).
template <class Change>
int32_t ChangeFill(TlxFormatList& formats, int32_t index, bool replaceIndex, const Variant& value, Change change)
{
    const int64_t raw = value.AsInteger();
    TXFInterior interior = formats.GetInterior(index);
    // Zero has the same effect for the pattern and for both colour setters: the whole fill goes,
    // not just the attribute being set.
    if (raw == 0) ClearFill(interior);
    else change(interior, static_cast<uint8_t>(raw & kColorMask));
    return formats.SetInterior(index, interior, replaceIndex);
}

} // namespace

// A code stands for a style and a weight together, so several codes share a style; CodeToWeight
// gives the other half. Code 10 is xlDashDot here and xlMedium there. Code 0 and codes above 13
// mean no line.
int32_t CodeToLineStyle(uint32_t code)
{
    switch (code) {
    case 1: case 2: case 5: case 7: return xlContinuous;
    case 3: case 8: return xlDash;
    case 4: return xlDot;
    case 6: return xlDouble;
    case 9: case 10: return xlDashDot;
    case 11: case 12: return xlDashDotDot;
    case 13: return xlSlantDashDot;
    default: return xlLineStyleNone;
    }
}

// Code 0 falls to the default and reads as xlThin. SetBorderLineStyle relies on this: a side
// without a line starts out thin when it is given a style.
int32_t CodeToWeight(uint32_t code)
{
    switch (code) {
    case 2: case 8: case 10: case 12: case 13: return xlMedium;
    case 5: case 6: return xlThick;
    case 7: return xlHairline;
    default: return xlThin;
    }
}

// The style wins when no code exists for the pair: a thick xlDash becomes the thin dash, 3, while
// xlDot and xlDouble ignore the weight. An unknown style gives 0, which removes the line.
uint32_t LineStyleToCode(int32_t lineStyle, int32_t weight)
{
    const bool medium = weight == xlMedium;
    switch (lineStyle) {
    case xlContinuous: return medium ? 2 : weight == xlHairline ? 7 : weight == xlThick ? 5 : 1;
    case xlDash: return medium ? 8 : 3;
    case xlDot: return 4;
    case xlDouble: return 6;
    case xlDashDot: return medium ? 10 : 9;
    case xlDashDotDot: return medium ? 12 : 11;
    case xlSlantDashDot: return 13;
    default: return 0;
    }
}

// Here the weight wins, and the style is given up where the pair has no code: xlHairline turns a
// dashed line into the continuous 7, and a medium xlDot becomes the continuous 2. An unknown
// weight gives 0.
uint32_t WeightToCode(int32_t weight, int32_t lineStyle)
{
    switch (weight) {
    case xlHairline: return 7;
    case xlThin:
        switch (lineStyle) {
        case xlDashDot: return 9;
        case xlDashDotDot: return 11;
        case xlDot: return 4;
        case xlDash: return 3;
        default: return 1;
        }
    case xlThick: return lineStyle == xlDouble ? 6 : 5;
    case xlMedium:
        switch (lineStyle) {
        case xlDashDot: return 10;
        case xlDashDotDot: return 12;
        case xlSlantDashDot: return 13;
        case xlDash: return 8;
        default: return 2;
        }
    default: return 0;
    }
}

// Font attributes.

std::u16string GetFontName(const TlxFormatList& formats, int32_t index)
{
    // Two steps, as in the other font getters: the format gives a font index, and the font list
    // reads the attribute from that font.
    return formats.Fonts().GetName(formats.GetFontIndex(index));
}
double GetFontSize(const TlxFormatList& formats, int32_t index)
{
    return formats.Fonts().GetSize(formats.GetFontIndex(index));
}
int32_t GetFontColorIndex(const TlxFormatList& formats, int32_t index)
{
    // The automatic colour comes back as TXLSFontList::kColorAutomatic, -4105, not as a palette
    // number.
    return formats.Fonts().GetColorIndex(formats.GetFontIndex(index));
}
bool GetFontBold(const TlxFormatList& formats, int32_t index)
{
    return formats.Fonts().GetBold(formats.GetFontIndex(index));
}
bool GetFontItalic(const TlxFormatList& formats, int32_t index)
{
    return formats.Fonts().GetItalic(formats.GetFontIndex(index));
}
bool GetFontStrikethrough(const TlxFormatList& formats, int32_t index)
{
    return formats.Fonts().GetStrikethrough(formats.GetFontIndex(index));
}
bool GetFontOutLineFont(const TlxFormatList& formats, int32_t index)
{
    return formats.Fonts().GetOutLineFont(formats.GetFontIndex(index));
}
bool GetFontShadow(const TlxFormatList& formats, int32_t index)
{
    return formats.Fonts().GetShadow(formats.GetFontIndex(index));
}
int32_t GetFontUnderLine(const TlxFormatList& formats, int32_t index)
{
    return formats.Fonts().GetUnderLine(formats.GetFontIndex(index));
}
bool GetFontSubScript(const TlxFormatList& formats, int32_t index)
{
    return formats.Fonts().GetSubScript(formats.GetFontIndex(index));
}
bool GetFontSuperScript(const TlxFormatList& formats, int32_t index)
{
    return formats.Fonts().GetSuperScript(formats.GetFontIndex(index));
}
int32_t GetFontFamily(const TlxFormatList& formats, int32_t index)
{
    return formats.Fonts().GetFamily(formats.GetFontIndex(index));
}
int32_t GetFontCharSet(const TlxFormatList& formats, int32_t index)
{
    return formats.Fonts().GetCharSet(formats.GetFontIndex(index));
}

int32_t SetFontName(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    // ChangeFont takes its value by copy, so a view is passed; this local owns the characters
    // until the call returns.
    const std::u16string name = value.AsString();
    return ChangeFont(formats, index, replaceIndex, &TXLSFontList::SetName, std::u16string_view(name));
}
int32_t SetFontSize(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    // The size is stored in whole twips, twenty to the point, so it may read back slightly
    // changed: 10.02 points is 200.4 twips, stored as 200 and read as 10.
    return ChangeFont(formats, index, replaceIndex, &TXLSFontList::SetSize, value.AsDouble());
}
int32_t SetFontColorIndex(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeFont(formats, index, replaceIndex, &TXLSFontList::SetColorIndex, AsInt(value));
}
int32_t SetFontBold(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeFont(formats, index, replaceIndex, &TXLSFontList::SetBold, value.AsBoolean());
}
int32_t SetFontItalic(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeFont(formats, index, replaceIndex, &TXLSFontList::SetItalic, value.AsBoolean());
}
int32_t SetFontStrikethrough(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeFont(formats, index, replaceIndex, &TXLSFontList::SetStrikethrough, value.AsBoolean());
}
int32_t SetFontOutLineFont(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeFont(formats, index, replaceIndex, &TXLSFontList::SetOutLineFont, value.AsBoolean());
}
int32_t SetFontShadow(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeFont(formats, index, replaceIndex, &TXLSFontList::SetShadow, value.AsBoolean());
}
int32_t SetFontUnderLine(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeFont(formats, index, replaceIndex, &TXLSFontList::SetUnderLine, AsInt(value));
}
int32_t SetFontSubScript(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeFont(formats, index, replaceIndex, &TXLSFontList::SetSubScript, value.AsBoolean());
}
int32_t SetFontSuperScript(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeFont(formats, index, replaceIndex, &TXLSFontList::SetSuperScript, value.AsBoolean());
}
int32_t SetFontFamily(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeFont(formats, index, replaceIndex, &TXLSFontList::SetFamily, AsInt(value));
}
int32_t SetFontCharSet(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeFont(formats, index, replaceIndex, &TXLSFontList::SetCharSet, AsInt(value));
}

// Number format.

std::u16string GetNumFormat(const TlxFormatList& formats, int32_t index)
{
    return formats.Formats().GetItem(formats.GetNumFormatIndex(index));
}
bool IsDateFormat(const TlxFormatList& formats, int32_t index)
{
    return formats.Formats().IsDateFormat(formats.GetNumFormatIndex(index));
}
int32_t SetNumFormat(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    // The format text has to be in the number-format table first, because the cell format stores
    // only its index there.
    const int32_t format = formats.Formats().AddValue(value.AsString());
    return formats.SetNumFormatIndex(index, format, replaceIndex);
}

// Protection.

bool GetLocked(const TlxFormatList& formats, int32_t index) { return formats.GetProtection(index) & kLocked; }
bool GetHidden(const TlxFormatList& formats, int32_t index) { return formats.GetProtection(index) & kFormulaHidden; }
int32_t SetLocked(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeProtection(formats, index, replaceIndex, kLocked, value.AsBoolean());
}
int32_t SetHidden(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeProtection(formats, index, replaceIndex, kFormulaHidden, value.AsBoolean());
}

// Alignment.

int32_t GetHorAlign(const TlxFormatList& formats, int32_t index)
{
    return formats.GetAlignment(index).Alignment & kHorizontal;
}
int32_t GetVerAlign(const TlxFormatList& formats, int32_t index)
{
    // Masking before the shift removes carried bit 7: an alignment byte of 0xA1 gives 0x20, then
    // 2.
    return (formats.GetAlignment(index).Alignment & kVertical) >> kVerticalShift;
}
bool GetWrap(const TlxFormatList& formats, int32_t index) { return formats.GetAlignment(index).Alignment & kWrap; }
// The rotation byte is returned as stored, 0 to 255, with no conversion to signed degrees.
int32_t GetOrientation(const TlxFormatList& formats, int32_t index) { return formats.GetAlignment(index).Rotation; }
int32_t GetIndentLevel(const TlxFormatList& formats, int32_t index)
{
    return formats.GetAlignment(index).Indent & kIndentLevel;
}
bool GetShrinkToFit(const TlxFormatList& formats, int32_t index)
{
    return formats.GetAlignment(index).Indent & kShrinkToFit;
}
int32_t GetReadingOrder(const TlxFormatList& formats, int32_t index)
{
    return (formats.GetAlignment(index).Indent & kReadingOrder) >> kReadingOrderShift;
}

int32_t SetHorAlign(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    // Only the low three bits count, so 9 is taken as 1.
    const auto horizontal = static_cast<uint8_t>(AsInt(value) & kHorizontal);
    return ChangeAlignment(formats, index, replaceIndex, [horizontal](TXFAlignment& a) {
        a.Alignment = static_cast<uint8_t>((a.Alignment & ~kHorizontal) | horizontal);
        // An indent is kept only with left or right alignment. Without this, the level would stay
        // behind under an alignment that SetIndentLevel does not let it go with.
        if (horizontal != kAlignLeft && horizontal != kAlignRight) a.Indent &= static_cast<uint8_t>(~kIndentLevel);
    });
}
int32_t SetVerAlign(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    // Cut to three bits before shifting, so that an oversized value cannot spill into bit 7, which
    // must be carried unchanged.
    const auto vertical = static_cast<uint8_t>((AsInt(value) & 0x7) << kVerticalShift);
    return ChangeAlignment(formats, index, replaceIndex, [vertical](TXFAlignment& a) {
        a.Alignment = static_cast<uint8_t>((a.Alignment & ~kVertical) | vertical);
    });
}
int32_t SetWrap(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    const bool wrap = value.AsBoolean();
    return ChangeAlignment(formats, index, replaceIndex,
                           [wrap](TXFAlignment& a) { a.Alignment = WithBits(a.Alignment, kWrap, wrap); });
}
int32_t SetOrientation(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    // Keeps the low byte only: 255 stays 255, while 256 becomes 0 and -1 becomes 255.
    const auto rotation = static_cast<uint8_t>(AsInt(value));
    return ChangeAlignment(formats, index, replaceIndex, [rotation](TXFAlignment& a) { a.Rotation = rotation; });
}
int32_t SetIndentLevel(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    // The level is masked, not clamped: 15 is the largest, and 16 wraps to 0.
    const auto level = static_cast<uint8_t>(AsInt(value) & kIndentLevel);
    return ChangeAlignment(formats, index, replaceIndex, [level](TXFAlignment& a) {
        a.Indent = static_cast<uint8_t>((a.Indent & ~kIndentLevel) | level);
        const int32_t horizontal = a.Alignment & kHorizontal;
        // The counterpart of the rule in SetHorAlign: a non-zero indent forces left alignment
        // unless the cell is already left or right. Level 3 with horizontal code 2 changes the
        // code to 1; level 0 leaves it at 2.
        if (level > 0 && horizontal != kAlignLeft && horizontal != kAlignRight)
            a.Alignment = static_cast<uint8_t>((a.Alignment & ~kHorizontal) | kAlignLeft);
    });
}
int32_t SetShrinkToFit(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    const bool shrink = value.AsBoolean();
    return ChangeAlignment(formats, index, replaceIndex,
                           [shrink](TXFAlignment& a) { a.Indent = WithBits(a.Indent, kShrinkToFit, shrink); });
}
int32_t SetReadingOrder(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    // Two bits, moved to the top of the indent byte; the level and the shrink bit below them are
    // kept.
    const auto order = static_cast<uint8_t>((AsInt(value) & 0x3) << kReadingOrderShift);
    return ChangeAlignment(formats, index, replaceIndex, [order](TXFAlignment& a) {
        a.Indent = static_cast<uint8_t>((a.Indent & ~kReadingOrder) | order);
    });
}

// Borders.

int32_t GetBorderLineStyle(const TlxFormatList& formats, int32_t index, int32_t mask)
{
    return CodeToLineStyle(ReadSide(formats, index, mask).Code);
}
int32_t GetBorderWeight(const TlxFormatList& formats, int32_t index, int32_t mask)
{
    return CodeToWeight(ReadSide(formats, index, mask).Code);
}
int32_t GetBorderColorIndex(const TlxFormatList& formats, int32_t index, int32_t mask)
{
    const uint32_t color = ReadSide(formats, index, mask).Color;
    // The two special values are tested before the offset is taken off, or 64 would come out as
    // 57. Palette entry 10 gives colour index 3, and entries 1 to 7 are returned as they are.
    if (color == kNoColor) return xlColorIndexNone;
    if (color == kAutomaticColor) return xlColorIndexAutomatic;
    return static_cast<int32_t>(color <= kPaletteOffset ? color : color - kPaletteOffset);
}
bool GetBordersDefined(const TlxFormatList& formats, int32_t index)
{
    // Format 0 is answered from the key of kDefaultCellXF. The result rests on the kUsedBorder
    // flag alone; the line codes are not looked at.
    const std::u16string& key = formats.GetKey(index == 0 ? TlxFormatList::kDefaultCellXF : index);
    return ReadKeyField(key, xfkey::kUsed) & xfkey::kUsedBorder;
}

int32_t SetBorderLineStyle(TlxFormatList& formats, int32_t index, int32_t mask, bool replaceIndex,
                           const Variant& value)
{
    const int32_t lineStyle = AsInt(value);
    // The weight of each side's current line carries over: xlDash on a medium continuous side
    // (code 2) gives the medium dash, 8, and on a side without a line the thin dash, 3.
    return ChangeBorderLines(
        formats, index, mask, replaceIndex,
        [lineStyle](uint32_t code) { return LineStyleToCode(lineStyle, CodeToWeight(code)); },
        [](uint32_t code, uint32_t color) {
            // Removing the line removes its colour too, so GetBorderColorIndex then reports
            // xlColorIndexNone.
            if (code == 0) return kNoColor;
            return color == kNoColor ? kAutomaticColor : color;
        });
}

int32_t SetBorderWeight(TlxFormatList& formats, int32_t index, int32_t mask, bool replaceIndex,
                        const Variant& value)
{
    const int32_t weight = AsInt(value);
    // The current style is kept where it exists in the new weight. A side without a line reads as
    // xlLineStyleNone, so setting xlMedium on it draws a continuous line, code 2, in the automatic
    // colour.
    return ChangeBorderLines(
        formats, index, mask, replaceIndex,
        [weight](uint32_t code) { return WeightToCode(weight, CodeToLineStyle(code)); },
        [](uint32_t, uint32_t color) { return color == kNoColor ? kAutomaticColor : color; });
}

int32_t SetBorderColorIndex(TlxFormatList& formats, int32_t index, int32_t mask, bool replaceIndex,
                            const Variant& value)
{
    const int32_t colorIndex = AsInt(value);
    // Colour indices 1 to 56 become palette entries 8 to 63, with 0 and xlColorIndexNone both
    // meaning no colour. Any other index except the automatic one is refused by returning the
    // format unchanged.
    uint32_t color;
    if (colorIndex == 0 || colorIndex == xlColorIndexNone) color = kNoColor;
    else if (colorIndex >= 1 && colorIndex <= 56) color = static_cast<uint32_t>(colorIndex) + kPaletteOffset;
    else if (colorIndex == xlColorIndexAutomatic) color = kAutomaticColor;
    else return index;
    if (!(mask & kAllBorders)) return index;

    TXFBorders borders = formats.GetBorders(index);
    for (const TBorderSide& side : kSides) {
        if (!(mask & side.MaskBit)) continue;
        side.Color.Write(borders, color);
        // Line and colour go together: taking away the colour takes away the line, and colouring a
        // side without a line draws a thin continuous one. An existing line keeps its code.
        if (color == kNoColor) side.Code.Write(borders, 0);
        else if (side.Code.Read(borders) == 0) side.Code.Write(borders, kThinContinuous);
    }
    if (mask & kDiagonals) {
        // The same scheme as ChangeDiagonalLine, with the colour deciding: a colour draws the
        // named directions, no colour stops drawing them.
        if (color != kNoColor) borders.Word1 |= Directions(mask);
        else borders.Word1 &= ~Directions(mask);
        // The shared fields are cleared only when both directions are gone. Removing the colour
        // from one diagonal while the other is drawn leaves code and colour for the one that
        // remains.
        if (!(borders.Word1 & (kDrawDown | kDrawUp))) {
            kDiagonalCode.Write(borders, 0);
            kDiagonalColor.Write(borders, kNoColor);
        } else if (color != kNoColor) {
            // The colour is shared, so colouring one diagonal recolours the other if it is drawn.
            kDiagonalColor.Write(borders, color);
            if (kDiagonalCode.Read(borders) == 0) kDiagonalCode.Write(borders, kThinContinuous);
        }
    }
    return formats.SetBorders(index, borders, replaceIndex);
}

// Interior.

int32_t GetInteriorPattern(const TlxFormatList& formats, int32_t index) { return formats.GetInterior(index).Pattern; }
int32_t GetInteriorColorIndex(const TlxFormatList& formats, int32_t index)
{
    const TXFInterior interior = formats.GetInterior(index);
    if (interior.Pattern == kNoFill) return 0;
    // A solid fill keeps its visible colour in the pattern field, other patterns keep theirs in
    // the background field. For pattern 10 and background 64, a solid fill reports 10 and a
    // patterned one 64. These are raw palette values, without the offset used for borders.
    return interior.Pattern == kSolid ? PatternColor(interior) : BackgroundColor(interior);
}
int32_t GetInteriorPatternColorIndex(const TlxFormatList& formats, int32_t index)
{
    const TXFInterior interior = formats.GetInterior(index);
    if (interior.Pattern == kNoFill) return 0;
    // The mirror image of GetInteriorColorIndex: whichever field that one does not report.
    return interior.Pattern == kSolid ? BackgroundColor(interior) : PatternColor(interior);
}

int32_t SetInteriorPattern(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeFill(formats, index, replaceIndex, value, [](TXFInterior& interior, uint8_t pattern) {
        // The two colour fields change roles between solid and other patterns, so they are swapped
        // when that line is crossed, and both getters go on reporting the same colours. Solid with
        // 10 and 64 becomes 64 and 10 under pattern 4. The test reads the old pattern, so it must
        // come before the assignment below.
        if ((interior.Pattern == kSolid) != (pattern == kSolid))
            SetColors(interior, BackgroundColor(interior), PatternColor(interior));
        interior.Pattern = pattern;
    });
}

int32_t SetInteriorColorIndex(TlxFormatList& formats, int32_t index, const Variant& value, bool replaceIndex)
{
    return ChangeFill(formats, index, replaceIndex, value, [](TXFInterior& interior, uint8_t color) {
        // Colouring a cell without a fill makes it solid. The former pattern colour moves to the
        // background field, where a solid fill keeps its pattern colour; after ClearFill that is
        // the automatic 64.
        if (interior.Pattern == kNoFill) {
            interior.Pattern = kSolid;
            SetColors(interior, color, PatternColor(interior));
        } else if (interior.Pattern == kSolid) {
            SetColors(interior, color, BackgroundColor(interior));
        } else {
            SetColors(interior, PatternColor(interior), color);
        }
    });
}

int32_t SetInteriorPatternColorIndex(TlxFormatList& formats, int32_t index, const Variant& value,
                                     bool replaceIndex)
{
    return ChangeFill(formats, index, replaceIndex, value, [](TXFInterior& interior, uint8_t color) {
        // Also turns the fill solid, with the former background colour moving to the pattern
        // field. After ClearFill, setting 10 makes GetInteriorPatternColorIndex report 10 and
        // GetInteriorColorIndex 65.
        if (interior.Pattern == kNoFill) {
            interior.Pattern = kSolid;
            SetColors(interior, BackgroundColor(interior), color);
        } else if (interior.Pattern == kSolid) {
            SetColors(interior, PatternColor(interior), color);
        } else {
            SetColors(interior, color, BackgroundColor(interior));
        }
    });
}

} // namespace vandrilo
