/*
 * Checks the functions that read and change single attributes of a cell format: font, number
 * format, protection, alignment, borders and interior. A setter takes a format index and a Variant
 * and returns the index of a format with the change, so tests chain setters by passing each result
 * on, while the source format keeps its values. Many attributes share packed bytes or words, so
 * the cases also check that neighbouring bits survive and that linked attributes follow, such as a
 * border line and its colour. The BorderCodes tests need no table: they cover the plain
 * conversions between a stored border code and a pair of line style and weight.
 */
#include <vandrilo/variant.h>
#include "formats/format_attributes.h"
#include "formats/format_list.h"
#include "formats/record_bytes.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using testing::Used;

// The default table holds formats 0 to 20, so the first new format in a test gets index 21.
struct FormatAttributesTest : ::testing::Test {
    FormatAttributesTest() { formats.CreateDefault(); }

    // Takes one field out of the format's key, for checks on the stored number rather than on what
    // a getter makes of it.
    uint32_t Field(int32_t xf, TKeyField field) const { return ReadKeyField(formats.GetKey(xf), field); }

    TlxFormatList formats;
};

Variant True() { return Variant::Boolean(true); }
Variant Int(int64_t value) { return Variant::Integer(value); }

TEST_F(FormatAttributesTest, BoldOnTheDefaultCellFormat)
{
    EXPECT_EQ(GetFontSize(formats, 0), 10.0);
    EXPECT_EQ(SetFontBold(formats, 15, True(), true), 21);
    EXPECT_TRUE(GetFontBold(formats, 21));
    EXPECT_FALSE(GetFontBold(formats, 15));
    EXPECT_FALSE(GetFontBold(formats, 0));
    // Bold on format 0 ends in the same entry as bold on 15, so 21 comes back again and the list
    // stays at 22: 21 default formats and one new.
    EXPECT_EQ(SetFontBold(formats, 0, True(), true), 21);
    EXPECT_EQ(formats.ListSize(), 22);

    formats.CreateAllReferredList();
    EXPECT_EQ(formats.ReferredCount(), 22);
    EXPECT_EQ(formats.Fonts().ReferredCount(), 5);
    const auto xf21 = Used(formats.GetXFBlob(21, 2));
    ASSERT_EQ(xf21.size(), 24u);
    // Bytes 4 and 5 follow the four header bytes and hold the font number, low byte first. The
    // bold font is entry 4 of the font list, and its save index is one higher.
    EXPECT_EQ(xf21[4] | xf21[5] << 8, 5); // the font written after the gap at 4
}

TEST_F(FormatAttributesTest, FontAttributesReadBackThroughTheirFormat)
{
    // Each call starts from the format the last one returned, so the final format carries the
    // whole chain. Passing 15 again would lose the earlier changes.
    int32_t xf = 15;
    xf = SetFontName(formats, xf, Variant::String(u"Courier New"), false);
    xf = SetFontSize(formats, xf, Variant::Double(12.5), false);
    xf = SetFontColorIndex(formats, xf, Int(10), false);
    xf = SetFontItalic(formats, xf, True(), false);
    xf = SetFontStrikethrough(formats, xf, True(), false);
    xf = SetFontOutLineFont(formats, xf, True(), false);
    xf = SetFontShadow(formats, xf, True(), false);
    xf = SetFontUnderLine(formats, xf, Int(0x22), false);
    xf = SetFontSubScript(formats, xf, True(), false);
    xf = SetFontSuperScript(formats, xf, True(), false);
    xf = SetFontFamily(formats, xf, Int(2), false);
    xf = SetFontCharSet(formats, xf, Int(0xEE), false);

    EXPECT_EQ(GetFontName(formats, xf), u"Courier New");
    // 12.5 points is stored as 250 twentieths, the 00FA at the start of the font key below.
    EXPECT_EQ(GetFontSize(formats, xf), 12.5);
    EXPECT_EQ(GetFontColorIndex(formats, xf), 10);
    EXPECT_FALSE(GetFontBold(formats, xf));
    EXPECT_TRUE(GetFontItalic(formats, xf));
    EXPECT_TRUE(GetFontStrikethrough(formats, xf));
    EXPECT_TRUE(GetFontOutLineFont(formats, xf));
    EXPECT_TRUE(GetFontShadow(formats, xf));
    EXPECT_EQ(GetFontUnderLine(formats, xf), 0x22);
    // Subscript and superscript are separate digits of the key, so setting one does not clear the
    // other.
    EXPECT_TRUE(GetFontSubScript(formats, xf));
    EXPECT_TRUE(GetFontSuperScript(formats, xf));
    EXPECT_EQ(GetFontFamily(formats, xf), 2);
    EXPECT_EQ(GetFontCharSet(formats, xf), 0xEE);
    // The font key spells out every attribute; nothing else changed.
    EXPECT_EQ(formats.Fonts().GetKey(formats.GetFontIndex(xf)), u"00FA000A01111221102EECourier New");
    // Format 15 still has its automatic colour, because the setters put their changes into other
    // entries.
    EXPECT_EQ(GetFontColorIndex(formats, 15), TXLSFontList::kColorAutomatic);
}

