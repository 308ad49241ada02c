/*
 * Checks how pictures are measured and whether they are complete, with most of the input built in
 * memory byte by byte. Small helpers join, cut or alter header pieces, and tables pair the
 * resulting bytes with the expected answer. Sizes are in points, 0.75 per pixel, so 640 x 480
 * pixels give 480 x 360. A picture that cannot be measured gives -1 and the stand-by size of 100 x
 * 100. The later tests run the same measuring on files, whose names must not matter, and on
 * bitmaps.
 */
#include "imaging/picture_size.h"
#include "imaging/png_encoder.h"
#include "support/temp_dir.h"
#include <vandrilo/bitmap.h>
#include <vandrilo/xls_error.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace vandrilo {
namespace {

using Bytes = std::vector<uint8_t>;

// The frame header of a 640 x 480 picture: length 17, precision 8, then
// height and width.
const Bytes Frame640x480 = {0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80, 0x03};

// Braced literals in a call turn into Bytes, so loose markers and named blocks can be mixed in the
// order they have in the file.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Cuts a copy, leaving the caller's bytes whole. The length must not exceed the size, or zeros are
// added at the end.
Bytes Prefix(Bytes bytes, size_t length)
{
    bytes.resize(length);
    return bytes;
}

// A 24-byte PNG start: signature, IHDR length and type, width, height.
Bytes PngStart(uint32_t width, uint32_t height)
{
    // PNG numbers are big-endian, so the loop below sends the highest byte first: 100 becomes 00
    // 00 00 64. The rest of IHDR and its CRC are left out, which is enough for measuring but not
    // for a complete picture.
    Bytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(v >> shift));
    return bytes;
}

// A BMP file header and the start of an info header of the given size.
Bytes BmpStart(uint32_t headerSize, std::initializer_list<uint32_t> fields, int fieldBytes)
{
    // The file header takes 14 bytes, so the info header's size field is at offset 14 and the
    // width at 18.
    Bytes bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(headerSize >> (8 * i)));
    // Fields are little-endian and fieldBytes wide: 640 becomes 80 02 00 00 with four bytes, or 80
    // 02 with the two of a core header. A negative value passed as uint32_t keeps its two's
    // complement bytes, so -480 goes out as 20 FE FF FF.
    for (uint32_t v : fields)
        for (int i = 0; i < fieldBytes; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    return bytes;
}

// The result is 1 for a measured picture, -1 for one that cannot be measured and 7 for a WMF.
// Width and height are the expected points, checked whatever the result is.
struct TSizeCase {
    const char* name;
    Bytes data;
    int32_t result;
    double width;
    double height;
};

// The length 0x0010 counts its own two bytes but not the marker, so the block is 18 bytes long and
// the next marker follows directly.
const Bytes App0 = {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
// The header says 1 x 1, which would be 0.75 points a side. The expected 100 x 100 therefore shows
// that these numbers are not used.
const Bytes Gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};

