#include <vandrilo/bitmap.h>

#include <vandrilo/xls_error.h>

namespace vandrilo {

bool TBitmap::IsValidSize(int64_t width, int64_t height, TPixelFormat format)
{
    return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide
        && uint64_t(width) * uint64_t(height) * BytesPerPixel(format) <= MaxPixelBytes;
}

TBitmap::TBitmap(int32_t width, int32_t height, TPixelFormat format)
    : FWidth(width), FHeight(height), FPixelFormat(format)
{
    if (!IsValidSize(width, height, format))
        throw EXLSError("Invalid bitmap size");
    const size_t count = size_t(width) * size_t(height);
    if (format == TPixelFormat::pf24bit) {
        FPixels.assign(count * 3, 0);
    } else {
        FPixels.resize(count * 4);
        for (size_t i = 0; i < count; ++i)
            FPixels[i * 4 + 3] = 255;
    }
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == FPixelFormat)
        return;
    const size_t count = size_t(FWidth) * size_t(FHeight);
    if (format == TPixelFormat::pf24bit) {
        // In place: every pixel moves to a lower or equal offset.
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < 3; ++c)
                FPixels[i * 3 + c] = FPixels[i * 4 + c];
        FPixels.resize(count * 3);
    } else {
        FPixels.resize(count * 4);
        for (size_t i = count; i-- > 0;) {
            FPixels[i * 4 + 3] = 255;
            for (size_t c = 3; c-- > 0;)
                FPixels[i * 4 + c] = FPixels[i * 3 + c];
        }
    }
    FPixelFormat = format;
}

std::span<uint8_t> TBitmap::ScanLine(int32_t y)
{
    return {FPixels.data() + size_t(y) * RowBytes(), RowBytes()};
}

std::span<const uint8_t> TBitmap::ScanLine(int32_t y) const
{
    return {FPixels.data() + size_t(y) * RowBytes(), RowBytes()};
}

TRGBA TBitmap::Pixel(int32_t x, int32_t y) const
{
    if (!Contains(x, y))
        return {0, 0, 0, 0};
    const uint8_t* p = ScanLine(y).data() + size_t(x) * BytesPerPixel(FPixelFormat);
    return {p[0], p[1], p[2], FPixelFormat == TPixelFormat::pf32bit ? p[3] : uint8_t(255)};
}

void TBitmap::SetPixel(int32_t x, int32_t y, TRGBA color)
{
    if (!Contains(x, y))
        return;
    uint8_t* p = ScanLine(y).data() + size_t(x) * BytesPerPixel(FPixelFormat);
    p[0] = color.R;
    p[1] = color.G;
    p[2] = color.B;
    if (FPixelFormat == TPixelFormat::pf32bit)
        p[3] = color.A;
}

} // namespace vandrilo
