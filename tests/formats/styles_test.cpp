#include "formats/format_list.h"
#include "formats/record_bytes.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::Used;

struct StylesTest : ::testing::Test {
    StylesTest()
    {
        formats.CreateDefault();
        formats.CreateAllReferredList();
    }

    TlxFormatList formats;
    TXLSStyles& styles = formats.Styles();
};

TEST_F(StylesTest, NewWorkbookWritesSixBuiltinStyles)
{
    const Bytes expected[] = {
        {0x93, 0x02, 0x04, 0x00, 0x13, 0x80, 0x03, 0xFF}, // Comma
        {0x93, 0x02, 0x04, 0x00, 0x10, 0x80, 0x04, 0xFF}, // Currency
        {0x93, 0x02, 0x04, 0x00, 0x14, 0x80, 0x06, 0xFF}, // Comma [0]
        {0x93, 0x02, 0x04, 0x00, 0x11, 0x80, 0x07, 0xFF}, // Currency [0]
        {0x93, 0x02, 0x04, 0x00, 0x12, 0x80, 0x05, 0xFF}, // Percent
        {0x93, 0x02, 0x04, 0x00, 0x00, 0x80, 0x00, 0xFF}, // Normal
    };
    ASSERT_EQ(styles.ListSize(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Used(styles.GetStyleBlob(i, 2)), expected[i]) << i;
        EXPECT_EQ(Used(styles.GetStyleBlob(i, 1)), expected[i]) << i;
    }
    EXPECT_EQ(styles.GetStyleBlob(6, 2), nullptr);
    EXPECT_EQ(styles.GetStyleBlob(-1, 2), nullptr);
    EXPECT_EQ(styles.GetXFIndex(6), 0);
}

TEST_F(StylesTest, BuiltinStyleWithTheSameNumberIsReplacedInPlace)
{
    styles.AddBuiltinStyle(0x103, 1); // low 8 bits: Comma
    EXPECT_EQ(styles.ListSize(), 6);
    EXPECT_EQ(styles.GetXFIndex(0), 1);
    EXPECT_EQ(Used(styles.GetStyleBlob(0, 2)), (Bytes{0x93, 0x02, 0x04, 0x00, 0x01, 0x80, 0x03, 0xFF}));
}

TEST_F(StylesTest, UserDefinedStyleRecords)
{
    styles.AddStyle(u"Mine", 15);
    styles.AddStyle(u"03", 16); // a name that looks like a built-in number stays a name
    ASSERT_EQ(styles.ListSize(), 8);
    EXPECT_EQ(Used(styles.GetStyleBlob(6, 2)),
              (Bytes{0x93, 0x02, 0x0D, 0x00, 0x0F, 0x00, 0x04, 0x00, 0x01, 'M', 0, 'i', 0, 'n', 0, 'e', 0}));
    EXPECT_EQ(Used(styles.GetStyleBlob(6, 1)), (Bytes{0x93, 0x02, 0x07, 0x00, 0x0F, 0x00, 0x04, 'M', 'i', 'n', 'e'}));
    EXPECT_EQ(Used(styles.GetStyleBlob(7, 1)), (Bytes{0x93, 0x02, 0x05, 0x00, 0x10, 0x00, 0x02, '0', '3'}));
}

} // namespace
} // namespace vandrilo
