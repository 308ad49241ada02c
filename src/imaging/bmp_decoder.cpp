#include "imaging/bmp_decoder.h"

#include <vandrilo/xls_error.h>

#include <algorithm>
#include <array>
#include <string>

namespace vandrilo {

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_ALPHABITFIELDS = 6;

constexpr size_t FileHeaderSize = 14;
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;

[[noreturn]] void Fail(const char* reason)
{
    throw EXLSError(std::string("Invalid BMP file: ") + reason);
}

// Little-endian fields at absolute offsets, checked against the data.
class THeaderReader {
public:
    explicit THeaderReader(std::span<const uint8_t> data) : FData(data) {}

    uint32_t U16(size_t offset) const { return Field(offset, 2); }
    uint32_t U32(size_t offset) const { return Field(offset, 4); }

private:
    uint32_t Field(size_t offset, size_t width) const
    {
        if (offset > FData.size() || width > FData.size() - offset)
            Fail("truncated header");
        uint32_t value = 0;
        for (size_t i = width; i-- > 0;)
            value = value << 8 | FData[offset + i];
        return value;
    }

    std::span<const uint8_t> FData;
};

// One colour channel of a 16- or 32-bit pixel: the bits of its mask,
// scaled to 0..255.
class TChannel {
public:
    TChannel() = default;
    explicit TChannel(uint32_t mask) : FMask(mask)
    {
        if (mask == 0)
            return;
        while (!(mask & 1)) {
            mask >>= 1;
            ++FShift;
        }
        FMax = mask;
    }

    bool Defined() const { return FMask != 0; }

    uint8_t Scale(uint32_t pixel) const
    {
        if (FMax == 0)
            return 0;
        const uint64_t value = (pixel & FMask) >> FShift;
        return uint8_t((value * 255 + FMax / 2) / FMax);
    }

private:
    uint32_t FMask = 0;
    int FShift = 0;
    uint64_t FMax = 0;
};

// What the headers say about the image.
struct TBmpLayout {
    int32_t width = 0;
    int32_t height = 0; // positive; topDown tells the row order
    bool topDown = false;
    uint32_t bitCount = 0;
    uint32_t compression = BI_RGB;
    std::array<TRGBA, 256> palette{};
    TChannel red, green, blue, alpha;
    size_t pixelOffset = 0;
};

// 32-bit files keep their alpha channel; all others decode to 24 bits.
TPixelFormat DecodedFormat(uint32_t bitCount)
{
    return bitCount == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit;
}

void ReadPalette(std::span<const uint8_t> data, size_t offset, uint32_t count, size_t entrySize,
                 TBmpLayout& layout)
{
    if (offset > data.size() || uint64_t(count) * entrySize > data.size() - offset)
        Fail("truncated palette");
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = data.data() + offset + i * entrySize;
        layout.palette[i] = {entry[2], entry[1], entry[0], 255};
    }
}

