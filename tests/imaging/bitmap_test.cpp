#include "imaging/png_decode.h"
#include "imaging/png_encoder.h"
#include <vandrilo/bitmap.h>
#include <vandrilo/xls_error.h>

#include <gtest/gtest.h>
#include <png.h>
#include <vector>

namespace vandrilo {
namespace {

using drawing_test::DecodePng;
using drawing_test::TDecodedPng;

TEST(BitmapTest, RefusesSizesOutsideTheLimits)
{
    const struct {
        int32_t width;
        int32_t height;
        TPixelFormat format;
    } cases[] = {
        {0, 1, TPixelFormat::pf24bit},      {1, 0, TPixelFormat::pf24bit},
        {-1, 5, TPixelFormat::pf24bit},     {0x4001, 1, TPixelFormat::pf24bit},
        {1, 0x4001, TPixelFormat::pf32bit}, {0x4000, 0x4000, TPixelFormat::pf32bit},
    };
    for (const auto& c : cases)
        EXPECT_THROW(TBitmap(c.width, c.height, c.format), EXLSError)
            << c.width << " x " << c.height;
    // 0x4000 x 0x1000 x 4 bytes is exactly the 256 MB allowed.
    EXPECT_TRUE(TBitmap::IsValidSize(0x4000, 0x1000, TPixelFormat::pf32bit));
    EXPECT_FALSE(TBitmap::IsValidSize(0x4000, 0x1001, TPixelFormat::pf32bit));
}

TEST(BitmapTest, PixelFormatConversionKeepsColoursAndDropsAlpha)
{
    TBitmap bitmap(3, 2, TPixelFormat::pf32bit);
    EXPECT_EQ(bitmap.Pixel(2, 1), (TRGBA{0, 0, 0, 255}));
    bitmap.SetPixel(0, 0, {1, 2, 3, 4});
    bitmap.SetPixel(2, 1, {250, 251, 252, 0});
    bitmap.SetPixel(3, 0, {9, 9, 9, 9}); // outside: ignored
    EXPECT_EQ(bitmap.Pixel(-1, 0), (TRGBA{0, 0, 0, 0}));

    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(bitmap.RowBytes(), 9u);
    EXPECT_EQ(bitmap.Pixel(0, 0), (TRGBA{1, 2, 3, 255}));
    EXPECT_EQ(bitmap.Pixel(2, 1), (TRGBA{250, 251, 252, 255}));
    EXPECT_EQ(bitmap.Pixel(1, 0), (TRGBA{0, 0, 0, 255}));

    bitmap.SetPixelFormat(TPixelFormat::pf32bit);
    EXPECT_EQ(bitmap.RowBytes(), 12u);
    EXPECT_EQ(bitmap.Pixel(0, 0), (TRGBA{1, 2, 3, 255}));
    EXPECT_EQ(bitmap.Pixel(2, 1), (TRGBA{250, 251, 252, 255}));
}

// Pixels that look like a photograph (no byte equal to the one above it)
// or like a drawing (flat areas); the encoder compresses the two
// differently, and both must come back exactly.
TRGBA PhotoPixel(int32_t x, int32_t y)
{
    const auto noise = uint8_t((uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) >> 7);
    return {uint8_t(x * 7 + noise), uint8_t(y * 11 + noise), uint8_t(x * y + noise),
            uint8_t(x + y)};
}

TRGBA DrawnPixel(int32_t x, int32_t y)
{
    const bool box = x % 16 < 10 && y % 12 < 8;
    return box ? TRGBA{30, 90, 200, 0} : TRGBA{255, 255, 255, 128};
}

TEST(PngEncoderTest, DecodesToTheBitmapsPixelsWithoutAlpha)
{
    const struct {
        int32_t width;
        int32_t height;
        TRGBA (*pixel)(int32_t, int32_t);
    } cases[] = {
        {1, 1, PhotoPixel},  {1, 1, DrawnPixel},   {37, 23, PhotoPixel},  {37, 23, DrawnPixel},
        {1, 40, PhotoPixel}, {301, 3, DrawnPixel}, {255, 64, PhotoPixel},
    };
    for (const auto& c : cases)
        for (TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
            SCOPED_TRACE(testing::Message()
                         << c.width << "x" << c.height << " "
                         << (c.pixel == PhotoPixel ? "photo" : "drawn")
                         << (format == TPixelFormat::pf32bit ? " 32-bit" : " 24-bit"));
            TBitmap bitmap(c.width, c.height, format);
            for (int32_t y = 0; y < bitmap.Height(); ++y)
                for (int32_t x = 0; x < bitmap.Width(); ++x)
                    bitmap.SetPixel(x, y, c.pixel(x, y));

            const TPictureBytes png = EncodePng(bitmap);
            const std::span<const uint8_t> bytes = png.Bytes();
            ASSERT_GT(bytes.size(), 33u);
            EXPECT_EQ(bytes[24], 8) << "bit depth";
            EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_RGB) << "colour type";

            const TDecodedPng decoded = DecodePng(bytes);
            ASSERT_EQ(decoded.width, uint32_t(c.width));
            ASSERT_EQ(decoded.height, uint32_t(c.height));
            for (int32_t y = 0; y < bitmap.Height(); ++y)
                for (int32_t x = 0; x < bitmap.Width(); ++x) {
                    const uint8_t* p =
                        decoded.rgb.data() + (size_t(y) * size_t(c.width) + size_t(x)) * 3;
                    const TRGBA expected = bitmap.Pixel(x, y);
                    ASSERT_EQ((TRGBA{p[0], p[1], p[2], 255}),
                              (TRGBA{expected.R, expected.G, expected.B, 255}))
                        << x << "," << y;
                }
        }
}

TEST(PngEncoderTest, EmptyBitmapIsAnError)
{
    EXPECT_THROW(EncodePng(TBitmap()), EXLSError);
}

} // namespace
} // namespace vandrilo
