// Metafile files through the picture store and onto a sheet: drawn at
// their own size, stored as PNG, placed with the size their header gives.
#include <vandrilo/xls_error.h>
#include "drawing/mso_picture.h"
#include "drawing/picture_frame.h"
#include "drawing/sheet_drawing_fixture.h"
#include "imaging/metafile_builder.h"
#include "imaging/png_decode.h"

#include <gtest/gtest.h>
#include <png.h>

namespace vandrilo {
namespace {

using drawing_test::FakeSheet;
using drawing_test::DecodePng;
using drawing_test::TDecodedPng;
using drawing_test::TempDir;
using metafile_test::Rgb;
using metafile_test::TEmfBuilder;
using metafile_test::TWmfBuilder;


const uint32_t Red = Rgb(255, 0, 0), White = Rgb(255, 255, 255);

metafile_test::Bytes Prefix(metafile_test::Bytes bytes, size_t length)
{
    bytes.resize(length);
    return bytes;
}

class MetafilePictureTest : public ::testing::Test {
protected:
    TempDir Dir;
    TMSODrawingGroup Group;
    FakeSheet Sheet;
    std::unique_ptr<TMsoDrawing> Drawing = Sheet.MakeDrawing(Group);
};

// 96 x 72 pixels (72 x 54 points) with a red rectangle from (10, 20) to
// (60, 60): a WMF at 1440 units per inch (15 units a pixel) and an EMF
// whose units are the picture's pixels.
TEST_F(MetafilePictureTest, MetafileIsStoredAsPngOfItsOwnSize)
{
    const auto wmf = Dir.Write("drawing.wmf", TWmfBuilder()
                                                  .Brush(Red)
                                                  .NullPen()
                                                  .Select(0)
                                                  .Select(1)
                                                  .Rectangle(150, 300, 900, 900)
                                                  .Build(0, 0, 1440, 1080, 1440));
    const auto emf = Dir.Write("drawing.EMF", TEmfBuilder()
                                                  .Brush(1, Red)
                                                  .Select(1)
                                                  .Select(0x80000008)
                                                  .Rectangle(10, 20, 60, 60)
                                                  .Build(2540, 1905));
    for (const auto& path : {wmf, emf}) {
        SCOPED_TRACE(path.filename().string());
        TMSOPicture picture;
        EXPECT_EQ(picture.LoadFromFile(path), 1);
        EXPECT_EQ(picture.PictureType(), msoblipPNG);
        EXPECT_EQ(picture.BSEWMF().Width, 72.0);
        EXPECT_EQ(picture.BSEWMF().Height, 54.0);
        EXPECT_EQ(picture.RefCount(), 1u);
        // Stored like any PNG: BSE 44, BLIP header, identifier, tag byte.
        EXPECT_EQ(picture.Size(), 44 + 25 + picture.Data().size());

        const TDecodedPng png = DecodePng(picture.Data());
        ASSERT_EQ(png.width, 96u);
        ASSERT_EQ(png.height, 72u);
        EXPECT_EQ(png.At(10, 20), Red);
        EXPECT_EQ(png.At(59, 59), Red);
        EXPECT_EQ(png.At(60, 40), White);
        EXPECT_EQ(png.At(9, 40), White);
        EXPECT_EQ(png.At(90, 5), White);
    }
}

// A 96 x 96 pixel EMF is 72 x 72 points: from B2 it ends 72 points to the
// right (column 2, 24.58 of 47.42 points in) and 72 points down (row 6,
// 8.25 of 12.75 points in).
TEST_F(MetafilePictureTest, PlacedAtTheSelectionWithTheSizeItsHeaderGives)
{
    const auto emf = Dir.Write("square.emf", TEmfBuilder().Rectangle(10, 10, 50, 50).Build(2540, 2540));
    TMSOShapePictureFrame* frame = Drawing->AddPicture(emf);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), 72.0);
    EXPECT_EQ(frame->Height(), 72.0);
    ASSERT_EQ(Group.Pictures().Count(), 1);
    EXPECT_EQ(Group.Pictures().Item(0)->PictureType(), msoblipPNG);
    EXPECT_EQ(frame->PictureId(), 1u);

    drawing_test::PrepareSave(Group, {Drawing.get()});
    TXLSBlobList list;
    ASSERT_EQ(Drawing->Store(list, 8224, false), 1);
    const TMsoFbtClientAnchor& a = frame->ClientAnchor();
    EXPECT_EQ(std::make_tuple(a.Col1(), a.Col1Offs(), a.Row1(), a.Row1Offs()), std::make_tuple(1, 0, 1, 0));
    EXPECT_EQ(std::make_tuple(a.Col2(), a.Col2Offs(), a.Row2(), a.Row2Offs()), std::make_tuple(2, 530, 6, 165));

    // The same metafile again is the same stored picture.
    ASSERT_NE(Drawing->AddPicture(emf), nullptr);
    EXPECT_EQ(Group.Pictures().Count(), 1);
    EXPECT_EQ(Group.Pictures().Item(0)->RefCount(), 2u);
}

TEST_F(MetafilePictureTest, BadMetafilesGiveNoPicture)
{
    const struct {
        const char* name;
        metafile_test::Bytes content;
        const char* message;
    } cases[] = {
        {"empty.wmf", {}, "Unsupported picture type"},
        {"cut.wmf", Prefix(TWmfBuilder().Build(0, 0, 100, 100, 1440), 10), "Invalid WMF file: truncated header"},
        {"cut.emf", Prefix(TEmfBuilder().Build(2540, 1905), 60), "Invalid EMF file: truncated header"},
        {"huge.wmf", TWmfBuilder().Build(0, 0, 30000, 30000, 10), "Invalid WMF file: picture too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = Dir.Write(c.name, c.content);
        EXPECT_EQ(Drawing->AddPicture(path), nullptr);
        TMSOPicture picture;
        try {
            picture.LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const EXLSError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(Group.Pictures().Count(), 0);
    EXPECT_EQ(Drawing->Shapes().Count(), 0);
}

} // namespace
} // namespace vandrilo
