#include "base/wide_string.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

TEST(WideString, Utf8RoundTripsAllPlanes)
{
    const std::string text = "Sheet with image \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
    const std::u16string wide = Utf8ToWide(text);
    EXPECT_EQ(wide, u"Sheet with image \u00E9 \u20AC \U0001F600");
    EXPECT_EQ(WideToUtf8(wide), text);
}

TEST(WideString, BadBytesBecomeReplacementCharacters)
{
    struct Case {
        std::string in;
        std::u16string out;
    };
    const Case cases[] = {
        {"a\xFFz", u"a\uFFFDz"},
        {"a\xC3", u"a\uFFFD"},          // truncated sequence
        {"\xC0\x80", u"\uFFFD"},        // overlong NUL
        {"\xED\xA0\x80", u"\uFFFD"},    // encoded surrogate
        {"\xE2\x82z", u"\uFFFDz"},      // broken continuation
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToWide(c.in), c.out) << c.in;
    EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(WideString, SystemCodePageIsWindows1252)
{
    struct Case {
        std::u16string in;
        std::string out;
    };
    const Case cases[] = {
        {u"Arial", "Arial"},
        {u"\u00E9\u00FF\u00A0", "\xE9\xFF\xA0"},
        {u"\u20AC\u2122\u0178\u201C", "\x80\x99\x9F\x93"},
        {u"\u0081\u4E2D", "??"},                          // no place in the code page
        {u"a\U0001F600b", "a??b"},                         // one byte per UTF-16 unit
        {std::u16string(1, char16_t(0xD800)) + u"x", "?x"}, // unpaired surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(ToSystemCodePage(c.in, 255), c.out) << c.out;
    EXPECT_EQ(ToSystemCodePage(std::u16string(300, u'x'), 255).size(), 255u);
    EXPECT_EQ(FromSystemCodePage("A\xE9\x80\x99\x81"), u"A\u00E9\u20AC\u2122\u0081");
}

TEST(WideString, UnsignedDecimal)
{
    EXPECT_EQ(UIntToWide(0), u"0");
    EXPECT_EQ(UIntToWide(4294967295u), u"4294967295");
}

} // namespace
} // namespace vandrilo
