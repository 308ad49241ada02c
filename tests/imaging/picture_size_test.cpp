#include <vandrilo/bitmap.h>
#include <vandrilo/xls_error.h>
#include "imaging/picture_size.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vandrilo {
namespace {

using Bytes = std::vector<uint8_t>;

// The frame header of a 640 x 480 picture: length 17, precision 8, then
// height and width.
const Bytes Frame640x480 = {0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03};

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Prefix(Bytes bytes, size_t length)
{
    bytes.resize(length);
    return bytes;
}

// A 24-byte PNG start: signature, IHDR length and type, width, height.
Bytes PngStart(uint32_t width, uint32_t height)
{
    Bytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(v >> shift));
    return bytes;
}

// A BMP file header and the start of an info header of the given size.
Bytes BmpStart(uint32_t headerSize, std::initializer_list<uint32_t> fields, int fieldBytes)
{
    Bytes bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(headerSize >> (8 * i)));
    for (uint32_t v : fields)
        for (int i = 0; i < fieldBytes; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    return bytes;
}

struct TSizeCase {
    const char* name;
    const char* extension;
    Bytes data;
    int32_t result;
    double width;
    double height;
};

const Bytes App0 = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};

const TSizeCase SizeCases[] = {
    {"JPEG 640 x 480 after an APP0 segment", "jpg", Join({{0xFF, 0xD8}, App0, {0xFF, 0xC0}, Frame640x480}), 1, 480,
     360},
    {"JPEG extended frame C1", "jpeg", Join({{0xFF, 0xD8, 0xFF, 0xC1}, Frame640x480}), 1, 480, 360},
    {"JPEG progressive frame C2", "jpg", Join({{0xFF, 0xD8, 0xFF, 0xC2}, Frame640x480}), 1, 480, 360},
    {"JPEG fill bytes before markers", "jpg",
     Join({{0xFF, 0xD8, 0xFF, 0xFF, 0xFF}, App0, {0xFF, 0xFF, 0xC0}, Frame640x480}), 1, 480, 360},
    {"JPEG RST and TEM markers carry no length", "jpg",
     Join({{0xFF, 0xD8, 0xFF, 0xD0, 0xFF, 0xD7, 0xFF, 0x01, 0xFF, 0xC0}, Frame640x480}), 1, 480, 360},
    {"JPEG code right after a RST marker", "jpg", Join({{0xFF, 0xD8, 0xFF, 0xD3, 0xC0}, Frame640x480}), 1, 480,
     360},
    {"JPEG bad start", "jpg", Join({{0xFF, 0xD9, 0xFF, 0xC0}, Frame640x480}), -1, 100, 100},
    {"JPEG shorter than two bytes", "jpg", {0xFF}, -1, 100, 100},
    {"JPEG frame header cut short", "jpg", {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02}, -1, 100,
     100},
    {"JPEG segment longer than the file", "jpg", {0xFF, 0xD8, 0xFF, 0xE1, 0x40, 0x00, 0, 0, 0}, -1, 100, 100},
    {"JPEG without a frame header", "jpg", Join({{0xFF, 0xD8}, App0, {0xFF, 0xD9}}), -1, 100, 100},
    {"JPEG segment not followed by FF", "jpg", Join({{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x12, 0xC0}, Frame640x480}),
     -1, 100, 100},
    {"JPEG segment length below 2", "jpg", Join({{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xC0}, Frame640x480}),
     -1, 100, 100},
    {"PNG 100 x 50", "png", PngStart(100, 50), 1, 75, 37.5},
    {"PNG without signature check", "png", Join({Bytes(16, 0), {0, 0, 0, 8, 0, 0, 0, 4}}), 1, 6, 3},
    {"PNG width beyond 31 bits is unsigned", "png", PngStart(0x80000000u, 4), 1, 0x80000000u * 0.75, 3},
    {"PNG shorter than 24 bytes", "png", Prefix(PngStart(100, 50), 23), -1, 100, 100},
    {"BMP 640 x 480", "bmp", BmpStart(40, {640, 480}, 4), 1, 480, 360},
    {"BMP top-down measures the absolute height", "bmp", BmpStart(40, {640, uint32_t(-480)}, 4), 1, 480, 360},
    {"BMP core header with 16-bit sizes", "bmp", BmpStart(12, {640, 480}, 2), 1, 480, 360},
    {"BMP negative width", "bmp", BmpStart(40, {uint32_t(-640), 480}, 4), -1, 100, 100},
    {"BMP cut inside the height", "bmp", Bytes(25, 0), -1, 100, 100},
    {"GIF is never read", "gif", {}, 1, 100, 100},
    {"WMF is measured when loaded", "wmf", {}, 7, 100, 100},
    {"EMF is measured when loaded", "emf", {}, 7, 100, 100},
    {"unknown extension", "tif", PngStart(10, 10), -1, 100, 100},
    {"no extension", "", PngStart(10, 10), -1, 100, 100},
};

