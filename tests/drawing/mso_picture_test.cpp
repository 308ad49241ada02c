/*
 * Checks how pictures are recognised, stored once and written as a BSE record with its BLIP
 * inside. Content alone decides the kind: JPEG and PNG data keep their bytes, while BMP and WMF
 * data become PNG. TMSOPictureList compares content too, so equal pictures share one entry and
 * raise its reference count. The byte checks use fixed offsets: the BSE header at 0, its 36 fixed
 * bytes at 8, the BLIP header at 44 and the BLIP body from 52.
 */
#include <vandrilo/bitmap.h>
#include <vandrilo/xls_error.h>
#include "drawing/md4.h"
#include "drawing/mso_picture.h"
#include "drawing/sheet_drawing_fixture.h"
#include "imaging/bmp_fixture.h"
#include "imaging/metafile_builder.h"
#include "imaging/png_encoder.h"
#include "support/little_endian.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::LeN;
using testing::PutLe;
using testing::ToBytes;

// The records come in two pieces, a head and a tail, which give the output only when joined in
// this order. Comparing with Size here makes each caller check the announced size as well. It has
// to be EXPECT, because a fatal assertion cannot be used in a function that returns a value.
Bytes Written(const TMSOPicture& picture)
{
    const auto head = picture.GetRecordsHead();
    Bytes written(head->Bytes().begin(), head->Bytes().end());
    written.insert(written.end(), picture.RecordsTail().begin(), picture.RecordsTail().end());
    EXPECT_EQ(written.size(), picture.Size());
    return written;
}

// Googletest builds a new fixture object for each test, so each one works with its own TempDir.
class MsoPictureTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const Bytes& bytes) { return FTemp.Write(name, bytes); }

    // A JPEG of 8 x 8 pixels as complete as the store checks (start, frame
    // header, end of image), then filler up to size bytes.
    static Bytes FakeJpeg(size_t size, uint8_t seed) { return drawing_test::Jpeg(8, 8, size, seed); }

    // Must stay declared before FDir, which is initialised from it; members are initialised in
    // declaration order.
    testing::TempDir FTemp;
    const std::filesystem::path& FDir = FTemp.Path();
};

TEST_F(MsoPictureTest, JpegBseAndBlipRecordsByteForByte)
{
    const Bytes jpeg = FakeJpeg(50, 1);
    const size_t n = jpeg.size();
    // Has to appear twice in the output: in the BSE record and again in front of the picture bytes
    // in the BLIP.
    const TMD4Hash::TDigest digest = TMD4Hash::Digest(jpeg);

    TMSOPicture picture;
    EXPECT_EQ(picture.LoadFromFile(Write("photo.jpg", jpeg)), 1);
    EXPECT_EQ(picture.PictureType(), msoblipJPEG);
    // 69 bytes precede the picture: 8 + 36 for the BSE, 8 for the BLIP header, 16 for the digest
    // and 1 more. With 50 picture bytes the total is 119.
    EXPECT_EQ(picture.Size(), 69 + n);

    Bytes expected;
    PutLe(expected, 0x0052, 2); // version 2, instance 5
    PutLe(expected, 0xF007, 2);
    // Counts the 36 fixed bytes and the whole BLIP record of 25 + n, but not the header it stands
    // in.
    PutLe(expected, uint32_t(61 + n), 4);
    expected.push_back(5); // btWin32
    expected.push_back(5); // btMacOS
    expected.insert(expected.end(), digest.begin(), digest.end());
    PutLe(expected, 0x00FF, 2);
    // The BLIP record with its header: 8 + 16 + 1 + n.
    PutLe(expected, uint32_t(25 + n), 4);
    PutLe(expected, 1, 4); // cRef
    PutLe(expected, 0, 4); // foDelay
    expected.insert(expected.end(), {0, 0, 0x88, 0x02});
    PutLe(expected, 0x46A0, 2); // version 0, instance 0x46A
    PutLe(expected, 0xF01D, 2);
    // The same record without its header: 16 + 1 + n.
    PutLe(expected, uint32_t(17 + n), 4);
    expected.insert(expected.end(), digest.begin(), digest.end());
    expected.push_back(0);
    expected.insert(expected.end(), jpeg.begin(), jpeg.end());

    EXPECT_EQ(Written(picture), expected);
}

