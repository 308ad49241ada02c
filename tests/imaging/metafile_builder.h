#pragma once

// Windows and enhanced metafiles written from code, record by record, for
// the metafile tests and the real-reader samples.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vandrilo::metafile_test {

using Bytes = std::vector<uint8_t>;

inline void Put(Bytes& out, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

// A bottom-up 24-bit DIB (BITMAPINFOHEADER, then rows padded to 4 bytes)
// of width x height pixels; pixels[y][x] is an Rgb value, row 0 on top.
inline Bytes Dib(const std::vector<std::vector<uint32_t>>& pixels)
{
    const uint32_t height = uint32_t(pixels.size()), width = uint32_t(pixels[0].size());
    const uint32_t stride = (width * 3 + 3) / 4 * 4;
    Bytes dib;
    for (uint32_t v : {40u, width, height})
        Put(dib, v, 4);
    Put(dib, 1, 2);  // planes
    Put(dib, 24, 2); // bits per pixel
    for (uint32_t v : {0u, stride * height, 0u, 0u, 0u, 0u})
        Put(dib, v, 4);
    for (uint32_t row = height; row-- > 0;) {
        for (uint32_t color : pixels[row]) {
            dib.push_back(uint8_t(color >> 16)); // blue, green, red
            dib.push_back(uint8_t(color >> 8));
            dib.push_back(uint8_t(color));
        }
        dib.resize(dib.size() + stride - width * 3, 0);
    }
    return dib;
}

// Records of a Windows metafile; parameters are 16-bit words in the
// order the record stores them.
class TWmfBuilder {
public:
    TWmfBuilder& Record(uint16_t function, std::initializer_list<int32_t> words, const Bytes& tail = {})
    {
        const size_t size = 6 + 2 * words.size() + (tail.size() + 1) / 2 * 2;
        Put(FRecords, uint32_t(size / 2), 4);
        Put(FRecords, function, 2);
        for (int32_t w : words)
            Put(FRecords, uint32_t(w), 2);
        FRecords.insert(FRecords.end(), tail.begin(), tail.end());
        if (tail.size() % 2)
            FRecords.push_back(0);
        return *this;
    }
    TWmfBuilder& Raw(const Bytes& bytes)
    {
        FRecords.insert(FRecords.end(), bytes.begin(), bytes.end());
        return *this;
    }

    // Common records.
    TWmfBuilder& Brush(uint32_t color, uint16_t style = 0)
    {
        return Record(0x02FC, {style, int32_t(color & 0xFFFF), int32_t(color >> 16), 0});
    }
    TWmfBuilder& Pen(uint32_t color, int16_t width = 0, uint16_t style = 0)
    {
        return Record(0x02FA, {style, width, 0, int32_t(color & 0xFFFF), int32_t(color >> 16)});
    }
    TWmfBuilder& NullPen() { return Pen(0, 0, 5); }
    TWmfBuilder& Select(uint16_t index) { return Record(0x012D, {index}); }
    TWmfBuilder& Rectangle(int16_t l, int16_t t, int16_t r, int16_t b) { return Record(0x041B, {b, r, t, l}); }
    TWmfBuilder& Ellipse(int16_t l, int16_t t, int16_t r, int16_t b) { return Record(0x0418, {b, r, t, l}); }
    TWmfBuilder& WindowOrg(int16_t x, int16_t y) { return Record(0x020B, {y, x}); }
    TWmfBuilder& WindowExt(int16_t x, int16_t y) { return Record(0x020C, {y, x}); }
    TWmfBuilder& SaveDC() { return Record(0x001E, {}); }
    TWmfBuilder& RestoreDC(int16_t which) { return Record(0x0127, {which}); }
    // META_STRETCHDIB of the source rectangle of the DIB (y counted from
    // its bottom row) into the destination rectangle.
    TWmfBuilder& StretchDib(const Bytes& dib, int16_t srcWidth, int16_t srcHeight, int16_t x, int16_t y, int16_t width,
                            int16_t height, int16_t srcX = 0, int16_t srcY = 0)
    {
        return Record(0x0F43, {0x0020, 0x00CC, 0, srcHeight, srcWidth, srcY, srcX, height, width, y, x}, dib);
    }
    // META_DIBSTRETCHBLT: the same with y counted from the top row.
    TWmfBuilder& DibStretchBlt(const Bytes& dib, int16_t srcWidth, int16_t srcHeight, int16_t x, int16_t y,
                               int16_t width, int16_t height, int16_t srcX = 0, int16_t srcY = 0)
    {
        return Record(0x0B41, {0x0020, 0x00CC, srcHeight, srcWidth, srcY, srcX, height, width, y, x}, dib);
    }

    // The metafile: the placeable header when unitsPerInch is not 0, the
    // metafile header, the records and the end-of-file record.
    Bytes Build(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t unitsPerInch,
                uint16_t objects = 16) const
    {
        Bytes out;
        if (unitsPerInch != 0) {
            Put(out, 0x9AC6CDD7, 4);
            Put(out, 0, 2);
            for (int16_t v : {left, top, right, bottom})
                Put(out, uint16_t(v), 2);
            Put(out, unitsPerInch, 2);
            Put(out, 0, 4);
            Put(out, 0, 2); // checksum: not checked by readers
        }
        const uint32_t words = uint32_t(18 + FRecords.size() + 6) / 2;
        for (uint32_t v : {1u, 9u, 0x0300u})
            Put(out, v, 2);
        Put(out, words, 4);
        Put(out, objects, 2);
        Put(out, 0, 4);
        Put(out, 0, 2);
        out.insert(out.end(), FRecords.begin(), FRecords.end());
        Put(out, 3, 4); // end of file
        Put(out, 0, 2);
        return out;
    }

private:
    Bytes FRecords;
};

// Records of an enhanced metafile; values are 32-bit, after the type and
// size fields.
class TEmfBuilder {
public:
    TEmfBuilder& Record(uint32_t type, std::initializer_list<int32_t> values, const Bytes& tail = {})
    {
        const size_t size = 8 + 4 * values.size() + (tail.size() + 3) / 4 * 4;
        Put(FRecords, type, 4);
        Put(FRecords, uint32_t(size), 4);
        for (int32_t v : values)
            Put(FRecords, uint32_t(v), 4);
        FRecords.insert(FRecords.end(), tail.begin(), tail.end());
        FRecords.resize(FRecords.size() + (4 - tail.size() % 4) % 4, 0);
        return *this;
    }
    TEmfBuilder& Raw(const Bytes& bytes)
    {
        FRecords.insert(FRecords.end(), bytes.begin(), bytes.end());
        return *this;
    }

    // Common records.
    TEmfBuilder& Brush(uint32_t index, uint32_t color) { return Record(39, {int32_t(index), 0, int32_t(color), 0}); }
    TEmfBuilder& Pen(uint32_t index, uint32_t color, int32_t width = 0, uint32_t style = 0)
    {
        return Record(38, {int32_t(index), int32_t(style), width, 0, int32_t(color)});
    }
    TEmfBuilder& Select(uint32_t index) { return Record(37, {int32_t(index)}); }
    TEmfBuilder& Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) { return Record(43, {l, t, r, b}); }
    TEmfBuilder& Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) { return Record(42, {l, t, r, b}); }
    TEmfBuilder& SaveDC() { return Record(33, {}); }
    TEmfBuilder& RestoreDC(int32_t which) { return Record(34, {which}); }
    // EMR_STRETCHDIBITS of the source rectangle of the DIB (y counted from
    // its bottom row) into the destination rectangle.
    TEmfBuilder& StretchDiBits(const Bytes& dib, int32_t srcWidth, int32_t srcHeight, int32_t x, int32_t y,
                               int32_t width, int32_t height, int32_t srcX = 0, int32_t srcY = 0)
    {
        const int32_t info = 40, offBmi = 80, offBits = offBmi + info;
        return Record(81, {0, 0, 0, 0, x, y, srcX, srcY, srcWidth, srcHeight, offBmi, info, offBits,
                           int32_t(dib.size()) - info, 0, 0x00CC0020, width, height},
                      dib);
    }
    // EMR_EXTTEXTOUTW at (x, y) without options or advances.
    TEmfBuilder& Text(int32_t x, int32_t y, const std::u16string& text)
    {
        Bytes chars;
        for (char16_t c : text)
            Put(chars, c, 2);
        return Record(84, {0, 0, 0, 0, 1, 0, 0, x, y, int32_t(text.size()), 76, 0, 0, 0, 0, 0, 0}, chars);
    }
    // EMR_EXTCREATEFONTINDIRECTW with a height, weight and face.
    TEmfBuilder& Font(uint32_t index, int32_t height, const std::u16string& face, int32_t weight = 400)
    {
        Bytes logFont;
        for (int32_t v : {height, 0, 0, 0, weight})
            Put(logFont, uint32_t(v), 4);
        Put(logFont, 0, 8); // italic .. pitch and family
        for (size_t i = 0; i < 32; ++i)
            Put(logFont, i < face.size() ? face[i] : 0, 2);
        return Record(82, {int32_t(index)}, logFont);
    }

    // The metafile: a header whose frame (0.01 mm) and bounds (device
    // pixels) are given, on a 96-pixels-per-inch reference device, the
    // records and the end-of-file record.
    Bytes Build(int32_t frameRight, int32_t frameBottom, int32_t boundsRight = 0, int32_t boundsBottom = 0,
                int32_t frameLeft = 0, int32_t frameTop = 0) const
    {
        Bytes out;
        Put(out, 1, 4);
        Put(out, 88, 4);
        for (int32_t v : {0, 0, boundsRight, boundsBottom, frameLeft, frameTop, frameRight, frameBottom})
            Put(out, uint32_t(v), 4);
        Put(out, 0x464D4520, 4);
        Put(out, 0x00010000, 4);
        Put(out, uint32_t(88 + FRecords.size() + 20), 4);
        Put(out, 0, 4); // record count: not checked by readers
        Put(out, 16, 2); // handles
        Put(out, 0, 2);
        for (uint32_t v : {0u, 0u, 0u, 960u, 960u, 254u, 254u})
            Put(out, v, 4);
        out.insert(out.end(), FRecords.begin(), FRecords.end());
        for (uint32_t v : {14u, 20u, 0u, 0u, 20u})
            Put(out, v, 4);
        return out;
    }

private:
    Bytes FRecords;
};

} // namespace vandrilo::metafile_test
