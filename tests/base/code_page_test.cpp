#include "base/code_page.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

TEST(CodePage, TextsAreWrittenInTheGivenCodePage)
{
    struct Case {
        uint16_t codePage;
        std::u16string in;
        std::string out;
    };
    const Case cases[] = {
        {1252, u"caf\u00E9 \u0416", "caf\xE9 ?"},
        {1251, u"caf\u00E9 \u0416", "caf? \xC6"},
        {1250, u"\u0159\u0161\u00E9\u0142", "\xF8\x9A\xE9\xB3"},
        {1253, u"\u03A9\u03B1\u20AC", "\xD9\xE1\x80"},
        {1254, u"\u011F\u0130\u015F", "\xF0\xDD\xFE"},
        {1255, u"\u05D0\u05EA\u20AA", "\xE0\xFA\xA4"},
        {1256, u"\u0639\u0628\u06AF", "\xDA\xC8\x90"},
        {1257, u"\u0101\u0173\u00E4", "\xE2\xF8\xE4"},
        {1258, u"\u0103\u20AB\u01B0", "\xE3\xFE\xFD"},
        {874, u"\u0E01\u0E3F\u0E5B", "\xA1\xDF\xFB"},
        {874, u"\u00E9", "?"},
        {437, u"caf\u00E9", "caf\xE9"}, // not a Windows code page: 1252
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToCodePage(c.in, 255, c.codePage), c.out) << c.codePage;
}

TEST(CodePage, OneBytePerUnitAndNoNul)
{
    const std::u16string text = u"a" + std::u16string(1, u'\0') + u"\U0001F600" +
                                std::u16string(1, char16_t(0xDC00)) + u"b";
    EXPECT_EQ(ToCodePage(text, 255, 1251), "a????b");
    EXPECT_EQ(ToCodePage(std::u16string(300, u'x'), 255, 1250).size(), 255u);
    EXPECT_EQ(ToCodePage(u"abcdef", 3, 874), "abc");
}

// Every byte a code page defines reads back as a character that is written
// as that byte again, and the bytes it leaves undefined are written as '?':
// the tables have no gaps or doubles.
TEST(CodePage, EveryDefinedByteRoundTrips)
{
    struct Case {
        uint16_t codePage;
        int definedHighBytes;
    };
    const Case cases[] = {{874, 97},   {1250, 123}, {1251, 127}, {1252, 123}, {1253, 111},
                          {1254, 121}, {1255, 105}, {1256, 128}, {1257, 116}, {1258, 119}};
    for (const auto& c : cases) {
        ASSERT_TRUE(IsWindowsCodePage(c.codePage));
        int defined = 0;
        for (int byte = 1; byte < 256; ++byte) {
            const std::string in(1, static_cast<char>(byte));
            const std::u16string text = FromCodePage(in, c.codePage);
            ASSERT_EQ(text.size(), 1u);
            const std::string back = ToCodePage(text, 1, c.codePage);
            if (back == in) {
                defined += byte >= 0x80;
                continue;
            }
            EXPECT_EQ(back, "?") << c.codePage << " " << byte;
            EXPECT_EQ(text[0], byte) << "an undefined byte keeps its value";
        }
        EXPECT_EQ(defined, c.definedHighBytes) << c.codePage;
    }
}

TEST(CodePage, OnlyTheWindowsCodePagesAreKnown)
{
    for (const uint16_t codePage : {0, 437, 850, 932, 1200, 1249, 1259, 65001})
        EXPECT_FALSE(IsWindowsCodePage(codePage)) << codePage;
}

} // namespace
} // namespace vandrilo
