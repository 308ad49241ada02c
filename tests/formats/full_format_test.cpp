/*
 * Carries a cell format from one workbook's tables to another's as a single text and checks that
 * it means the same there. GetFullFormat writes the resolved XF with its font and number format;
 * SetFullFormat finds or adds these in the target and returns the XF index, or -1 for a text it
 * can't read. Indexes may differ between the two tables, so the tests compare resolved values
 * instead. The returned XF has no use until the caller counts one.
 */
#include <vandrilo/variant.h>
#include "formats/format_attributes.h"
#include "formats/format_list.h"
#include "formats/full_format.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

// Two workbooks' format tables: the copy's numbers its fonts and formats
// differently because it already holds others.
struct FullFormatTest : ::testing::Test {
    FullFormatTest()
    {
        source.CreateDefault();
        target.CreateDefault();
        // Passing false leaves XF 15 its use. What matters here is the side effect: the target now
        // has an additional font and owns number format 164, so a copied index would point to the
        // wrong entry.
        SetFontName(target, 15, Variant::String(u"Times New Roman"), false);
        SetNumFormat(target, 15, Variant::String(u"#,##0.0000"), false);
    }

    // Every attribute group of XF xf as the readers see it.
    static std::u16string Resolved(const TlxFormatList& formats, int32_t xf)
    {
        // Font and number format go in as their contents, not as indexes, which makes results from
        // two workbooks comparable.
        std::u16string key = formats.Fonts().GetKey(formats.GetFontIndex(xf));
        key += u'|' + formats.Formats().GetItem(formats.GetNumFormatIndex(xf));
        key += u'|' + std::u16string(1, char16_t(u'0' + formats.GetProtection(xf)));
        const TXFAlignment a = formats.GetAlignment(xf);
        const TXFBorders b = formats.GetBorders(xf);
        const TXFInterior i = formats.GetInterior(xf);
        for (const uint32_t v : {uint32_t{a.Alignment}, uint32_t{a.Rotation}, uint32_t{a.Indent}, b.Word1, b.Word2,
                                 uint32_t{i.Pattern}, uint32_t{i.Colors}}) {
            std::u16string field;
            // Position 1 and width 8 on an empty string give eight hex digits, so a 32-bit value
            // fits whole and the fields can't run together.
            WriteKeyField(field, {1, 8}, v);
            key += u'|' + field;
        }
        return key;
    }

    TlxFormatList source;
    TlxFormatList target;
};

TEST_F(FullFormatTest, CopiesEveryGroupIntoAnotherWorkbook)
{
    int32_t xf = 15;
    // Each setter returns the index of the changed XF, and the next call has to start from it.
    // Going on from 15 would drop the attributes set so far.
    xf = SetFontName(source, xf, Variant::String(u"Courier New"), true);
    xf = SetFontBold(source, xf, Variant::Boolean(true), true);
    xf = SetFontColorIndex(source, xf, Variant::Integer(10), true);
    xf = SetNumFormat(source, xf, Variant::String(u"0.000"), true);
    xf = SetLocked(source, xf, Variant::Boolean(false), true);
    xf = SetHorAlign(source, xf, Variant::Integer(3), true);
    xf = SetIndentLevel(source, xf, Variant::Integer(2), true);
    xf = SetOrientation(source, xf, Variant::Integer(45), true);
    xf = SetBorderLineStyle(source, xf, 0x3F, true, Variant::Integer(xlDouble));
    xf = SetInteriorColorIndex(source, xf, Variant::Integer(13), true);

    const std::u16string text = GetFullFormat(source, xf);
    const int32_t copy = SetFullFormat(target, text);
    ASSERT_GT(copy, 20);
    EXPECT_EQ(Resolved(target, copy), Resolved(source, xf));
    EXPECT_NE(target.GetFontIndex(copy), source.GetFontIndex(xf));
    EXPECT_EQ(target.GetNumFormatIndex(copy), 165); // 164 was taken
    // Reading the copy back gives the identical text, so the text depends on the contents and not
    // on either workbook's numbering.
    EXPECT_EQ(GetFullFormat(target, copy), text);

    // The same text again finds the same format and adds nothing.
    const int32_t fonts = target.Fonts().ListSize(), xfs = target.ListSize();
    EXPECT_EQ(SetFullFormat(target, text), copy);
    EXPECT_EQ(target.Fonts().ListSize(), fonts);
    EXPECT_EQ(target.ListSize(), xfs);
}