// App0, Gif and Frame640x480 must be defined above this table, which copies them at start-up. A
// code may follow a restart marker without its own FF, but after a segment with a length the FF is
// required. The C4 case has the bytes of a frame, yet they count as a 17-byte table that runs past
// the end. The BMP cut to 25 bytes keeps three of the four height bytes, which start at offset 22.
const TSizeCase SizeCases[] = {
    {"JPEG 640 x 480 after an APP0 segment", Join({{0xFF, 0xD8}, App0, {0xFF, 0xC0}, Frame640x480}),
     1, 480, 360},
    {"JPEG extended frame C1", Join({{0xFF, 0xD8, 0xFF, 0xC1}, Frame640x480}), 1, 480, 360},
    {"JPEG progressive frame C2", Join({{0xFF, 0xD8, 0xFF, 0xC2}, Frame640x480}), 1, 480, 360},
    {"JPEG lossless frame C3", Join({{0xFF, 0xD8, 0xFF, 0xC3}, Frame640x480}), 1, 480, 360},
    {"JPEG fill bytes before markers",
     Join({{0xFF, 0xD8, 0xFF, 0xFF, 0xFF}, App0, {0xFF, 0xFF, 0xC0}, Frame640x480}), 1, 480, 360},
    {"JPEG RST and TEM markers carry no length",
     Join({{0xFF, 0xD8, 0xFF, 0xD0, 0xFF, 0xD7, 0xFF, 0x01, 0xFF, 0xC0}, Frame640x480}), 1, 480,
     360},
    {"JPEG code right after a RST marker", Join({{0xFF, 0xD8, 0xFF, 0xD3, 0xC0}, Frame640x480}), 1,
     480, 360},
    {"JPEG table segment C4 is no frame", Join({{0xFF, 0xD8, 0xFF, 0xC4}, Frame640x480}), -1, 100,
     100},
    {"JPEG frame of height 0 is not measured",
     {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x00, 0x02, 0x80, 0x03},
     -1,
     100,
     100},
    {"JPEG bad start", Join({{0xFF, 0xD9, 0xFF, 0xC0}, Frame640x480}), -1, 100, 100},
    {"JPEG shorter than two bytes", {0xFF}, -1, 100, 100},
    {"JPEG frame header cut short",
     {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02},
     -1,
     100,
     100},
    {"JPEG segment longer than the file",
     {0xFF, 0xD8, 0xFF, 0xE1, 0x40, 0x00, 0, 0, 0},
     -1,
     100,
     100},
    {"JPEG without a frame header", Join({{0xFF, 0xD8}, App0, {0xFF, 0xD9}}), -1, 100, 100},
    {"JPEG segment not followed by FF",
     Join({{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x12, 0xC0}, Frame640x480}), -1, 100, 100},
    {"JPEG segment length below 2",
     Join({{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xC0}, Frame640x480}), -1, 100, 100},
    {"PNG 100 x 50", PngStart(100, 50), 1, 75, 37.5},
    {"PNG needs its signature", Join({Bytes(16, 0), {0, 0, 0, 8, 0, 0, 0, 4}}), -1, 100, 100},
    {"PNG width beyond 31 bits is unsigned", PngStart(0x80000000u, 4), 1, 0x80000000u * 0.75, 3},
    {"PNG shorter than 24 bytes", Prefix(PngStart(100, 50), 23), -1, 100, 100},
    {"BMP 640 x 480", BmpStart(40, {640, 480}, 4), 1, 480, 360},
    {"BMP top-down measures the absolute height", BmpStart(40, {640, uint32_t(-480)}, 4), 1, 480,
     360},
    {"BMP core header with 16-bit sizes", BmpStart(12, {640, 480}, 2), 1, 480, 360},
    {"BMP negative width", BmpStart(40, {uint32_t(-640), 480}, 4), -1, 100, 100},
    {"BMP cut inside the height", Prefix(BmpStart(40, {640, 480}, 4), 25), -1, 100, 100},
    {"GIF is never read", Gif, 1, 100, 100},
    {"WMF is measured when loaded", {0xD7, 0xCD, 0xC6, 0x9A, 0, 0}, 7, 100, 100},
    {"icon", {0, 0, 1, 0, 1, 0, 16, 16}, -1, 100, 100},
    {"unknown content", {'I', 'I', '*', 0, 8, 0, 0, 0}, -1, 100, 100},
    {"empty", {}, -1, 100, 100},
};

TEST(PictureSizeTest, MeasuresByContent)
{
    for (const TSizeCase& c : SizeCases) {
        SCOPED_TRACE(c.name);
        // Starting from -5 proves that a failed call also writes its 100 x 100 and does not leave
        // the variables alone.
        double width = -5, height = -5;
        EXPECT_EQ(GetPictureSize(c.data, width, height), c.result);
        EXPECT_DOUBLE_EQ(width, c.width);
        EXPECT_DOUBLE_EQ(height, c.height);
    }
}

