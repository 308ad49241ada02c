#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vandrilo {

/// Pixel formats of a TBitmap: 3 bytes per pixel (red, green, blue) or 4
/// (red, green, blue, alpha).
enum class TPixelFormat { pf24bit, pf32bit };

/// One pixel colour, each channel 0 to 255; opaque unless A says otherwise.
struct TRGBA {
    uint8_t R = 0;   ///< Red.
    uint8_t G = 0;   ///< Green.
    uint8_t B = 0;   ///< Blue.
    uint8_t A = 255; ///< Alpha: 0 transparent, 255 opaque.
    /// Equal when all four channels are.
    bool operator==(const TRGBA&) const = default;
};

/// An image in memory: what a decoded BMP file becomes and what a caller
/// hands to AddPicture to place a picture it drew itself. Rows run from top
/// to bottom, each Width() pixels without padding, each pixel its colour
/// bytes in the order R, G, B (and A for pf32bit).
class TBitmap {
public:
    /// The largest bitmap accepted: each side at most MaxSide pixels and at
    /// most MaxPixelBytes bytes of pixels, so that no file can make us
    /// allocate without bound.
    static constexpr int32_t MaxSide = 0x4000;
    /// The most bytes of pixels a bitmap may hold (256 MiB).
    static constexpr uint64_t MaxPixelBytes = uint64_t(256) << 20;

    /// True when a bitmap of this size can be made: both sides positive and
    /// within the limits above.
    static bool IsValidSize(int64_t width, int64_t height, TPixelFormat format);

    TBitmap() = default; ///< empty: no pixels
    /// A black bitmap (opaque for pf32bit). Raises EXLSError("Invalid bitmap
    /// size") when IsValidSize is false.
    TBitmap(int32_t width, int32_t height, TPixelFormat format = TPixelFormat::pf24bit);

    int32_t Width() const { return FWidth; }                  ///< In pixels; 0 when empty.
    int32_t Height() const { return FHeight; }                ///< In pixels; 0 when empty.
    bool Empty() const { return FPixels.empty(); }            ///< True when it holds no pixels.
    TPixelFormat PixelFormat() const { return FPixelFormat; } ///< pf24bit or pf32bit.
    /// Converts the pixels: to pf24bit drops alpha, to pf32bit makes every
    /// pixel opaque.
    void SetPixelFormat(TPixelFormat format);

    /// 3 for pf24bit, 4 for pf32bit.
    static int BytesPerPixel(TPixelFormat format) { return format == TPixelFormat::pf32bit ? 4 : 3; }
    /// The bytes of one row: Width() times the bytes per pixel.
    size_t RowBytes() const { return size_t(FWidth) * BytesPerPixel(FPixelFormat); }

    /// The bytes of row y (0 is the top row); y must be within the bitmap.
    std::span<uint8_t> ScanLine(int32_t y);
    /// The same, read-only.
    std::span<const uint8_t> ScanLine(int32_t y) const;

    /// One pixel; positions outside the bitmap read as transparent black and
    /// are ignored when set. pf24bit pixels read with alpha 255.
    TRGBA Pixel(int32_t x, int32_t y) const;
    /// Sets one pixel (x from the left, y from the top, both 0-based); a
    /// pf24bit bitmap drops the alpha.
    void SetPixel(int32_t x, int32_t y, TRGBA color);

private:
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; }

    int32_t FWidth = 0;
    int32_t FHeight = 0;
    TPixelFormat FPixelFormat = TPixelFormat::pf24bit;
    std::vector<uint8_t> FPixels;
};

} // namespace vandrilo
