/*
 * Checks how texts are cut and made storable for records, and how fields are read from and written
 * to hex keys. The record tests go through the number format and style tables, so they also cover
 * the code page conversion of BIFF5.
 */
#include "formats/format_list.h"
#include "formats/hex_key.h"
#include "formats/num_format_list.h"
#include "formats/record_bytes.h"
#include "formats/record_text.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

TEST(RecordText, CutTextKeepsSurrogatePairsWhole)
{
    EXPECT_EQ(CutText(u"abc", 5), u"abc");
    EXPECT_EQ(CutText(u"abcdef", 3), u"abc");
    // The text has four units and the limit 3 falls inside the pair, so the whole pair goes and
    // two units remain. A limit of 4 keeps it.
    EXPECT_EQ(CutText(u"ab\U0001F600", 3), u"ab");
    EXPECT_EQ(CutText(u"ab\U0001F600", 4), u"ab\U0001F600");
    EXPECT_EQ(CutText(std::u16string(300, u'x')).size(), 255u);
}

TEST(RecordText, RecordTextIsCutAndReadable)
{
    const auto units = [](std::initializer_list<char16_t> list) { return std::u16string(list); };
    EXPECT_EQ(RecordText(units({u'a', 0, u'b'})), u"a\uFFFDb");
    EXPECT_EQ(RecordText(units({u'a', 0xDC00})), u"a\uFFFD");
    EXPECT_EQ(RecordText(u"ab\U0001F600", 3), u"ab");
    EXPECT_EQ(RecordText(std::u16string(254, u'x') + u"\U0001F600"), std::u16string(254, u'x'));
}

// BIFF5 FORMAT and STYLE records carry their texts in the workbook's code
// page, BIFF8 ones without NUL.
TEST(RecordText, FormatAndStyleTextsFollowTheCodePage)
{
    using testing::Bytes;
    using testing::Used;
    TXLSNumFormatList formats;
    const int32_t index = formats.AddValue(u"0 \"\u0416\u00E9\"");
    // Code page 1251 has the Cyrillic letter as 0xC6 but no é, which turns into a question mark;
    // with 1252 it is the other way round, and é is 0xE9.
    EXPECT_EQ(Used(formats.GetNumFormatBlob(index, 1, 1251)),
              (Bytes{0x1E, 0x04, 0x09, 0x00, 0xA4, 0x00, 0x06, '0', ' ', '"', 0xC6, '?', '"'}));
    EXPECT_EQ(Used(formats.GetNumFormatBlob(index, 1, 1252)),
              (Bytes{0x1E, 0x04, 0x09, 0x00, 0xA4, 0x00, 0x06, '0', ' ', '"', '?', 0xE9, '"'}));

    TlxFormatList list;
    list.CreateDefault();
    // The NUL is appended as a string of length 1 so that it is kept. It is written as a question
    // mark in BIFF5 and as U+FFFD, bytes FD FF, in BIFF8.
    list.Styles().AddStyle(u"\u0416" + std::u16string(1, u'\0'), 15);
    list.CreateAllReferredList();
    const int32_t last = list.Styles().ListSize() - 1;
    EXPECT_EQ(Used(list.Styles().GetStyleBlob(last, 1, 1251)),
              (Bytes{0x93, 0x02, 0x05, 0x00, 0x0F, 0x00, 0x02, 0xC6, '?'}));
    EXPECT_EQ(
        Used(list.Styles().GetStyleBlob(last, 2)),
        (Bytes{0x93, 0x02, 0x09, 0x00, 0x0F, 0x00, 0x02, 0x00, 0x01, 0x16, 0x04, 0xFD, 0xFF}));
}

TEST(HexKey, FieldsReadAndWriteWithinTheirWidth)
{
    std::u16string key = u"00C87FFF";
    // A field is given as a position counted from 1 and a number of digits, so {1, 4} is 00C8.
    EXPECT_EQ(ReadKeyField(key, {1, 4}), 0xC8u);
    EXPECT_EQ(ReadKeyField(key, {5, 4}), 0x7FFFu);
    EXPECT_EQ(ReadKeyField(key, {7, 4}), 0xFF00u); // beyond the key reads as 0
    EXPECT_EQ(ReadKeyField(u"0G1x", {1, 4}), 0x0010u); // no hex digit reads as 0

    WriteKeyField(key, {3, 2}, 0x1AB); // only what fits
    EXPECT_EQ(key, u"00AB7FFF");
    // Writing past the end lengthens the key, and the value is padded with zeros to its width: E
    // becomes 0E.
    WriteKeyField(key, {9, 2}, 0xE);
    EXPECT_EQ(key, u"00AB7FFF0E");
}

} // namespace
} // namespace vandrilo