TEST(PictureSizeTest, ExtensionIsLowerCasedAndAtMostFiveCharacters)
{
    // Only a dot in the last path component counts, so the one in "dir.d" gives no extension. Of
    // several dots the last one decides.
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {
        {"photo.JPG", "jpg"},   {"a.b.Jpeg", "jpeg"}, {"dir.d/noext", ""},
        {"x.abcdefg", "abcde"}, {"trailing.", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureFileExtension(c.name), c.extension) << c.name;
    // The UTF-16 literal gives the path a letter outside ASCII without depending on the encoding
    // of narrow strings.
    EXPECT_EQ(PictureFileExtension(std::filesystem::path(u"Bild\u00E4.PNG")), "png");
}

// A JPEG that is whole: start, APP0, a frame header with its three
// components, a scan whose entropy-coded data holds a stuffed FF and a
// restart marker, and the end of the image.
Bytes CompleteJpeg()
{
    // Frame640x480 ends with the component count 3, and the nine bytes after it describe those
    // components, which makes up the frame's length of 17. In the scan data, FF 00 and FF D0 must
    // not be taken for the end of the image; only FF D9 ends it.
    return Join(
        {{0xFF, 0xD8},
         App0,
         {0xFF, 0xC0},
         Frame640x480,
         {1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1},
         {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00},
         {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56},
         {0xFF, 0xD9}});
}

// A PNG that is whole: the encoder's output for a 3 x 2 bitmap.
Bytes CompletePng()
{
    // Using the real encoder gives chunks with correct CRCs, which the completeness check
    // verifies.
    TBitmap bitmap(3, 2);
    bitmap.SetPixel(1, 1, {10, 20, 30, 255});
    const TPictureBytes png = EncodePng(bitmap);
    return {png.Bytes().begin(), png.Bytes().end()};
}

Bytes Changed(Bytes bytes, size_t at, uint8_t value)
{
    // at() throws on an offset outside the picture, so a wrong offset fails the test instead of
    // writing elsewhere.
    bytes.at(at) = value;
    return bytes;
}

// The count must not exceed the size, as the unsigned difference would wrap around. Taking 2 from
// CompleteJpeg drops its end marker, so that more segments can follow the scan.
Bytes WithoutLast(Bytes bytes, size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

TEST(PictureSizeTest, EveryCutOfACompleteJpegOrPngIsIncomplete)
{
    for (const auto& [kind, picture] : {std::pair(TPictureKind::Jpeg, CompleteJpeg()),
                                        std::pair(TPictureKind::Png, CompletePng())}) {
        ASSERT_TRUE(IsCompletePicture(kind, picture));
        // Bytes after the end are allowed, so this holds only because both pictures stop exactly
        // at their end marker or chunk. One spare byte in either would make the longest cut
        // complete.
        for (size_t length = 0; length < picture.size(); ++length)
            EXPECT_FALSE(IsCompletePicture(kind, Prefix(picture, length))) << length << " bytes";
    }
}

TEST(PictureSizeTest, CompletenessOfJpegAndPng)
{
    const Bytes jpeg = CompleteJpeg();
    const Bytes png = CompletePng();
    // IEND has no data: four bytes each of length, type and CRC make 12, so this is the offset
    // where the chunk starts.
    const size_t iend = png.size() - 12;
    // The altered offsets follow the PNG layout: 19 is the low byte of the width, 29 the first
    // byte of the IHDR CRC (8 + 4 + 4 + 13) and 33 the top byte of the next chunk's length. A
    // changed width fails because the CRC no longer fits. In the JPEG, offset 4 turns the APP0
    // length 0x0010 into 0x4010, far past the end.
    const struct {
        const char* name;
        TPictureKind kind;
        Bytes data;
        bool complete;
    } cases[] = {
        {"JPEG with bytes after its end", TPictureKind::Jpeg, Join({jpeg, {0, 0, 0}}), true},
        {"JPEG of the test builders", TPictureKind::Jpeg,
         Join({{0xFF, 0xD8, 0xFF, 0xC0}, Frame640x480, Bytes(9, 1), {0xFF, 0xD9}}), true},
        {"JPEG progressive, tables between its scans", TPictureKind::Jpeg,
         Join({WithoutLast(jpeg, 2),
               {0xFF, 0xC4, 0x00, 0x03, 0x00},
               {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x77, 0xFF, 0xD9}}),
         true},
        {"JPEG with a second frame header, whose size does not count", TPictureKind::Jpeg,
         Join({WithoutLast(jpeg, 2),
               {0xFF, 0xC2, 0x00, 0x0B, 8, 0, 1, 0, 1, 1, 1, 0x11, 0},
               {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x77, 0xFF, 0xD9}}),
         true},
        {"JPEG end of image without a frame header", TPictureKind::Jpeg,
         Join({{0xFF, 0xD8}, App0, {0xFF, 0xD9}}), false},
        {"JPEG whose scan data never ends", TPictureKind::Jpeg,
         Join({WithoutLast(jpeg, 2), Bytes(100, 0x55)}), false},
        {"JPEG segment longer than the file", TPictureKind::Jpeg, Changed(jpeg, 4, 0x40), false},
        {"PNG as JPEG", TPictureKind::Jpeg, png, false},
        {"PNG with bytes after IEND", TPictureKind::Png, Join({png, {1, 2}}), true},
        {"PNG whose IHDR CRC is wrong", TPictureKind::Png, Changed(png, 29, png[29] ^ 1), false},
        {"PNG whose width was changed", TPictureKind::Png, Changed(png, 19, 9), false},
        {"PNG without IEND", TPictureKind::Png, Prefix(png, iend), false},
        {"PNG chunk running past the end", TPictureKind::Png, Changed(png, 33, 0x7F), false},
        {"JPEG as PNG", TPictureKind::Png, jpeg, false},
        {"BMP needs its signature only", TPictureKind::Bmp, {'B', 'M'}, true},
        {"GIF as BMP", TPictureKind::Bmp, {'G', 'I', 'F', '8'}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsCompletePicture(c.kind, c.data), c.complete);
        // The one-pass check measures a complete picture as GetPictureSize
        // does.
        double width = 0, height = 0, expectedWidth = 0, expectedHeight = 0;
        EXPECT_EQ(MeasureCompletePicture(c.kind, c.data, width, height), c.complete);
        // The result is ignored on purpose: a BMP of two bytes counts as complete but holds no
        // size, and then both functions only have to agree on what they write.
        GetPictureSize(c.data, expectedWidth, expectedHeight);
        if (c.complete) {
            EXPECT_EQ(width, expectedWidth);
            EXPECT_EQ(height, expectedHeight);
        }
    }
}

class PictureFileSizeTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const Bytes& bytes)
    {
        return FTemp.Write(name, bytes);
    }

    testing::TempDir FTemp;
    // Has to stay below FTemp, because members are initialised in the order they are declared and
    // this one is taken from it.
    const std::filesystem::path& FDir = FTemp.Path();
};