TEST_F(FullFormatTest, InheritedGroupsAndBuiltinFormatsTravelAsTheyAre)
{
    // A cell format of the Currency style that defines only its fill: font
    // and number format come from the style.
    std::u16string key = source.GetKey(16);
    WriteKeyField(key, xfkey::kParent, 16);
    // With the flags cleared the XF claims no group as its own. The fill setter below then marks
    // only the interior.
    WriteKeyField(key, xfkey::kUsed, 0);
    const int32_t cell = SetInteriorColorIndex(source, source.SetKey(0, key), Variant::Integer(3), false);
    ASSERT_EQ(source.GetNumFormatIndex(cell), 44);

    const int32_t copy = SetFullFormat(target, GetFullFormat(source, cell));
    EXPECT_EQ(Resolved(target, copy), Resolved(source, cell));
    EXPECT_EQ(target.GetNumFormatIndex(copy), 44);
    EXPECT_EQ(ReadKeyField(target.GetKey(copy), xfkey::kParent), 16u);
    // 0x3F sets all six group flags. The copy thus holds the resolved values itself and doesn't
    // depend on how the target defines its style 16, although that parent number is kept.
    EXPECT_EQ(ReadKeyField(target.GetKey(copy), xfkey::kUsed), 0x3Fu);
    // Fonts are matched by their contents, so the style's font 1 lands on the target's font 0.
    EXPECT_EQ(target.GetFontIndex(copy), 0); // the default font, not a copy of it

    // A style XF comes over as a cell format of the Normal style.
    const int32_t style = SetFullFormat(target, GetFullFormat(source, 18));
    EXPECT_EQ(ReadKeyField(target.GetKey(style), xfkey::kParent), 0u);
    EXPECT_EQ(GetNumFormat(target, style), u"0%");
}

TEST_F(FullFormatTest, TheCopyIsUsedOnlyOnceStored)
{
    const int32_t copy =
        SetFullFormat(target, GetFullFormat(source, SetFontItalic(source, 0, Variant::Boolean(true), true)));
    EXPECT_EQ(target.GetItem(copy)->FRefCount, 0);
    target.CreateAllReferredList();
    // Storing the text alone gives no use, so compaction skips the XF. After IncReferredCount the
    // list has to be built again, because save indexes are only assigned there.
    EXPECT_EQ(target.GetSaveIndex(copy), 0);
    target.IncReferredCount(copy);
    target.CreateAllReferredList();
    EXPECT_GT(target.GetSaveIndex(copy), 0);
}

TEST_F(FullFormatTest, MalformedTextsAreRefused)
{
    const std::u16string good = GetFullFormat(source, 15);
    // The unaltered text has to be accepted first; otherwise the refusals below could have some
    // other cause than the change made to each text.
    ASSERT_GT(SetFullFormat(target, good), 20);
    // The XF key takes 43 characters and the font key's length 4 hex digits, so the font key
    // starts at 47. It is 26 characters long here, which puts the number format marker at 73 and
    // its value at 74.
    const std::size_t fontStart = 47;
    std::u16string lowerCase = good;
    lowerCase[3] = u'a';
    std::u16string longFont = good;
    // FFFF claims more font characters than the text has, while 0014 below ends the font key 6
    // characters early, where no marker stands.
    longFont.replace(43, 4, u"FFFF");
    std::u16string shortFont = good;
    shortFont.replace(43, 4, u"0014");
    std::u16string badMarker = good;
    badMarker[fontStart + 26] = u'X';
    std::u16string badFontField = good;
    badFontField[fontStart + 2] = u'G';
    const std::u16string cases[] = {
        u"",
        good.substr(0, 46),
        good.substr(0, fontStart + 26), // no number format
        lowerCase,
        longFont,
        shortFont,
        badMarker,
        badFontField,
        good.substr(0, fontStart + 27) + u"50",
        good.substr(0, fontStart + 27) + u"1x",
        good.substr(0, fontStart + 27),
    };
    const int32_t xfs = target.ListSize();
    for (const std::u16string& text : cases) EXPECT_EQ(SetFullFormat(target, text), -1) << text.size();
    // A refused text must not leave a half-made XF behind.
    EXPECT_EQ(target.ListSize(), xfs);
}

} // namespace
} // namespace vandrilo