TEST_F(FormatAttributesTest, NumberFormatAndProtection)
{
    const int32_t custom = SetNumFormat(formats, 15, Variant::String(u"0.000"), true);
    // Format texts that are not built in are numbered from 164 on, so the next new one gets 165.
    // The built-in text 0.00 maps to its fixed number, 2.
    EXPECT_EQ(Field(custom, xfkey::kNumFormat), 164u);
    EXPECT_EQ(GetNumFormat(formats, custom), u"0.000");
    EXPECT_FALSE(IsDateFormat(formats, custom));
    const int32_t date = SetNumFormat(formats, custom, Variant::String(u"yyyy-mm-dd"), true);
    EXPECT_EQ(Field(date, xfkey::kNumFormat), 165u);
    EXPECT_TRUE(IsDateFormat(formats, date));
    const int32_t builtin = SetNumFormat(formats, 15, Variant::String(u"0.00"), true);
    EXPECT_EQ(Field(builtin, xfkey::kNumFormat), 2u);
    EXPECT_EQ(GetNumFormat(formats, 18), u"0%"); // the Percent style's own format

    EXPECT_TRUE(GetLocked(formats, 0));
    EXPECT_FALSE(GetHidden(formats, 0));
    // Protection is two bits, 1 for locked and 2 for hidden. Format 15 starts locked, so unlocking
    // gives 0, and hiding after that gives 2 with the lock still off.
    const int32_t unlocked = SetLocked(formats, 15, Variant::Boolean(false), true);
    EXPECT_EQ(Field(unlocked, xfkey::kProtection), 0u);
    const int32_t hidden = SetHidden(formats, unlocked, True(), true);
    EXPECT_EQ(Field(hidden, xfkey::kProtection), 2u);
    EXPECT_FALSE(GetLocked(formats, hidden));
    EXPECT_TRUE(GetHidden(formats, hidden));
    // After the changes the protection group is marked as used; the mask keeps the other groups'
    // flags out of the check.
    EXPECT_EQ(Field(hidden, xfkey::kUsed) & xfkey::kUsedProtection, xfkey::kUsedProtection);
}

// An XF whose alignment group is exactly this.
int32_t WithAlignment(TlxFormatList& formats, uint8_t alignment, uint8_t rotation, uint8_t indent)
{
    // Writes the three bytes as one group instead of going through the single setters, so a test
    // can start from a combination they would not leave, such as centre with an indent.
    return formats.SetAlignment(15, {alignment, rotation, indent}, false);
}

