// Workbooks with pictures, made the way the one-click command makes them:
// one sheet "Sheet with image", the picture's top-left corner at B2.
#include "place_picture.h"
#include "sample_registry.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

using namespace vandrilo;

const std::filesystem::path kData = VANDRILO_TEST_DATA;

// The same picture as the JPEG and PNG fixtures, as a 24-bit bottom-up BMP:
// magenta with a green band on top and a blue band at the bottom.
void WriteBmp(const std::filesystem::path& path)
{
    const int width = 320, height = 240, stride = width * 3;
    std::vector<uint8_t> bytes(54 + stride * height);
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(v >> (8 * k));
    };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    bytes[26] = 1, bytes[28] = 24;
    put32(34, static_cast<uint32_t>(stride * height));
    for (int y = 0; y < height; ++y) {
        const int top = height - 1 - y; // rows are stored bottom-up
        uint8_t b = 255, g = 0, r = 255;
        if (top < 10) b = 0, g = 255, r = 0;
        if (top >= 230) b = 255, g = 0, r = 0;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bytes[54 + y * stride + x * 3];
            p[0] = b, p[1] = g, p[2] = r;
        }
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

} // namespace

VANDRILO_SAMPLE(picture_jpeg)
{
    samples::PlacePicture(kData / "magenta_320x240.jpg", dir / "picture_jpeg.xls");
}

VANDRILO_SAMPLE(picture_png)
{
    samples::PlacePicture(kData / "magenta_320x240.png", dir / "picture_png.xls");
}

VANDRILO_SAMPLE(picture_bmp)
{
    WriteBmp(dir / "magenta_320x240.bmp");
    samples::PlacePicture(dir / "magenta_320x240.bmp", dir / "picture_bmp.xls");
}

// A JPEG under a PNG name: stored as the JPEG it is, at its own size.
VANDRILO_SAMPLE(picture_jpeg_named_png)
{
    const std::filesystem::path misnamed = dir / "magenta_320x240_jpeg.png";
    std::filesystem::copy_file(kData / "magenta_320x240.jpg", misnamed,
                               std::filesystem::copy_options::overwrite_existing);
    samples::PlacePicture(misnamed, dir / "picture_jpeg_named_png.xls");
}
