// The kind of a picture from its content: every signature, the near misses
// that must not pass for one, and files whose name says something else.
#include "imaging/bmp_fixture.h"
#include "imaging/metafile_builder.h"
#include "imaging/picture_kind.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <vector>

namespace vandrilo {
namespace {

using Bytes = std::vector<uint8_t>;

// The text makes a failed comparison print kinds by name instead of by number. The table is
// indexed by the numeric value of the kind, so its order has to follow the enum's, and a new kind
// needs its entry here before a test passes it in.
const char* Name(TPictureKind kind)
{
    static const char* const names[] = {"Unknown", "Jpeg", "Png", "Bmp",
                                        "Wmf",     "Emf",  "Gif", "Icon"};
    return names[int(kind)];
}

// Works on its own copy, so the shared constants stay whole. A length beyond the size would pad
// with zeros instead of cutting.
Bytes Prefix(Bytes bytes, size_t length)
{
    bytes.resize(length);
    return bytes;
}

const Bytes PngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// KindCases copies this and PngSignature while the program starts up. Objects of one source file
// are initialised from top to bottom, so both must stay above the table.
const Bytes Emf = metafile_test::TEmfBuilder().Build(2540, 1905);

// Changes only the low byte of the little-endian record type, which is 1 in a real header. The
// signature further on stays intact, so the type alone decides the result.
Bytes WithEmfType(uint8_t firstByte)
{
    Bytes emf = Emf;
    emf[0] = firstByte;
    return emf;
}

struct TKindCase {
    const char* name;
    Bytes head;
    TPictureKind kind;
};

// A near miss differs from an accepted head in one detail. The plain WMF on disk reads as the
// words 2, 9 and 0x0300; its neighbours change only the type to 3 or the header size to 8. The cut
// EMF keeps 43 bytes, three of the four signature bytes that start at offset 40.
const TKindCase KindCases[] = {
    {"JPEG start of image and a marker", {0xFF, 0xD8, 0xFF, 0xE0}, TPictureKind::Jpeg},
    {"JPEG signature alone", {0xFF, 0xD8, 0xFF}, TPictureKind::Jpeg},
    {"FF D8 without the next marker", {0xFF, 0xD8, 0x00, 0xE0}, TPictureKind::Unknown},
    {"PNG signature", PngSignature, TPictureKind::Png},
    {"PNG signature cut short", Prefix(PngSignature, 7), TPictureKind::Unknown},
    {"PNG with line feeds translated",
     {0x89, 'P', 'N', 'G', 0x0A, 0x1A, 0x0A, 0},
     TPictureKind::Unknown},
    {"BMP", testing::MakeBmp({}), TPictureKind::Bmp},
    {"placeable WMF", metafile_test::TWmfBuilder().Build(0, 0, 100, 100, 1440), TPictureKind::Wmf},
    {"plain WMF in memory", metafile_test::TWmfBuilder().Build(0, 0, 0, 0, 0), TPictureKind::Wmf},
    {"plain WMF on disk", {2, 0, 9, 0, 0, 3}, TPictureKind::Wmf},
    {"WMF of type 3", {3, 0, 9, 0, 0, 3}, TPictureKind::Unknown},
    {"WMF header of 8 words", {1, 0, 8, 0, 0, 3}, TPictureKind::Unknown},
    {"EMF", Emf, TPictureKind::Emf},
    {"EMF cut before its signature", Prefix(Emf, 43), TPictureKind::Unknown},
    {"EMF signature after another record type", WithEmfType(2), TPictureKind::Unknown},
    {"GIF87a", {'G', 'I', 'F', '8', '7', 'a'}, TPictureKind::Gif},
    {"GIF89a", {'G', 'I', 'F', '8', '9', 'a'}, TPictureKind::Gif},
    {"icon", {0, 0, 1, 0, 1, 0}, TPictureKind::Icon},
    {"cursor", {0, 0, 2, 0, 1, 0}, TPictureKind::Unknown},
    {"TIFF", {'I', 'I', '*', 0}, TPictureKind::Unknown},
    {"text", {'a', 'b', 'c'}, TPictureKind::Unknown},
    {"empty", {}, TPictureKind::Unknown},
};

TEST(PictureKindTest, KindFollowsTheSignature)
{
    for (const TKindCase& c : KindCases)
        EXPECT_STREQ(Name(DetectPictureKind(c.head)), Name(c.kind)) << c.name;
}

TEST(PictureKindTest, StoredKindsAreThoseAWorkbookHolds)
{
    // The two loops together cover the eight kinds that Name knows; a new kind belongs in one of
    // them.
    for (TPictureKind kind : {TPictureKind::Jpeg, TPictureKind::Png, TPictureKind::Bmp,
                              TPictureKind::Wmf, TPictureKind::Emf})
        EXPECT_TRUE(IsStoredPictureKind(kind)) << Name(kind);
    for (TPictureKind kind : {TPictureKind::Unknown, TPictureKind::Gif, TPictureKind::Icon})
        EXPECT_FALSE(IsStoredPictureKind(kind)) << Name(kind);
}

TEST(PictureKindTest, FileKindFollowsTheContentNotTheName)
{
    testing::TempDir dir;
    const struct {
        const char* name;
        Bytes content;
        TPictureKind kind;
    } cases[] = {
        {"photo.png", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10}, TPictureKind::Jpeg},
        {"picture.jpg", PngSignature, TPictureKind::Png},
        {"picture.xyz", PngSignature, TPictureKind::Png},
        {"noextension", testing::MakeBmp({}), TPictureKind::Bmp},
        {"drawing.wmf", Emf, TPictureKind::Emf},
        {"anim.png", {'G', 'I', 'F', '8', '9', 'a'}, TPictureKind::Gif},
        {"empty.jpg", {}, TPictureKind::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Name(DetectPictureFileKind(dir.Write(c.name, c.content))), Name(c.kind))
            << c.name;
    // A path that cannot be read as a file gives Unknown; an exception would fail the test.
    EXPECT_EQ(DetectPictureFileKind(dir.Path() / "missing.jpg"), TPictureKind::Unknown);
    EXPECT_EQ(DetectPictureFileKind(dir.Path()), TPictureKind::Unknown); // a directory
}

} // namespace
} // namespace vandrilo