TBmpLayout ReadLayout(std::span<const uint8_t> data)
{
    const THeaderReader header(data);
    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M')
        Fail("no BM signature");

    TBmpLayout layout;
    layout.pixelOffset = header.U32(10);
    const uint32_t headerSize = header.U32(14);
    uint64_t paletteOffset = FileHeaderSize + uint64_t(headerSize);
    uint32_t colorsUsed = 0;
    size_t paletteEntrySize = 4;
    int64_t height;

    if (headerSize == CoreHeaderSize) {
        layout.width = int32_t(header.U16(18));
        height = header.U16(20);
        layout.bitCount = header.U16(24);
        paletteEntrySize = 3;
        if (layout.bitCount != 1 && layout.bitCount != 4 && layout.bitCount != 8 && layout.bitCount != 24)
            Fail("unsupported bit count");
    } else if (headerSize == InfoHeaderSize || headerSize == 52 || headerSize == 56 || headerSize == 108
               || headerSize == 124) {
        layout.width = int32_t(header.U32(18));
        height = int32_t(header.U32(22));
        layout.bitCount = header.U16(28);
        layout.compression = header.U32(30);
        colorsUsed = header.U32(46);

        // The masks follow a 40-byte header, or are part of a longer one.
        if (layout.compression == BI_BITFIELDS || layout.compression == BI_ALPHABITFIELDS) {
            uint32_t maskCount = layout.compression == BI_BITFIELDS ? 3 : 4;
            if (headerSize == InfoHeaderSize)
                paletteOffset += 4 * maskCount;
            else
                maskCount = headerSize >= 56 ? 4 : 3;
            layout.red = TChannel(header.U32(54));
            layout.green = TChannel(header.U32(58));
            layout.blue = TChannel(header.U32(62));
            if (maskCount == 4)
                layout.alpha = TChannel(header.U32(66));
        }

        switch (layout.compression) {
        case BI_RGB:
            if (layout.bitCount != 1 && layout.bitCount != 4 && layout.bitCount != 8 && layout.bitCount != 16
                && layout.bitCount != 24 && layout.bitCount != 32)
                Fail("unsupported bit count");
            break;
        case BI_RLE8:
            if (layout.bitCount != 8)
                Fail("RLE8 needs 8 bits per pixel");
            break;
        case BI_RLE4:
            if (layout.bitCount != 4)
                Fail("RLE4 needs 4 bits per pixel");
            break;
        case BI_BITFIELDS:
        case BI_ALPHABITFIELDS:
            if (layout.bitCount != 16 && layout.bitCount != 32)
                Fail("bit fields need 16 or 32 bits per pixel");
            break;
        default:
            Fail("unsupported compression");
        }
    } else {
        Fail("unsupported header size");
    }

    if (layout.width <= 0 || height == 0 || height == INT32_MIN)
        Fail("invalid dimensions");
    layout.topDown = height < 0;
    layout.height = int32_t(height < 0 ? -height : height);
    if (layout.topDown && (layout.compression == BI_RLE8 || layout.compression == BI_RLE4))
        Fail("RLE bitmaps cannot be top-down");
    if (!TBitmap::IsValidSize(layout.width, layout.height, DecodedFormat(layout.bitCount)))
        Fail("image too large");

    if (layout.bitCount <= 8) {
        // As many entries as the header says (all 2^bits when it says
        // nothing), but never more than fit before the pixel data: core
        // headers have no count and writers often store short palettes.
        const uint32_t maxColors = 1u << layout.bitCount;
        uint32_t count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
        if (paletteOffset > data.size())
            Fail("truncated palette");
        if (layout.pixelOffset > paletteOffset)
            count = uint32_t(std::min<uint64_t>(count, (layout.pixelOffset - paletteOffset) / paletteEntrySize));
        ReadPalette(data, size_t(paletteOffset), count, paletteEntrySize, layout);
    } else if (!layout.red.Defined() && !layout.green.Defined() && !layout.blue.Defined()) {
        // Without masks 16-bit pixels are 5-5-5 and 32-bit pixels 8-8-8
        // with the top byte unused.
        const bool is16 = layout.bitCount == 16;
        layout.red = TChannel(is16 ? 0x7C00 : 0xFF0000);
        layout.green = TChannel(is16 ? 0x03E0 : 0x00FF00);
        layout.blue = TChannel(is16 ? 0x001F : 0x0000FF);
    }

    if (layout.pixelOffset >= data.size())
        Fail("pixel data outside the file");
    return layout;
}

// Writes decoded pixels into a bitmap of either format.
class TPixelWriter {
public:
    explicit TPixelWriter(TBitmap& bitmap)
        : FBitmap(bitmap), FBytesPerPixel(TBitmap::BytesPerPixel(bitmap.PixelFormat()))
    {
    }

    // Row y counted from the top.
    void SelectRow(int32_t y) { FRow = FBitmap.ScanLine(y).data(); }

    void Put(int32_t x, TRGBA color)
    {
        uint8_t* p = FRow + size_t(x) * FBytesPerPixel;
        p[0] = color.R;
        p[1] = color.G;
        p[2] = color.B;
        if (FBytesPerPixel == 4)
            p[3] = color.A;
    }

private:
    TBitmap& FBitmap;
    int FBytesPerPixel;
    uint8_t* FRow = nullptr;
};

// Bytes of one stored row: its pixels padded to 32 bits.
uint64_t RowStride(const TBmpLayout& layout)
{
    return (uint64_t(layout.width) * layout.bitCount + 31) / 32 * 4;
}

// Uncompressed pixel data must be all there before the bitmap is made, so
// that a header promising a large image in a small file costs nothing. The
// last row needs its pixel bytes only, not its padding.
void CheckUncompressedSize(std::span<const uint8_t> data, const TBmpLayout& layout)
{
    const uint64_t rowBits = uint64_t(layout.width) * layout.bitCount;
    const uint64_t needed = RowStride(layout) * uint64_t(layout.height - 1) + (rowBits + 7) / 8;
    if (needed > data.size() - layout.pixelOffset)
        Fail("truncated pixel data");
}

