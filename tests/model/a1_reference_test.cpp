#include "model/a1_reference.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

TEST(A1Reference, ReadsValidReferences)
{
    struct Case {
        std::u16string text;
        int32_t row, col;
    };
    const Case cases[] = {
        {u"A1", 0, 0}, {u"B2", 1, 1}, {u"b2", 1, 1}, {u"iv65536", 65535, 255},
        {u"Z10", 9, 25}, {u"AA1", 0, 26}, {u"IV1", 0, 255},
    };
    for (const auto& c : cases) {
        int32_t row = -1, col = -1;
        ASSERT_TRUE(ReadA1(c.text, row, col));
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(col, c.col);
    }
}

TEST(A1Reference, RefusesEverythingElse)
{
    for (const std::u16string text :
         {u"", u"A", u"1A", u"$A$1", u"A0", u"A65537", u"IW1", u"AB", u"A1x", u"ZZ1", u"A-1"}) {
        int32_t row = 7, col = 7;
        EXPECT_FALSE(ReadA1(text, row, col));
        EXPECT_EQ(row, 7);
        EXPECT_EQ(col, 7);
    }
}

TEST(A1Reference, WritesCornerCells)
{
    EXPECT_EQ(WriteA1(1, 1), u"B2");
    EXPECT_EQ(WriteA1(65535, 255), u"IV65536");
    EXPECT_EQ(WriteA1(0, 25), u"Z1");
    EXPECT_EQ(WriteA1(0, 26), u"AA1");
}

} // namespace
} // namespace vandrilo