TEST_F(MsoPictureTest, HashKeyIsTheDigestInUpperCaseHex)
{
    TMSOPicture picture;
    const Bytes jpeg = FakeJpeg(30, 5);
    picture.LoadFromFile(Write("photo.jpg", jpeg));
    std::u16string expected;
    // Takes the high half of each byte first, so 0x3C adds "3C" and the 16 digest bytes make 32
    // characters.
    for (uint8_t b : TMD4Hash::Digest(jpeg))
        for (int digit : {b >> 4, b & 0x0F})
            expected += char16_t(digit < 10 ? u'0' + digit : u'A' + digit - 10);
    EXPECT_EQ(picture.HashKey(), expected);
}

TEST_F(MsoPictureTest, StoreCountsRepeatedPicturesOnce)
{
    const Bytes first = FakeJpeg(40, 1);
    const auto a = Write("a.jpg", first);
    const auto copyOfA = Write("copy of a.JPEG", first);
    const auto b = Write("b.jpg", FakeJpeg(40, 2));

    TMSOPictureList store;
    TMSOPicture* pictureA = store.LoadFromFile(a);
    ASSERT_NE(pictureA, nullptr);
    EXPECT_EQ(store.LoadFromFile(a), pictureA);        // same file again
    EXPECT_EQ(store.LoadFromFile(copyOfA), pictureA);  // other file, same bytes
    TMSOPicture* pictureB = store.LoadFromFile(b);
    ASSERT_NE(pictureB, nullptr);
    ASSERT_NE(pictureB, pictureA);

    EXPECT_EQ(store.Count(), 2);
    EXPECT_EQ(pictureA->RefCount(), 3u);
    EXPECT_EQ(pictureB->RefCount(), 1u);
    // BlipID is the index that Item takes, counted from 0 in the order in which new content
    // arrived.
    EXPECT_EQ(pictureA->BlipID(), 0u);
    EXPECT_EQ(pictureB->BlipID(), 1u);
    EXPECT_EQ(store.Item(0), pictureA);
    EXPECT_EQ(store.Item(1), pictureB);
    EXPECT_EQ(store.Item(2), nullptr);
    EXPECT_EQ(store.Item(-1), nullptr);
    // cRef lies at 32: 8 header bytes, 2 type bytes, 16 of digest, 2 and then 4 for the size. It
    // has to show the current count, so the record is built after the third load.
    EXPECT_EQ(LeN(Written(*pictureA), 32, 4), 3u) << "cRef";
    // The store adds one 8-byte header of its own: 8 + 2 * 109 = 226.
    EXPECT_EQ(store.Size(), 8 + 2 * (69 + 40u));

    // After clearing, numbering starts again at 0, and the size falls to 0 because an empty store
    // does not write even its header.
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_EQ(store.LoadFromFile(b)->BlipID(), 0u);
}