void DecodeUncompressed(std::span<const uint8_t> data, const TBmpLayout& layout, TBitmap& bitmap)
{
    const uint64_t stride = RowStride(layout);
    TPixelWriter writer(bitmap);
    const bool hasAlpha = layout.alpha.Defined();
    for (int32_t row = 0; row < layout.height; ++row) {
        const uint8_t* in = data.data() + layout.pixelOffset + size_t(stride) * size_t(row);
        writer.SelectRow(layout.topDown ? row : layout.height - 1 - row);
        for (int32_t x = 0; x < layout.width; ++x) {
            switch (layout.bitCount) {
            case 1:
                writer.Put(x, layout.palette[in[x >> 3] >> (7 - (x & 7)) & 1]);
                break;
            case 4:
                writer.Put(x, layout.palette[in[x >> 1] >> (x & 1 ? 0 : 4) & 0x0F]);
                break;
            case 8:
                writer.Put(x, layout.palette[in[x]]);
                break;
            case 24: {
                const uint8_t* p = in + size_t(x) * 3;
                writer.Put(x, {p[2], p[1], p[0], 255});
                break;
            }
            default: { // 16 or 32 bits with channel masks
                const uint8_t* p = in + size_t(x) * (layout.bitCount / 8);
                uint32_t pixel = uint32_t(p[0]) | uint32_t(p[1]) << 8;
                if (layout.bitCount == 32)
                    pixel |= uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
                writer.Put(x, {layout.red.Scale(pixel), layout.green.Scale(pixel), layout.blue.Scale(pixel),
                               hasAlpha ? layout.alpha.Scale(pixel) : uint8_t(255)});
                break;
            }
            }
        }
    }
}

// RLE8 and RLE4: pairs of (count, value) runs and escapes (count 0):
// 0 end of line, 1 end of bitmap, 2 delta (dx, dy), 3..255 that many
// literal pixels padded to a 16-bit boundary. Rows run bottom-up. Every run
// must stay inside its row and every row inside the image; the data must
// end with end of bitmap or after the last row. The data is walked twice:
// first with a writer that keeps nothing, so that data which fails costs no
// bitmap, then into the bitmap.
template <class Writer>
void DecodeRle(std::span<const uint8_t> data, const TBmpLayout& layout, Writer& writer)
{
    const bool rle4 = layout.compression == BI_RLE4;
    const uint8_t* in = data.data() + layout.pixelOffset;
    const uint8_t* const end = data.data() + data.size();
    int64_t x = 0;
    int64_t y = 0; // counted from the bottom

    auto startRun = [&](uint32_t count) {
        if (y >= layout.height)
            Fail("RLE data past the last row");
        if (x + int64_t(count) > layout.width)
            Fail("RLE run past the end of a row");
        writer.SelectRow(int32_t(layout.height - 1 - y));
    };

    for (;;) {
        if (end - in < 2) {
            if (y >= layout.height)
                return;
            Fail("truncated RLE data");
        }
        const uint32_t count = in[0];
        const uint32_t value = in[1];
        in += 2;
        if (count > 0) {
            startRun(count);
            for (uint32_t i = 0; i < count; ++i, ++x)
                writer.Put(int32_t(x), layout.palette[rle4 ? (i & 1 ? value & 0x0F : value >> 4) : value]);
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return;
        case 2: // delta
            if (end - in < 2)
                Fail("truncated RLE data");
            x += in[0];
            y += in[1];
            in += 2;
            if (x > layout.width || y > layout.height)
                Fail("RLE delta outside the image");
            break;
        default: { // literal pixels
            const size_t bytes = rle4 ? (value + 1) / 2 : value;
            const size_t padded = bytes + (bytes & 1);
            if (size_t(end - in) < padded)
                Fail("truncated RLE data");
            startRun(value);
            for (uint32_t i = 0; i < value; ++i, ++x)
                writer.Put(int32_t(x), layout.palette[rle4 ? in[i / 2] >> (i & 1 ? 0 : 4) & 0x0F : in[i]]);
            in += padded;
            break;
        }
        }
    }
}

// The RLE decoder's first walk: checks the runs, keeps no pixel.
struct TNoPixelWriter {
    void SelectRow(int32_t) {}
    void Put(int32_t, TRGBA) {}
};

} // namespace

TBitmap DecodeBmp(std::span<const uint8_t> data)
{
    const TBmpLayout layout = ReadLayout(data);
    const bool rle = layout.compression == BI_RLE8 || layout.compression == BI_RLE4;
    if (rle) {
        TNoPixelWriter check;
        DecodeRle(data, layout, check);
    } else {
        CheckUncompressedSize(data, layout);
    }
    TBitmap bitmap(layout.width, layout.height, DecodedFormat(layout.bitCount));
    if (rle) {
        TPixelWriter writer(bitmap);
        DecodeRle(data, layout, writer);
    } else {
        DecodeUncompressed(data, layout, bitmap);
    }
    return bitmap;
}

} // namespace vandrilo
