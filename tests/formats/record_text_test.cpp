#include "formats/hex_key.h"
#include "formats/record_text.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

TEST(RecordText, CutTextKeepsSurrogatePairsWhole)
{
    EXPECT_EQ(CutText(u"abc", 5), u"abc");
    EXPECT_EQ(CutText(u"abcdef", 3), u"abc");
    EXPECT_EQ(CutText(u"ab\U0001F600", 3), u"ab");
    EXPECT_EQ(CutText(u"ab\U0001F600", 4), u"ab\U0001F600");
    EXPECT_EQ(CutText(std::u16string(300, u'x')).size(), 255u);
}

TEST(HexKey, FieldsReadAndWriteWithinTheirWidth)
{
    std::u16string key = u"00C87FFF";
    EXPECT_EQ(ReadKeyField(key, {1, 4}), 0xC8u);
    EXPECT_EQ(ReadKeyField(key, {5, 4}), 0x7FFFu);
    EXPECT_EQ(ReadKeyField(key, {7, 4}), 0xFF00u); // beyond the key reads as 0
    EXPECT_EQ(ReadKeyField(u"0G1x", {1, 4}), 0x0010u); // no hex digit reads as 0

    WriteKeyField(key, {3, 2}, 0x1AB); // only what fits
    EXPECT_EQ(key, u"00AB7FFF");
    WriteKeyField(key, {9, 2}, 0xE);
    EXPECT_EQ(key, u"00AB7FFF0E");
}

} // namespace
} // namespace vandrilo
