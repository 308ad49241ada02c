#include <vandrilo/variant.h>

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

TEST(Variant, KindsAndConversions)
{
    EXPECT_TRUE(Variant().IsEmpty());
    EXPECT_TRUE(Variant::Null().IsNull());
    EXPECT_EQ(Variant::Integer(7).AsDouble(), 7.0);
    EXPECT_EQ(Variant::Double(2.5).AsInteger(), 3);
    EXPECT_TRUE(Variant::Date(61).IsNumber());
    EXPECT_FALSE(Variant::String(u"1").IsNumber());
    EXPECT_EQ(Variant::String(u"1.5").AsDouble(), 1.5);
    EXPECT_EQ(Variant::String(u"1.5x").AsDouble(), 0.0);
    EXPECT_TRUE(Variant::Integer(-3).AsBoolean());
    EXPECT_EQ(Variant::Boolean(true).AsString(), u"True");
    EXPECT_EQ(Variant::Utf8("\xC3\xA9"), Variant::String(u"\u00E9"));
    EXPECT_EQ(Variant::String(u"text").StringView(), u"text");
    EXPECT_EQ(Variant::Integer(1).StringView(), u"") << "only a String is viewed, nothing converted";
}

TEST(Variant, ErrorsKeepTheirCodeAndReadAsTheirText)
{
    const Variant num = Variant::Error(xlErrNum);
    EXPECT_TRUE(num.IsError());
    EXPECT_FALSE(num.IsNumber());
    EXPECT_EQ(num.ErrorCode(), xlErrNum);
    EXPECT_EQ(num.AsString(), u"#NUM!");
    EXPECT_EQ(Variant::Error(xlErrDiv0).AsString(), u"#DIV/0!");
    EXPECT_EQ(num.AsDouble(), 0.0);
    EXPECT_NE(num, Variant::Error(xlErrNA));
    EXPECT_NE(num, Variant::Integer(xlErrNum));
    EXPECT_EQ(Variant::Integer(1).ErrorCode(), xlErrNA);
}

TEST(Variant, ArraysAnswerByAbsoluteIndexAndEmptyOutside)
{
    const Variant row = Variant::Array({Variant::Integer(1), Variant::Integer(2)}, 1);
    EXPECT_EQ(row.DimCount(), 1);
    EXPECT_EQ(row.Dim(0).low, 1);
    EXPECT_EQ(row.At(2), Variant::Integer(2));
    EXPECT_TRUE(row.At(0).IsEmpty());
    EXPECT_TRUE(row.At(3).IsEmpty());

    const Variant grid = Variant::Array2D(
        2, 3, {Variant::Integer(1), Variant::Integer(2), Variant::Integer(3), Variant::Integer(4)});
    EXPECT_EQ(grid.Dim(1).count, 3);
    EXPECT_EQ(grid.At(1, 0), Variant::Integer(4));
    EXPECT_TRUE(grid.At(1, 1).IsEmpty()); // padded
    EXPECT_TRUE(grid.At(0).IsEmpty());    // wrong number of indexes

    const Variant cube = Variant::ArrayN({{0, 2}, {0, 2}, {0, 2}}, {});
    EXPECT_EQ(cube.DimCount(), 3);
}

} // namespace
} // namespace vandrilo