TEST_F(MsoPictureTest, BmpFileAndBitmapAreStoredAsTheSamePng)
{
    // 2 x 2, 24 bits, bottom-up: blue white / red green.
    const auto file = Write("picture.bmp",
                            testing::MakeBmp({.width = 2, .height = 2, .pixels = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                                                                                  0, 0xFF, 0, 0xFF, 0, 0, 0}}));
    // The same picture from the top row down, as red, green, blue and alpha. The file begins with
    // its bottom row, stores blue first and pads each row from six bytes to eight.
    TBitmap bitmap(2, 2, TPixelFormat::pf32bit);
    bitmap.SetPixel(0, 0, {255, 0, 0, 0}); // alpha is dropped
    bitmap.SetPixel(1, 0, {0, 255, 0, 17});
    bitmap.SetPixel(0, 1, {0, 0, 255, 255});
    bitmap.SetPixel(1, 1, {255, 255, 255, 255});

    TMSOPictureList store;
    TMSOPicture* fromFile = store.LoadFromFile(file);
    ASSERT_NE(fromFile, nullptr);
    // Finds the existing entry only if both encode to the same PNG bytes. The alpha values 0 and
    // 17 would spoil that if they were kept.
    EXPECT_EQ(store.LoadFromFileBMP(bitmap), fromFile);
    EXPECT_EQ(fromFile->RefCount(), 2u);
    EXPECT_EQ(fromFile->PictureType(), msoblipPNG);

    const Bytes written = Written(*fromFile);
    EXPECT_EQ(LeN(written, 0, 2), 0x0062u) << "BSE version 2, instance 6";
    EXPECT_EQ(written[8], 6) << "btWin32";
    EXPECT_EQ(written[9], 6) << "btMacOS";
    EXPECT_EQ(LeN(written, 44, 2), 0x6E00u) << "BLIP instance 0x6E0";
    EXPECT_EQ(LeN(written, 46, 2), 0xF01Eu);
    const Bytes pngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_EQ(Bytes(written.begin() + 69, written.begin() + 77), pngSignature);
}

