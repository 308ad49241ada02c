#pragma once

// Decoding the PNG the library writes, with libpng's simplified API, so
// tests can look at its pixels.

#include <cstdint>
#include <gtest/gtest.h>
#include <png.h>
#include <span>
#include <vector>

namespace vandrilo::drawing_test {

struct TDecodedPng {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb; // 8-bit RGB, rows top to bottom

    // The pixel at (x, y) as 0x00BBGGRR, the library's colour form.
    uint32_t At(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = &rgb.at((size_t(y) * width + x) * 3);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
};

inline TDecodedPng DecodePng(std::span<const uint8_t> png)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    TDecodedPng decoded;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        ADD_FAILURE() << image.message;
        return decoded;
    }
    image.format = PNG_FORMAT_RGB;
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << image.message;
        return decoded;
    }
    decoded.width = image.width;
    decoded.height = image.height;
    return decoded;
}

} // namespace vandrilo::drawing_test
