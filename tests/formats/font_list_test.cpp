/*
 * Checks the font table behind a workbook's cell formats: how a font is held as a text key, how
 * setters derive new entries from old ones, and how entries become font records for version 1
 * (8-bit names) and version 2 (wide names). A setter takes an index and returns the index of a
 * font with the changed key, leaving the source entry alone. The tests settle which fonts are
 * written, with CreateReferredList or CreateAllReferredList, before they ask for records or save
 * indexes.
 */
#include "formats/format_list.h"
#include "formats/record_bytes.h"

#include <functional>
#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::TExpected;
using testing::Used;

// A new workbook's format table, fonts and all.
struct FontListTest : ::testing::Test {
    FontListTest() { formats.CreateDefault(); }

    TlxFormatList formats;
    // Taken from formats, so it must stay declared after it: members are initialised in
    // declaration order.
    TXLSFontList& fonts = formats.Fonts();
};

Bytes ArialFontRecord()
{
    // The length word 26 covers what follows the four header bytes: five words (10), six single
    // bytes and five wide characters (10). Height is in twentieths of a point, so 200 is 10
    // points. The last two bytes before the name are its length in characters and the flag for
    // 16-bit text.
    return TExpected()
        .Word(0x0031).Word(26)
        .Word(200).Word(0).Word(0x7FFF).Word(400).Word(0)
        .Byte(0).Byte(0).Byte(0).Byte(0).Byte(5).Byte(1)
        .Wide(u"Arial");
}

TEST_F(FontListTest, NewWorkbookWritesFourIdenticalArialFonts)
{
    formats.CreateAllReferredList();
    ASSERT_EQ(fonts.ReferredCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        const Bytes record = Used(fonts.GetFont(i, 2));
        EXPECT_EQ(record.size(), 30u);
        EXPECT_EQ(record, ArialFontRecord()) << i;
        EXPECT_EQ(fonts.GetSaveIndex(i), i);
    }
    EXPECT_EQ(fonts.GetFont(4, 2), nullptr);
    EXPECT_EQ(fonts.GetFont(-1, 2), nullptr);
}

TEST_F(FontListTest, ReadersDecodeTheDefaultKey)
{
    for (int32_t index : {0, 3, 99}) { // 99: outside the table, the default key
        EXPECT_EQ(fonts.GetName(index), u"Arial");
        EXPECT_EQ(fonts.GetSize(index), 10.0);
        EXPECT_EQ(fonts.GetColorIndex(index), -4105);
        EXPECT_FALSE(fonts.GetBold(index));
        EXPECT_EQ(fonts.GetUnderLine(index), 0);
        EXPECT_EQ(fonts.GetCharSet(index), 0);
    }
}

