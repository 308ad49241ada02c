#pragma once

// Builds BMP files byte by byte for the decoder and picture-store tests.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vandrilo::testing {

struct TBmpLayout {
    uint32_t headerSize = 40; // 12 (core), 40, 52, 56, 108 or 124
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> palette{}; // 0x00RRGGBB; its size is written as colours used
    std::vector<uint32_t> masks{};   // after a 40-byte header, inside a longer one
    std::vector<uint8_t> pixels{};   // the pixel data exactly as stored
};

inline void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline std::vector<uint8_t> MakeBmp(const TBmpLayout& layout)
{
    const bool core = layout.headerSize == 12;
    const uint32_t paletteBytes = uint32_t(layout.palette.size()) * (core ? 3 : 4);
    const uint32_t maskBytes = layout.headerSize == 40 ? uint32_t(layout.masks.size()) * 4 : 0;
    const uint32_t pixelOffset = 14 + layout.headerSize + maskBytes + paletteBytes;

    std::vector<uint8_t> out{'B', 'M'};
    PutLE(out, pixelOffset + uint32_t(layout.pixels.size()), 4);
    PutLE(out, 0, 4);
    PutLE(out, pixelOffset, 4);
    PutLE(out, layout.headerSize, 4);
    if (core) {
        PutLE(out, uint32_t(layout.width), 2);
        PutLE(out, uint32_t(layout.height), 2);
        PutLE(out, 1, 2);
        PutLE(out, layout.bitCount, 2);
    } else {
        PutLE(out, uint32_t(layout.width), 4);
        PutLE(out, uint32_t(layout.height), 4);
        PutLE(out, 1, 2);
        PutLE(out, layout.bitCount, 2);
        PutLE(out, layout.compression, 4);
        PutLE(out, uint32_t(layout.pixels.size()), 4);
        PutLE(out, 2835, 4); // 72 dpi
        PutLE(out, 2835, 4);
        PutLE(out, uint32_t(layout.palette.size()), 4);
        PutLE(out, 0, 4);
        const std::size_t headerEnd = 14 + layout.headerSize;
        for (uint32_t mask : layout.masks)
            PutLE(out, mask, 4);
        if (layout.headerSize > 40)
            out.resize(headerEnd, 0);
    }
    for (uint32_t color : layout.palette)
        PutLE(out, color, core ? 3 : 4); // blue, green, red (, reserved)
    out.insert(out.end(), layout.pixels.begin(), layout.pixels.end());
    return out;
}

} // namespace vandrilo::testing