// The alignment byte holds the horizontal alignment in bits 0 to 2, wrap in bit 3 and the vertical
// alignment in bits 4 to 6; the indent byte holds the level in bits 0 to 3. So AA with level 2
// becomes A9: centre (2) turns into left (1) and the rest stays. Level 0 leaves centre as it is.
// In the last case F2 is cut to its low three bits, 2.
TEST_F(FormatAttributesTest, IndentGoesWithLeftOrRightAlignment)
{
    using Setter = int32_t (*)(TlxFormatList&, int32_t, const Variant&, bool);
    struct Case {
        uint8_t alignment, indent;
        Setter set;
        int32_t value;
        uint8_t alignmentAfter, indentAfter;
    } const cases[] = {
        // Indent on centre, general or fill turns left (wrap, vertical and
        // bit 7 kept); on left or right it stays.
        {0xAA, 0x00, &SetIndentLevel, 2, 0xA9, 0x02},
        {0x20, 0x00, &SetIndentLevel, 15, 0x21, 0x0F},
        {0x24, 0x00, &SetIndentLevel, 1, 0x21, 0x01},
        {0x23, 0x00, &SetIndentLevel, 2, 0x23, 0x02},
        {0x22, 0x00, &SetIndentLevel, 0, 0x22, 0x00},
        {0x21, 0xD3, &SetIndentLevel, 5, 0x21, 0xD5},
        // Alignment other than left or right clears the indent level only.
        {0x29, 0xD2, &SetHorAlign, 2, 0x2A, 0xD0},
        {0x21, 0x02, &SetHorAlign, 3, 0x23, 0x02},
        {0x23, 0x02, &SetHorAlign, 1, 0x21, 0x02},
        {0x21, 0x02, &SetHorAlign, 7, 0x27, 0x00},
        {0x20, 0x00, &SetHorAlign, 0xF2, 0x22, 0x00},
    };
    for (const Case& c : cases) {
        // The start bytes are written onto format 15 for each case, so no case depends on the one
        // before, although they share a table. Rotation 45 is there to show that it is carried
        // through.
        const int32_t xf = c.set(formats, WithAlignment(formats, c.alignment, 45, c.indent), Int(c.value), false);
        const TXFAlignment after = formats.GetAlignment(xf);
        EXPECT_EQ(after.Alignment, c.alignmentAfter) << int(c.alignment) << " " << c.value;
        EXPECT_EQ(after.Indent, c.indentAfter) << int(c.alignment) << " " << c.value;
        EXPECT_EQ(after.Rotation, 45);
    }
    const int32_t xf = SetIndentLevel(formats, WithAlignment(formats, 0x22, 0, 0), Int(3), false);
    EXPECT_EQ(GetHorAlign(formats, xf), 1);
    EXPECT_EQ(GetIndentLevel(formats, xf), 3);
}

// In the indent byte, shrink to fit is bit 4 and reading order is bits 6 and 7. Reading order 2
// turns 13 into 93, and 7 keeps only its low two bits, giving D3. Orientation has a byte to
// itself, so 255 is stored whole.
TEST_F(FormatAttributesTest, AlignmentBitsStayInTheirFields)
{
    using Setter = int32_t (*)(TlxFormatList&, int32_t, const Variant&, bool);
    struct Case {
        TXFAlignment before;
        Setter set;
        Variant value;
        TXFAlignment after;
    } const cases[] = {
        // Vertical alignment keeps horizontal, wrap and bit 7.
        {{0xA9, 0, 0}, &SetVerAlign, Int(1), {0x99, 0, 0}},
        {{0x2B, 0, 0}, &SetVerAlign, Int(0), {0x0B, 0, 0}},
        {{0x83, 7, 1}, &SetVerAlign, Int(4), {0xC3, 7, 1}},
        {{0x20, 0, 0}, &SetWrap, True(), {0x28, 0, 0}},
        {{0xAB, 0, 0}, &SetWrap, Variant::Boolean(false), {0xA3, 0, 0}},
        {{0x20, 5, 0}, &SetOrientation, Int(255), {0x20, 255, 0}},
        {{0x20, 0, 0x43}, &SetShrinkToFit, True(), {0x20, 0, 0x53}},
        {{0x20, 0, 0x53}, &SetShrinkToFit, Variant::Boolean(false), {0x20, 0, 0x43}},
        {{0x20, 0, 0x13}, &SetReadingOrder, Int(2), {0x20, 0, 0x93}},
        {{0x20, 0, 0x93}, &SetReadingOrder, Int(7), {0x20, 0, 0xD3}},
    };
    for (const Case& c : cases) {
        const int32_t xf = c.set(formats, WithAlignment(formats, c.before.Alignment, c.before.Rotation,
                                                        c.before.Indent),
                                 c.value, false);
        EXPECT_EQ(formats.GetAlignment(xf), c.after) << int(c.before.Alignment) << " " << int(c.before.Indent);
    }
    // DA is bit 7, vertical 5, wrap and horizontal 2; 9F is reading order 2, shrink to fit and
    // level 15. With the neighbouring bits filled, a getter with a wrong shift or mask would show.
    const int32_t xf = WithAlignment(formats, 0xDA, 135, 0x9F);
    EXPECT_EQ(GetHorAlign(formats, xf), 2);
    EXPECT_EQ(GetVerAlign(formats, xf), 5);
    EXPECT_TRUE(GetWrap(formats, xf));
    EXPECT_EQ(GetOrientation(formats, xf), 135);
    EXPECT_EQ(GetIndentLevel(formats, xf), 15);
    EXPECT_TRUE(GetShrinkToFit(formats, xf));
    EXPECT_EQ(GetReadingOrder(formats, xf), 2);
}