// The key is 21 characters and then the name: size in twentieths (4 hex digits), colour (4), one
// digit each for bold, italic, strikethrough, outline and shadow, underline (2), subscript,
// superscript, family (2) and character set (2). Size 10.125 becomes 202.5, which rounds to the
// even 202, 00CA, and reads back as 10.1. Sizes that do not fit are clamped to 0 or FFFF, while
// colour and underline keep their low bits, 0x121 giving 21.
TEST_F(FontListTest, EachSetterChangesOnlyItsCharactersAndReadsBack)
{
    struct Case {
        const char* what;
        std::function<int32_t(TXLSFontList&)> set;
        std::u16string key;
        std::function<bool(const TXLSFontList&, int32_t)> reads;
    };
    const Case cases[] = {
        {"size 11", [](auto& f) { return f.SetSize(0, 11); }, u"00DC7FFF0000000000000Arial",
         [](auto& f, int32_t i) { return f.GetSize(i) == 11; }},
        {"size halves to even", [](auto& f) { return f.SetSize(0, 10.125); }, u"00CA7FFF0000000000000Arial",
         [](auto& f, int32_t i) { return f.GetSize(i) == 10.1; }},
        {"size halves to even up", [](auto& f) { return f.SetSize(0, 10.375); }, u"00D07FFF0000000000000Arial",
         [](auto& f, int32_t i) { return f.GetSize(i) == 10.4; }},
        {"size too large", [](auto& f) { return f.SetSize(0, 5000); }, u"FFFF7FFF0000000000000Arial", nullptr},
        {"size negative", [](auto& f) { return f.SetSize(0, -3); }, u"00007FFF0000000000000Arial", nullptr},
        {"colour", [](auto& f) { return f.SetColorIndex(0, 10); }, u"00C8000A0000000000000Arial",
         [](auto& f, int32_t i) { return f.GetColorIndex(i) == 10; }},
        {"colour low 16 bits", [](auto& f) { return f.SetColorIndex(0, 0x12345); }, u"00C823450000000000000Arial",
         nullptr},
        {"bold", [](auto& f) { return f.SetBold(0, true); }, u"00C87FFF1000000000000Arial",
         [](auto& f, int32_t i) { return f.GetBold(i) && !f.GetItalic(i); }},
        {"italic", [](auto& f) { return f.SetItalic(0, true); }, u"00C87FFF0100000000000Arial",
         [](auto& f, int32_t i) { return f.GetItalic(i); }},
        {"strikethrough", [](auto& f) { return f.SetStrikethrough(0, true); }, u"00C87FFF0010000000000Arial",
         [](auto& f, int32_t i) { return f.GetStrikethrough(i); }},
        {"outline", [](auto& f) { return f.SetOutLineFont(0, true); }, u"00C87FFF0001000000000Arial",
         [](auto& f, int32_t i) { return f.GetOutLineFont(i); }},
        {"shadow", [](auto& f) { return f.SetShadow(0, true); }, u"00C87FFF0000100000000Arial",
         [](auto& f, int32_t i) { return f.GetShadow(i); }},
        {"underline", [](auto& f) { return f.SetUnderLine(0, 0x121); }, u"00C87FFF0000021000000Arial",
         [](auto& f, int32_t i) { return f.GetUnderLine(i) == 0x21; }},
        {"subscript", [](auto& f) { return f.SetSubScript(0, true); }, u"00C87FFF0000000100000Arial",
         [](auto& f, int32_t i) { return f.GetSubScript(i) && !f.GetSuperScript(i); }},
        {"superscript", [](auto& f) { return f.SetSuperScript(0, true); }, u"00C87FFF0000000010000Arial",
         [](auto& f, int32_t i) { return f.GetSuperScript(i); }},
        {"family", [](auto& f) { return f.SetFamily(0, 2); }, u"00C87FFF0000000000200Arial",
         [](auto& f, int32_t i) { return f.GetFamily(i) == 2; }},
        {"character set", [](auto& f) { return f.SetCharSet(0, 0xEE); }, u"00C87FFF00000000000EEArial",
         [](auto& f, int32_t i) { return f.GetCharSet(i) == 0xEE; }},
        {"name", [](auto& f) { return f.SetName(0, u"Times New Roman"); }, u"00C87FFF0000000000000Times New Roman",
         [](auto& f, int32_t i) { return f.GetName(i) == u"Times New Roman"; }},
    };
    for (const auto& c : cases) {
        // A fresh table per case keeps the expected index at 4; in a shared one a new key would
        // take the next index.
        TlxFormatList table;
        table.CreateDefault();
        TXLSFontList& f = table.Fonts();
        const int32_t index = c.set(f);
        EXPECT_EQ(index, 4) << c.what;
        EXPECT_EQ(f.GetKey(index), c.key) << c.what;
        EXPECT_EQ(f.GetKey(0), TXLSFontList::kDefaultFontKey) << c.what;
        // Calling an empty std::function throws, so cases that check the key alone are skipped
        // here.
        if (c.reads) {
            EXPECT_TRUE(c.reads(f, index)) << c.what;
        }
    }
}

TEST_F(FontListTest, BackToTheDefaultKeyAppendsAFreshEntryOnce)
{
    const int32_t bold = fonts.SetBold(0, true);
    EXPECT_EQ(fonts.SetBold(0, true), bold);
    // The four default entries are not found by key, so clearing bold does not lead back to 0 but
    // appends entry 5 with the default key. Later changes that end in that key find entry 5, and
    // the list stays at six.
    const int32_t plain = fonts.SetBold(bold, false);
    EXPECT_EQ(plain, 5);
    EXPECT_EQ(fonts.GetKey(plain), TXLSFontList::kDefaultFontKey);
    EXPECT_EQ(fonts.SetItalic(plain, false), plain); // same key, same font
    EXPECT_EQ(fonts.SetBold(bold, false), plain);    // the hash now finds it
    EXPECT_EQ(fonts.ListSize(), 6);
}