TEST(PictureSizeTest, MeasuresByExtension)
{
    for (const TSizeCase& c : SizeCases) {
        SCOPED_TRACE(c.name);
        double width = -5, height = -5;
        EXPECT_EQ(GetPictureSize(c.extension, c.data, width, height), c.result);
        EXPECT_DOUBLE_EQ(width, c.width);
        EXPECT_DOUBLE_EQ(height, c.height);
    }
}

TEST(PictureSizeTest, ExtensionIsLowerCasedAndAtMostFiveCharacters)
{
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {
        {"photo.JPG", "jpg"}, {"a.b.Jpeg", "jpeg"}, {"dir.d/noext", ""}, {"x.abcdefg", "abcde"}, {"trailing.", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureFileExtension(c.name), c.extension) << c.name;
    EXPECT_EQ(PictureFileExtension(std::filesystem::path(u"Bild\u00E4.PNG")), "png");
}

class PictureFileSizeTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const Bytes& bytes) { return FTemp.Write(name, bytes); }

    testing::TempDir FTemp;
    const std::filesystem::path& FDir = FTemp.Path();
};

TEST_F(PictureFileSizeTest, ReadsFilesSelectedByTheirExtension)
{
    const Bytes jpeg = Join({{0xFF, 0xD8}, App0, {0xFF, 0xC0}, Frame640x480});
    double width = 0, height = 0;
    for (const char* name : {"small.jpg", "SMALL.JPEG", "Bild\xC3\xA4.Jpg"}) {
        EXPECT_EQ(GetPictureFileSize(Write(name, jpeg), width, height), 1) << name;
        EXPECT_EQ(width, 480);
        EXPECT_EQ(height, 360);
    }
    EXPECT_EQ(GetPictureFileSize(Write("a.png", PngStart(8, 4)), width, height), 1);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 3);
    // The extension decides, not the content.
    EXPECT_EQ(GetPictureFileSize(Write("png.jpe", PngStart(8, 4)), width, height), -1);
    EXPECT_EQ(width, 100);
}

TEST_F(PictureFileSizeTest, UnreadableFileIsNotMeasured)
{
    double width = 0, height = 0;
    EXPECT_EQ(GetPictureFileSize(FDir / "missing.jpg", width, height), -1);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(GetPictureFileSize(FDir, width, height), -1); // a directory
    EXPECT_EQ(GetPictureFileSize(FDir / "missing.gif", width, height), 1);
    EXPECT_EQ(GetPictureFileSize(FDir / "missing.emf", width, height), 7);
}

TEST(BitmapSizeTest, PointsFromPixels)
{
    double width = 0, height = 0;
    EXPECT_EQ(GetBitmapSize(TBitmap(4, 2), width, height), 1);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 1.5);
    EXPECT_EQ(GetBitmapSize(TBitmap(), width, height), -1);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
}

} // namespace
} // namespace vandrilo