// One code stands for style and weight together, so codes can share a style: 3 and 8 are both
// dash, thin and medium. Code 14, past the last defined one, reads like 0, as no line with thin
// weight.
TEST(BorderCodes, CodeToLineStyleAndWeight)
{
    struct Case {
        uint32_t code;
        int32_t lineStyle, weight;
    } const cases[] = {
        {0, xlLineStyleNone, xlThin},  {1, xlContinuous, xlThin},    {2, xlContinuous, xlMedium},
        {3, xlDash, xlThin},           {4, xlDot, xlThin},           {5, xlContinuous, xlThick},
        {6, xlDouble, xlThick},        {7, xlContinuous, xlHairline}, {8, xlDash, xlMedium},
        {9, xlDashDot, xlThin},        {10, xlDashDot, xlMedium},    {11, xlDashDotDot, xlThin},
        {12, xlDashDotDot, xlMedium},  {13, xlSlantDashDot, xlMedium}, {14, xlLineStyleNone, xlThin},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodeToLineStyle(c.code), c.lineStyle) << c.code;
        EXPECT_EQ(CodeToWeight(c.code), c.weight) << c.code;
    }
}

// A new style keeps the current weight where the pair has a code. Continuous has one for all four
// weights; dash, dash-dot and dash-dot-dot tell only medium apart, so a thick dash falls back to
// 3; dot, double and slanted dash-dot ignore the weight. The unknown weight 99 counts as thin, and
// the unknown style 2 gives 0, no line.
TEST(BorderCodes, LineStyleWithTheCurrentWeight)
{
    const int32_t weights[] = {xlHairline, xlThin, xlThick, xlMedium, 99};
    struct Case {
        int32_t lineStyle;
        uint32_t codes[5]; // by the weights above
    } const cases[] = {
        {xlContinuous, {7, 1, 5, 2, 1}},  {xlDash, {3, 3, 3, 8, 3}},         {xlDot, {4, 4, 4, 4, 4}},
        {xlDouble, {6, 6, 6, 6, 6}},      {xlDashDot, {9, 9, 9, 10, 9}},     {xlDashDotDot, {11, 11, 11, 12, 11}},
        {xlSlantDashDot, {13, 13, 13, 13, 13}}, {xlLineStyleNone, {0, 0, 0, 0, 0}}, {2, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        for (int w = 0; w < 5; ++w)
            EXPECT_EQ(LineStyleToCode(c.lineStyle, weights[w]), c.codes[w]) << c.lineStyle << " " << weights[w];
}

// Here the weight wins: where the pair has no code, the style falls back to continuous. Medium on
// dash gives 8, but medium on dot gives 2, and hairline gives 7 for all eight styles. Thick keeps
// a double line as 6. The unknown weight 3 gives 0, no line.
TEST(BorderCodes, WeightWithTheCurrentLineStyle)
{
    const int32_t styles[] = {xlContinuous, xlDash, xlDot, xlDouble, xlDashDot, xlDashDotDot, xlSlantDashDot,
                              xlLineStyleNone};
    struct Case {
        int32_t weight;
        uint32_t codes[8]; // by the line styles above
    } const cases[] = {
        {xlHairline, {7, 7, 7, 7, 7, 7, 7, 7}},
        {xlThin, {1, 3, 4, 1, 9, 11, 1, 1}},
        {xlThick, {5, 5, 5, 6, 5, 5, 5, 5}},
        {xlMedium, {2, 8, 2, 2, 10, 12, 13, 2}},
        {3, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(WeightToCode(c.weight, styles[s]), c.codes[s]) << c.weight << " " << styles[s];
}

struct BorderTest : FormatAttributesTest {
    // In the first word, bits 0 to 15 hold the line codes of left, right, top and bottom, four
    // bits each; bits 16 to 22 hold the left colour and 23 to 29 the right one; bits 30 and 31
    // turn on the down and up diagonals. Word2 holds the top colour in bits 0 to 6, the bottom
    // colour in 7 to 13, the diagonal colour in 14 to 20 and the diagonal line code from bit 21.
    TXFBorders Borders(int32_t xf) const { return formats.GetBorders(xf); }
};

TEST_F(BorderTest, SidesGetAColourWithALineAndALineWithAColour)
{
    const int32_t left = SetBorderLineStyle(formats, 15, xlBorderMaskLeft, false, Int(xlContinuous));
    // Code 1 for the left line, and the automatic colour 64 shifted to bit 16, which is 00400000.
    EXPECT_EQ(Borders(left), (TXFBorders{0x00400001, 0}));
    EXPECT_TRUE(GetBordersDefined(formats, left));
    EXPECT_FALSE(GetBordersDefined(formats, 15));

    // Mask 0F names the four outer sides and leaves the diagonals out.
    const int32_t all = SetBorderLineStyle(formats, 15, 0x0F, false, Int(xlContinuous));
    EXPECT_EQ(Borders(all), (TXFBorders{0x20401111, 0x2040}));
    // Removing the left colour removes the left line and nothing else.
    const int32_t noLeft = SetBorderColorIndex(formats, all, xlBorderMaskLeft, false, Int(xlColorIndexNone));
    EXPECT_EQ(Borders(noLeft), (TXFBorders{0x20001110, 0x2040}));
    EXPECT_EQ(GetBorderLineStyle(formats, noLeft, xlBorderMaskLeft), xlLineStyleNone);
    EXPECT_EQ(GetBorderColorIndex(formats, noLeft, xlBorderMaskLeft), xlColorIndexNone);

    // Weight keeps the style; a colour on a side without line draws it thin.
    const int32_t thickDash = SetBorderWeight(
        formats, SetBorderLineStyle(formats, noLeft, xlBorderMaskTop, false, Int(xlDash)), xlBorderMaskTop, false,
        Int(xlMedium));
    EXPECT_EQ(GetBorderLineStyle(formats, thickDash, xlBorderMaskTop), xlDash);
    EXPECT_EQ(GetBorderWeight(formats, thickDash, xlBorderMaskTop), xlMedium);
    const int32_t red = SetBorderColorIndex(formats, thickDash, xlBorderMaskLeft | xlBorderMaskBottom, false, Int(3));
    // Colour 3 is palette entry 10: A in the left colour bits, and 10 << 7 = 500 for the bottom
    // beside the top's 40. The left side, which had no line, gets code 1, while the top keeps its
    // medium dash, 8.
    EXPECT_EQ(Borders(red), (TXFBorders{0x200A1811, 0x540}));
    EXPECT_EQ(GetBorderColorIndex(formats, red, xlBorderMaskLeft), 3);
    EXPECT_EQ(GetBorderColorIndex(formats, red, xlBorderMaskRight), xlColorIndexAutomatic);

    // A weight on a side without line draws it (thin continuous for thin).
    const int32_t thin = SetBorderWeight(formats, 15, xlBorderMaskRight, false, Int(xlThin));
    EXPECT_EQ(Borders(thin), (TXFBorders{0x20000010, 0}));
    // Removing the line style clears the colour.
    EXPECT_EQ(Borders(SetBorderLineStyle(formats, thin, xlBorderMaskRight, false, Int(xlLineStyleNone))),
              (TXFBorders{0, 0}));
}

TEST_F(BorderTest, NothingChangesForAnEmptyMaskOrAnUnknownColour)
{
    // The size is compared at the end because a call with nothing to change must return the index
    // it was given and add no entry.
    const int32_t before = formats.ListSize();
    // Bit 40 lies outside the six bits that name sides and diagonals, so this mask selects
    // nothing.
    EXPECT_EQ(SetBorderLineStyle(formats, 15, 0x40, true, Int(xlContinuous)), 15);
    EXPECT_EQ(SetBorderWeight(formats, 0, 0, true, Int(xlThick)), 0);
    for (const int32_t color : {57, -1, 64, -4104})
        EXPECT_EQ(SetBorderColorIndex(formats, 15, 0x3F, true, Int(color)), 15) << color;
    EXPECT_EQ(formats.ListSize(), before);
    // Colours map to palette entries: 1-56 to 8-63, automatic to 64.
    EXPECT_EQ(Borders(SetBorderColorIndex(formats, 15, xlBorderMaskTop, false, Int(56))).Word2, 63u);
    EXPECT_EQ(Borders(SetBorderColorIndex(formats, 15, xlBorderMaskTop, false, Int(xlColorIndexAutomatic))).Word2,
              64u);
}

TEST_F(BorderTest, ReadersLookAtTheFirstSideTheMaskNames)
{
    // Left none, right dash-dot in palette colour 10, top and bottom thin in
    // palette colour 5.
    const int32_t xf = formats.SetBorders(15, {10u << 23 | 0x1190, 5 | 5 << 7}, false);
    // The order is left, right, top. Mask 3F therefore answers for the left side, which has no
    // line, although the others have one, and right with top answers with the right side's code 9.
    EXPECT_EQ(GetBorderLineStyle(formats, xf, 0x3F), xlLineStyleNone);
    EXPECT_EQ(GetBorderLineStyle(formats, xf, xlBorderMaskRight | xlBorderMaskTop), xlDashDot);
    EXPECT_EQ(GetBorderWeight(formats, xf, xlBorderMaskRight), xlThin);
    EXPECT_EQ(GetBorderColorIndex(formats, xf, xlBorderMaskRight), 3); // palette 10
    EXPECT_EQ(GetBorderColorIndex(formats, xf, xlBorderMaskTop), 5);    // below 8: as it is
    // An empty mask names no side and reads as no line.
    EXPECT_EQ(GetBorderLineStyle(formats, xf, 0), xlLineStyleNone);
}

// Both diagonals share one line code and one colour in Word2. Dash, 3 << 21, with colour 64 << 14
// makes 00700000; medium then turns code 3 into 8 and gives 01100000.
TEST_F(BorderTest, DiagonalsShareOneLineAndDrawTheNamedDirections)
{
    struct Step {
        int32_t (*set)(TlxFormatList&, int32_t, int32_t, bool, const Variant&);
        int32_t mask, value;
        TXFBorders after;
    } const steps[] = {
        // A line draws the direction and gets the automatic colour.
        {&SetBorderLineStyle, xlBorderMaskDiagonalDown, xlDash, {0x40000000, 0x00700000}},
        // The other direction joins with the weight changed for both.
        {&SetBorderWeight, xlBorderMaskDiagonalUp, xlMedium, {0xC0000000, 0x01100000}},
        // No line stops one direction; the shared line stays for the other.
        {&SetBorderLineStyle, xlBorderMaskDiagonalDown, xlLineStyleNone, {0x80000000, 0x01100000}},
        // No colour stops the last direction: line and colour go.
        {&SetBorderColorIndex, xlBorderMaskDiagonalUp, xlColorIndexNone, {0, 0}},
        // A colour draws both directions thin.
        {&SetBorderColorIndex, xlBorderMaskDiagonalDown | xlBorderMaskDiagonalUp, 5, {0xC0000000, 0x00230000}},
        // A weight change on both keeps the colour.
        {&SetBorderWeight, xlBorderMaskDiagonalDown | xlBorderMaskDiagonalUp, xlThick, {0xC0000000, 0x00A30000}},
    };
    // The steps run on one format, so each expected result is also the start of the next step, and
    // their order matters.
    int32_t xf = 15;
    for (const Step& step : steps) {
        xf = step.set(formats, xf, step.mask, false, Int(step.value));
        EXPECT_EQ(Borders(xf), step.after) << step.mask << " " << step.value;
    }
    // A diagonal that is not drawn reads as no line, even with a stored line.
    const int32_t upOnly = formats.SetBorders(15, {0x80000000, 0x01100000}, false);
    EXPECT_EQ(GetBorderLineStyle(formats, upOnly, xlBorderMaskDiagonalDown), xlLineStyleNone);
    EXPECT_EQ(GetBorderWeight(formats, upOnly, xlBorderMaskDiagonalDown), xlThin);
    EXPECT_EQ(GetBorderColorIndex(formats, upOnly, xlBorderMaskDiagonalDown), xlColorIndexNone);
    EXPECT_EQ(GetBorderLineStyle(formats, upOnly, xlBorderMaskDiagonalUp), xlDash);
    EXPECT_EQ(GetBorderWeight(formats, upOnly, xlBorderMaskDiagonalUp), xlMedium);
    EXPECT_EQ(GetBorderColorIndex(formats, upOnly, xlBorderMaskDiagonalUp), xlColorIndexAutomatic);
}

// The place of the cell colour depends on the pattern: the low seven bits for solid (1), bits 7 to
// 13 for the other patterns. Entering or leaving solid therefore exchanges the two numbers, so
// that the colour read stays the same: 3 | 64 << 7 becomes 64 | 3 << 7 when solid changes to
// pattern 2. Colour numbers are stored as given here, whereas a border stores colour 3 as palette
// entry 10.
TEST_F(FormatAttributesTest, InteriorColoursFollowThePattern)
{
    using Setter = int32_t (*)(TlxFormatList&, int32_t, const Variant&, bool);
    struct Step {
        Setter set;
        int32_t value;
        uint8_t pattern;
        uint16_t colors; // bits 0-6 pattern colour, 7-13 background
        int32_t color, patternColor;
    } const steps[] = {
        // A colour on no fill makes it solid; the background takes the old
        // pattern colour.
        {&SetInteriorColorIndex, 3, 1, 3 | 64 << 7, 3, 64},
        // Solid to a pattern: the colours change places, the colour stays.
        {&SetInteriorPattern, 2, 2, 64 | 3 << 7, 3, 64},
        {&SetInteriorColorIndex, 10, 2, 64 | 10 << 7, 10, 64},
        {&SetInteriorPatternColorIndex, 20, 2, 20 | 10 << 7, 10, 20},
        {&SetInteriorPattern, 17, 17, 20 | 10 << 7, 10, 20},
        {&SetInteriorPattern, 1, 1, 10 | 20 << 7, 10, 20},
        {&SetInteriorPatternColorIndex, 12, 1, 10 | 12 << 7, 10, 12},
        {&SetInteriorColorIndex, 0x80 | 11, 1, 11 | 12 << 7, 11, 12},
        // Only the value 0 clears the fill; other values keep their low 7
        // bits, here pattern 0 with the exchange of leaving solid.
        {&SetInteriorPattern, 0x80, 0, 12 | 11 << 7, 0, 0},
        // Pattern 0 or colour 0 removes the fill.
        {&SetInteriorPattern, 0, 0, 64 | 65 << 7, 0, 0},
        {&SetInteriorPatternColorIndex, 9, 1, 65 | 9 << 7, 65, 9},
        {&SetInteriorPatternColorIndex, 0, 0, 64 | 65 << 7, 0, 0},
        // No fill to solid exchanges the automatic colours too.
        {&SetInteriorPattern, 1, 1, 65 | 64 << 7, 65, 64},
        {&SetInteriorColorIndex, 0, 0, 64 | 65 << 7, 0, 0},
    };
    // Bits 14 and 15 of the colour word are carried through every change.
    int32_t xf = formats.SetInterior(15, {0, 0xC000 | 64 | 65 << 7}, false);
    // The steps build on each other. Pattern colour 9, for example, needs the cleared fill before
    // it: turning solid exchanges 64 | 65 << 7 into 65 | 64 << 7, and then 9 replaces the 64.
    for (const Step& step : steps) {
        xf = step.set(formats, xf, Int(step.value), false);
        const TXFInterior interior = formats.GetInterior(xf);
        EXPECT_EQ(interior.Pattern, step.pattern) << step.value;
        EXPECT_EQ(interior.Colors, 0xC000 | step.colors) << step.value;
        EXPECT_EQ(GetInteriorPattern(formats, xf), step.pattern);
        // With pattern 0 both colours read as 0 whatever is stored: after the value 0x80 the word
        // still holds 12 and 11.
        EXPECT_EQ(GetInteriorColorIndex(formats, xf), step.color) << step.value;
        EXPECT_EQ(GetInteriorPatternColorIndex(formats, xf), step.patternColor) << step.value;
    }
}

} // namespace
} // namespace vandrilo
