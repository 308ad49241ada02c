#pragma once

// Builds BMP files byte by byte for the decoder and picture-store tests.

#include "support/little_endian.h"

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

inline std::vector<uint8_t> MakeBmp(const TBmpLayout& layout)
{
    const bool core = layout.headerSize == 12;
    const uint32_t paletteBytes = uint32_t(layout.palette.size()) * (core ? 3 : 4);
    const uint32_t maskBytes = layout.headerSize == 40 ? uint32_t(layout.masks.size()) * 4 : 0;
    const uint32_t pixelOffset = 14 + layout.headerSize + maskBytes + paletteBytes;

    std::vector<uint8_t> out{'B', 'M'};
    PutLe(out, pixelOffset + uint32_t(layout.pixels.size()), 4);
    PutLe(out, 0, 4);
    PutLe(out, pixelOffset, 4);
    PutLe(out, layout.headerSize, 4);
    if (core) {
        PutLe(out, uint32_t(layout.width), 2);
        PutLe(out, uint32_t(layout.height), 2);
        PutLe(out, 1, 2);
        PutLe(out, layout.bitCount, 2);
    } else {
        PutLe(out, uint32_t(layout.width), 4);
        PutLe(out, uint32_t(layout.height), 4);
        PutLe(out, 1, 2);
        PutLe(out, layout.bitCount, 2);
        PutLe(out, layout.compression, 4);
        PutLe(out, uint32_t(layout.pixels.size()), 4);
        PutLe(out, 2835, 4); // 72 dpi
        PutLe(out, 2835, 4);
        PutLe(out, uint32_t(layout.palette.size()), 4);
        PutLe(out, 0, 4);
        const std::size_t headerEnd = 14 + layout.headerSize;
        for (uint32_t mask : layout.masks)
            PutLe(out, mask, 4);
        if (layout.headerSize > 40)
            out.resize(headerEnd, 0);
    }
    for (uint32_t color : layout.palette)
        PutLe(out, color, core ? 3 : 4); // blue, green, red (, reserved)
    out.insert(out.end(), layout.pixels.begin(), layout.pixels.end());
    return out;
}

} // namespace vandrilo::testing