TEST_F(FontListTest, SaveIndexSkipsFontFour)
{
    fonts.SetKeyItem(4, u"00C87FFF1000000000000Arial");
    fonts.SetKeyItem(5, u"00C87FFF0100000000000Arial");
    fonts.SetKeyItem(6, u"00C87FFF0010000000000Arial");
    fonts.ReplaceIndex(5, 0); // no longer used
    fonts.CreateReferredList();
    struct Case {
        int32_t index, saveIndex;
    };
    // The file format has no font number 4, so the fifth written font is saved as 5. Entry 5 is
    // out of use, which makes entry 6 the sixth written font, with save index 6. Unused and
    // out-of-range entries answer 0.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{4, 5}, Case{5, 0}, Case{6, 6}, Case{7, 0}, Case{-1, 0}})
        EXPECT_EQ(fonts.GetSaveIndex(c.index), c.saveIndex) << c.index;
}

TEST_F(FontListTest, FontRecordFlagsWeightColourAndEscapement)
{
    struct Case {
        std::u16string key;
        uint16_t options, color, weight, escapement;
        uint8_t underline, family, charset;
    };
    // In the first key the five ones after the colour set all switches: bold goes into the weight
    // (700 instead of 400), while italic, strikethrough, outline and shadow give 02, 08, 10 and
    // 20, together 3A. Escapement is 1 for superscript and 2 for subscript.
    const Case cases[] = {
        {u"00F00000111110110A1A2Arial", 0x3A, 0x7FFF, 700, 2, 0x01, 0xA1, 0xA2}, // colour 0 is written 7FFF
        {u"00F0000A010000001A1A2Arial", 0x02, 0x000A, 400, 1, 0x00, 0xA1, 0xA2},
        {u"00F0000A0000000110000Arial", 0x00, 0x000A, 400, 1, 0x00, 0x00, 0x00}, // both: superscript
    };
    for (const auto& c : cases) {
        // A bare list without the default fonts, so the key under test is record 0.
        TXLSFontList list;
        list.SetKeyItem(0, c.key);
        list.CreateReferredList();
        const Bytes expected = TExpected()
                                   .Word(0x0031).Word(26)
                                   .Word(0xF0).Word(c.options).Word(c.color).Word(c.weight).Word(c.escapement)
                                   .Byte(c.underline).Byte(c.family).Byte(c.charset).Byte(0).Byte(5).Byte(1)
                                   .Wide(u"Arial");
        EXPECT_EQ(Used(list.GetFont(0, 2)), expected) << std::string(c.key.begin(), c.key.end());
    }
}

TEST_F(FontListTest, Biff5FontRecordCarriesTheNameIn8BitText)
{
    const int32_t index = fonts.SetName(0, u"Caf\u00E9 \u20AC\u4E2D");
    // No format uses the new font, so the test counts a reference itself before the written fonts
    // are settled.
    fonts.IncReferredCount(index);
    fonts.CreateReferredList();
    // The fixed part is 15 bytes, one less than in version 2, because no text flag follows the
    // name length. The seven characters take one byte each: the euro sign is 80, and the Chinese
    // character, which the 8-bit code page lacks, becomes a question mark.
    const Bytes expected = TExpected()
                               .Word(0x0031).Word(15 + 7)
                               .Word(200).Word(0).Word(0x7FFF).Word(400).Word(0)
                               .Byte(0).Byte(0).Byte(0).Byte(0).Byte(7)
                               .Ansi("Caf\xE9 \x80?");
    EXPECT_EQ(Used(fonts.GetFont(4, 1)), expected);
    EXPECT_EQ(Used(fonts.GetFont(0, 1)).size(), 24u);
}

TEST_F(FontListTest, LongNamesAreCutTo255Characters)
{
    const int32_t index = fonts.SetName(0, std::u16string(300, u'x'));
    EXPECT_EQ(fonts.GetName(index).size(), 300u); // the table keeps the whole name
    fonts.IncReferredCount(index);
    fonts.CreateReferredList();
    const Bytes record = Used(fonts.GetFont(4, 2));
    // The name length is a single byte, so 255 characters is the most a record can hold: 4 + 16 +
    // 510 = 530 bytes. The size is asserted first because the next checks index into the record.
    ASSERT_EQ(record.size(), 4u + 16 + 2 * 255);
    EXPECT_EQ(record[2] | record[3] << 8, 16 + 2 * 255);
    EXPECT_EQ(record[18], 255);
}

} // namespace
} // namespace vandrilo