TEST_F(PictureFileSizeTest, ReadsFilesByTheirContent)
{
    // There is no scan and no end marker; the size is known once the frame header is read.
    const Bytes jpeg = Join({{0xFF, 0xD8}, App0, {0xFF, 0xC0}, Frame640x480});
    double width = 0, height = 0;
    // The name plays no part: a JPEG named .png is measured as a JPEG.
    for (const char* name :
         {"small.jpg", "SMALL.JPEG", "Bild\xC3\xA4.Jpg", "jpeg.png", "jpeg.gif", "noextension"}) {
        EXPECT_EQ(GetPictureFileSize(Write(name, jpeg), width, height), 1) << name;
        EXPECT_EQ(width, 480);
        EXPECT_EQ(height, 360);
    }
    EXPECT_EQ(GetPictureFileSize(Write("png.jpe", PngStart(8, 4)), width, height), 1);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 3);
    // A GIF named .png is a GIF, not a PNG of nonsense size.
    EXPECT_EQ(GetPictureFileSize(Write("gif.png", Gif), width, height), 1);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
}

TEST_F(PictureFileSizeTest, UnreadableFileIsNotMeasured)
{
    double width = 0, height = 0;
    // In memory, GIF content gives 1 and WMF content 7, but a file that cannot be read gives -1
    // whatever its extension. The last entry is the directory itself.
    for (const auto& path :
         {FDir / "missing.jpg", FDir / "missing.gif", FDir / "missing.emf", FDir}) {
        EXPECT_EQ(GetPictureFileSize(path, width, height), -1) << path;
        EXPECT_EQ(width, 100);
        EXPECT_EQ(height, 100);
    }
}

TEST(BitmapSizeTest, PointsFromPixels)
{
    double width = 0, height = 0;
    EXPECT_EQ(GetBitmapSize(TBitmap(4, 2), width, height), 1);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 1.5);
    // A default bitmap has no pixels to measure, so it gets the same -1 and 100 x 100 as
    // unreadable data.
    EXPECT_EQ(GetBitmapSize(TBitmap(), width, height), -1);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
}

} // namespace
} // namespace vandrilo