TEST_F(MsoPictureTest, UnsupportedAndDamagedPicturesAreNotStored)
{
    const Bytes jpeg = FakeJpeg(30, 3);
    // Needed for two truncated cases: 9 bytes go just past the 8-byte signature, and 33 keep the
    // signature and the complete 25-byte IHDR chunk but no image data.
    const Bytes png = ToBytes(EncodePng(TBitmap(2, 2)).Bytes());
    const char* const unsupported = "Unsupported picture type";
    const char* const damaged = "Damaged picture file";
    // Content of no accepted kind is unsupported; content that starts like an accepted kind but
    // breaks off is damaged. The name has no say, so GIF bytes are refused in the same way as
    // anim.gif and as anim.png.
    const struct {
        const char* name;
        Bytes content;
        const char* message; // nullptr: the decoder's own
    } cases[] = {
        {"anim.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, unsupported},
        {"anim.png", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, unsupported},
        {"icon.ico", {0, 0, 1, 0, 1, 0, 16, 16}, unsupported},
        {"icon.bmp", {0, 0, 1, 0, 1, 0, 16, 16}, unsupported},
        {"scan.tif", {'I', 'I', '*', 0, 8, 0, 0, 0}, unsupported},
        {"text.jpg", {'a', 'b', 'c'}, unsupported},
        {"empty.bmp", {}, unsupported},
        {"nine bytes.png", Bytes(png.begin(), png.begin() + 9), damaged},
        {"header only.png", Bytes(png.begin(), png.begin() + 33), damaged},
        {"no end.jpg", Bytes(jpeg.begin(), jpeg.begin() + 21), damaged},
        {"no frame.jpg", {0xFF, 0xD8, 0xFF, 0xD9}, damaged},
        {"broken.bmp", {'B', 'M', 1, 2, 3}, nullptr},
    };
    TMSOPictureList store;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = Write(c.name, c.content);
        // The store answers a failed load with nullptr, whether from a file or from memory. A
        // picture loaded directly throws instead, and the message tells the two kinds of failure
        // apart.
        EXPECT_EQ(store.LoadFromFile(path), nullptr);
        EXPECT_EQ(store.LoadFromMemory(c.content), nullptr);
        TMSOPicture picture;
        try {
            picture.LoadFromFile(path);
            // Reached only when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const EXLSError& e) {
            // For the broken BMP only the exception type is checked, since the text belongs to the
            // decoder.
            if (c.message) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
    EXPECT_EQ(store.LoadFromFile(FDir / "missing.jpg"), nullptr);
    EXPECT_EQ(store.LoadFromFile(FDir), nullptr); // a directory
    EXPECT_EQ(store.LoadFromFileBMP(TBitmap()), nullptr);
    // None of the failed loads may leave an entry behind, as that would shift the ids of later
    // pictures.
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.Size(), 0u);
}

// A picture is stored as what its content is, whatever its name, and
// carries its own size.
TEST_F(MsoPictureTest, MisnamedPicturesAreStoredAsWhatTheyAre)
{
    const Bytes jpeg = drawing_test::Jpeg(640, 480, 40);
    const Bytes png = ToBytes(EncodePng(TBitmap(8, 4)).Bytes());
    const Bytes bmp = testing::MakeBmp({.width = 2, .height = 1, .pixels = {1, 2, 3, 4, 5, 6, 0, 0}});
    const Bytes wmf = metafile_test::TWmfBuilder().Build(0, 0, 1440, 720, 1440);
    // Sizes are in points at 0.75 per pixel: 640 x 480 gives 480 x 360, and 2 x 1 gives 1.5 x
    // 0.75. The metafile spans 1440 x 720 units at 1440 to the inch, which is 72 x 36 points.
    // These values are exact in binary, so they can be compared with EXPECT_EQ.
    const struct {
        const char* name;
        Bytes content;
        TMsoBlipType stored;
        bool asIs; // kept byte for byte
        double width, height;
    } cases[] = {
        {"photo.png", jpeg, msoblipJPEG, true, 480, 360},    {"photo.gif", jpeg, msoblipJPEG, true, 480, 360},
        {"noextension", jpeg, msoblipJPEG, true, 480, 360},  {"picture.jpg", png, msoblipPNG, true, 6, 3},
        {"picture.xyz", png, msoblipPNG, true, 6, 3},        {"scan.png", bmp, msoblipPNG, false, 1.5, 0.75},
        {"drawing.jpg", wmf, msoblipPNG, false, 72, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMSOPicture picture;
        ASSERT_EQ(picture.LoadFromFile(Write(c.name, c.content)), 1);
        EXPECT_EQ(picture.PictureType(), c.stored);
        // Compares the outcome with the flag, so a conversion that should have happened but did
        // not fails too.
        EXPECT_EQ(ToBytes(picture.Data()) == c.content, c.asIs);
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_EQ(picture.Height(), c.height);
    }
}

TEST_F(MsoPictureTest, PictureInMemoryIsStoredLikeItsFile)
{
    const Bytes jpeg = FakeJpeg(40, 7);
    TMSOPictureList store;
    TMSOPicture* fromMemory = store.LoadFromMemory(jpeg);
    ASSERT_NE(fromMemory, nullptr);
    // The name says PNG but the bytes are the JPEG already held, so the store returns the same
    // entry and counts a second use.
    EXPECT_EQ(store.LoadFromFile(Write("same.png", jpeg)), fromMemory);
    EXPECT_EQ(fromMemory->RefCount(), 2u);
    EXPECT_EQ(fromMemory->PictureType(), msoblipJPEG);
    EXPECT_EQ(fromMemory->Width(), 6.0);
}

TEST_F(MsoPictureTest, SaveAsWritesThePictureBytes)
{
    const Bytes jpeg = FakeJpeg(20, 4);
    TMSOPicture picture;
    picture.LoadFromFile(Write("in.jpg", jpeg));
    const auto out = FDir / "out.jpg";
    EXPECT_EQ(picture.SaveAs(out), 1);
    // Binary mode keeps the stream from translating line-end bytes inside the picture.
    std::ifstream file(out, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(file), {}), jpeg);
    // A folder that does not exist makes SaveAs return -1; it does not throw as loading does.
    EXPECT_EQ(picture.SaveAs(FDir / "no such dir" / "out.jpg"), -1);
}

TEST(MsoBlipTypeTest, KindFromContent)
{
    // A few leading bytes are enough for the other formats, but an EMF has its signature inside
    // the header, at offset 40, so that case needs a built file.
    const struct {
        Bytes content;
        TMsoBlipType kind;
    } cases[] = {
        {{0xFF, 0xD8, 0xFF}, msoblipJPEG},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, msoblipPNG},
        {{'B', 'M'}, msoblipDIB},
        {{0xD7, 0xCD, 0xC6, 0x9A}, msoblipWMF},
        {metafile_test::TEmfBuilder().Build(100, 100), msoblipEMF},
        {{'G', 'I', 'F', '8', '9', 'a'}, msoblipUNKNOWN},
        {{0, 0, 1, 0}, msoblipUNKNOWN},
        {{}, msoblipUNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MsoBlipTypeFromContent(c.content), c.kind) << int(c.kind);
}

TEST(XLSFBSETest, NewEntryAndEmfMacType)
{
    TXLSFBSE entry;
    TXLSBlob data(36);
    entry.AddData(data);
    // The entry is written without a record header, so offsets here are 8 lower than in the full
    // record: 18 here is 26 there.
    Bytes expected(36, 0);
    expected[18] = 0xFF;
    expected[34] = 0x88;
    expected[35] = 0x02;
    EXPECT_EQ(Bytes(data.Bytes().begin(), data.Bytes().end()), expected);

    entry.SetPictureType(msoblipEMF);
    EXPECT_EQ(entry.PictureType(), msoblipEMF);
    TXLSBlob emf(36);
    entry.AddData(emf);
    // An EMF names PICT as its Mac type, so the two type bytes differ, whereas a JPEG or PNG
    // repeats its own type in both.
    EXPECT_EQ(emf.GetByte(0), msoblipEMF);
    EXPECT_EQ(emf.GetByte(1), msoblipPICT);
}

// Metafile pictures come from workbooks that were read; their BLIP carries
// the enhanced metafile identifier and the 34-byte metafile header.
TEST(MsoPictureRecordTest, MetafileBlipLayout)
{
    TMSOPicture picture;
    picture.SetPictureType(msoblipEMF);
    TBSEWMF& wmf = picture.BSEWMF();
    // Gives each byte a different value, so a shifted or reordered copy would show.
    for (uint8_t i = 0; i < 16; ++i)
        wmf.EmfRgbUid[i] = uint8_t(0xA0 + i);
    wmf.m_cb = 0x1234;
    wmf.m_rcBounds = {-1, 2, 300, -400};
    wmf.m_ptSize = {70000, -5};
    wmf.m_cbSave = 0x0102;
    wmf.m_fCompression = 0xFE;
    wmf.m_fFilter = 0xFE;

    // 44 bytes of BSE, 8 of BLIP header, 16 of identifier and 34 of metafile header. No picture
    // data was set, so nothing follows.
    EXPECT_EQ(picture.Size(), 102u);
    const Bytes written = Written(picture);
    EXPECT_EQ(LeN(written, 0, 2), 0x0022u);
    EXPECT_EQ(LeN(written, 4, 4), 94u);
    EXPECT_EQ(written[9], msoblipPICT);
    // The metafile identifier stands where other pictures have their digest, here and in the BLIP.
    EXPECT_EQ(Bytes(written.begin() + 10, written.begin() + 26), Bytes(wmf.EmfRgbUid.begin(), wmf.EmfRgbUid.end()));
    // The nested lengths agree with each other: 50 is the identifier and metafile header, 58 adds
    // the BLIP header, and 94 adds the 36 fixed bytes.
    EXPECT_EQ(LeN(written, 28, 4), 58u);
    EXPECT_EQ(LeN(written, 44, 2), 0x3D40u);
    EXPECT_EQ(LeN(written, 46, 2), 0xF01Au);
    EXPECT_EQ(LeN(written, 48, 4), 50u);
    EXPECT_EQ(Bytes(written.begin() + 52, written.begin() + 68), Bytes(wmf.EmfRgbUid.begin(), wmf.EmfRgbUid.end()));
    Bytes header;
    // Eight 32-bit fields in the order they are written. Negative coordinates go out in two's
    // complement, so -1 becomes 0xFFFFFFFF. With the two single bytes added below this makes 34.
    for (uint32_t v : {0x1234u, 0xFFFFFFFFu, 2u, 300u, uint32_t(-400), 70000u, uint32_t(-5), 0x0102u})
        PutLe(header, v, 4);
    header.insert(header.end(), {0xFE, 0xFE});
    EXPECT_EQ(Bytes(written.begin() + 68, written.end()), header);
}

} // namespace
} // namespace vandrilo
