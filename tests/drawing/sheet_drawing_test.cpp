#include <vandrilo/bitmap.h>
#include <vandrilo/shapes.h>
#include <vandrilo/xls_error.h>
#include "drawing/picture_frame.h"
#include "drawing/sheet_drawing.h"
#include "drawing/sheet_drawing_fixture.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using namespace drawing_test;

constexpr uint16_t kMsoDrawing = 0x00EC;
constexpr uint16_t kObj = 0x005D;
constexpr uint16_t kContinue = 0x003C;

struct Anchor {
    uint16_t Col1, Col1Offs, Row1, Row1Offs, Col2, Col2Offs, Row2, Row2Offs;
};

// A picture frame's SpContainer as written when only the anchor and the
// picture index have been set: 78 bytes.
Bytes PictureContainer(uint32_t shapeId, uint32_t pictureId, const Anchor& a)
{
    Bytes out;
    PutMsoHeader(out, 15, 0, 0xF004, 70);
    PutMsoHeader(out, 2, 75, 0xF00A, 8);
    PutLe(out, shapeId, 4);
    PutLe(out, 0x00000A00, 4);
    PutMsoHeader(out, 3, 2, 0xF00B, 12);
    PutLe(out, 0x4104, 2);
    PutLe(out, pictureId, 4);
    PutLe(out, 0x03BF, 2);
    PutLe(out, 0x00080000, 4);
    PutMsoHeader(out, 0, 0, 0xF010, 18);
    for (uint16_t field : {uint16_t(0), a.Col1, a.Col1Offs, a.Row1, a.Row1Offs, a.Col2, a.Col2Offs,
                           a.Row2, a.Row2Offs})
        PutLe(out, field, 2);
    PutMsoHeader(out, 0, 0, 0xF011, 0);
    return out;
}

// The first 80 bytes of a sheet's first MSODRAWING record.
Bytes DrawingHead(uint16_t drawingId, uint32_t shapeCount, uint32_t lastShapeId,
                  uint32_t groupShapeId, uint32_t shapesSize)
{
    Bytes out;
    PutMsoHeader(out, 15, 0, 0xF002, 72 + shapesSize);
    PutMsoHeader(out, 0, drawingId, 0xF008, 8);
    PutLe(out, shapeCount + 1, 4);
    PutLe(out, lastShapeId, 4);
    PutMsoHeader(out, 15, 0, 0xF003, 48 + shapesSize);
    PutMsoHeader(out, 15, 0, 0xF004, 40);
    PutMsoHeader(out, 1, 0, 0xF009, 16);
    for (int i = 0; i < 4; ++i)
        PutLe(out, 0, 4);
    PutMsoHeader(out, 2, 0, 0xF00A, 8);
    PutLe(out, groupShapeId, 4);
    PutLe(out, 5, 4);
    return out;
}

Bytes ObjBody(uint16_t objectId)
{
    Bytes out;
    for (uint16_t word : {0x0015, 0x0012, 0x0008})
        PutLe(out, word, 2);
    PutLe(out, objectId, 2);
    PutLe(out, 0x6011, 2);
    out.insert(out.end(), 12, 0);
    for (uint16_t word : {0x0007, 0x0002, 0xFFFF, 0x0008, 0x0002, 0x0000, 0x0000, 0x0000})
        PutLe(out, word, 2);
    return out;
}

Bytes Concat(const Bytes& a, const Bytes& b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

class SheetDrawingTest : public ::testing::Test {
protected:
    std::vector<BiffRecord> Save(std::initializer_list<TMsoDrawing*> drawings, TMsoDrawing& stored)
    {
        PrepareSave(Group, drawings);
        TXLSBlobList list;
        EXPECT_EQ(stored.Store(list, 8224, false), 1);
        EXPECT_EQ(stored.StoreNotes(list, 0x0600), 1);
        return SplitBiff(list);
    }

    std::filesystem::path Photo(uint8_t seed = 0) const
    {
        return Dir.Write("photo" + std::to_string(seed) + ".jpg", Jpeg(640, 480, 200, seed));
    }

    TempDir Dir;
    TMSODrawingGroup Group;
    FakeSheet Sheet;
    std::unique_ptr<TMsoDrawing> Drawing = Sheet.MakeDrawing(Group);
};

TEST_F(SheetDrawingTest, OnePictureAtB2WritesOneDrawingRecordAndItsObj)
{
    TMSOShapePictureFrame* frame = Drawing->AddPicture(Photo());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), 480.0);
    EXPECT_EQ(frame->Height(), 360.0);
    EXPECT_EQ(Drawing->Size(), 158u);

    const auto records = Save({Drawing.get()}, *Drawing);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].id, kMsoDrawing);
    EXPECT_EQ(records[0].body, Concat(DrawingHead(1, 1, 1025, 1024, 78),
                                      PictureContainer(1025, 1, {1, 0, 1, 0, 11, 125, 29, 60})));
    EXPECT_EQ(records[1].id, kObj);
    EXPECT_EQ(records[1].body, ObjBody(1));

    // The sheet was asked where a 480 x 360 point picture starting at B2 ends.
    ASSERT_EQ(Sheet.Questions.size(), 1u);
    const FakeSheet::Question& q = Sheet.Questions[0];
    EXPECT_EQ(std::tie(q.Row1, q.Row1Offset, q.Col1, q.Col1Offset), std::make_tuple(1, 0, 1, 0));
    EXPECT_EQ(q.Width, 480.0);
    EXPECT_EQ(q.Height, 360.0);
}

TEST_F(SheetDrawingTest, PictureOfUnknownSizeIsHundredPointsSquare)
{
    // A JPEG whose frame header gives no height (it would follow the
    // scan): stored, but not measured.
    TMSOShapePictureFrame* frame = Drawing->AddPicture(Dir.Write("unknown size.jpg", Jpeg(8, 0, 30)));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), 100.0);
    EXPECT_EQ(frame->Height(), 100.0);

    Save({Drawing.get()}, *Drawing);
    const TMsoFbtClientAnchor& a = frame->ClientAnchor();
    EXPECT_EQ(std::make_tuple(a.Col1(), a.Col1Offs(), a.Row1(), a.Row1Offs()),
              std::make_tuple(1, 0, 1, 0));
    EXPECT_EQ(std::make_tuple(a.Col2(), a.Col2Offs(), a.Row2(), a.Row2Offs()),
              std::make_tuple(3, 111, 8, 215));
}

TEST_F(SheetDrawingTest, TwoPicturesGiveTwoDrawingRecordsEachFollowedByItsObj)
{
    Drawing->AddPicture(Photo(1));
    Sheet.SelRow = 40;
    Sheet.SelCol = 0;
    Drawing->AddPicture(Photo(2));

    const auto records = Save({Drawing.get()}, *Drawing);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].id, kMsoDrawing);
    EXPECT_EQ(records[0].body.size(), 158u);
    EXPECT_EQ(records[0].body, Concat(DrawingHead(1, 2, 1026, 1024, 156),
                                      PictureContainer(1025, 1, {1, 0, 1, 0, 11, 125, 29, 60})));
    EXPECT_EQ(records[1].id, kObj);
    EXPECT_EQ(records[1].body, ObjBody(1));
    EXPECT_EQ(records[2].id, kMsoDrawing);
    EXPECT_EQ(records[2].body, PictureContainer(1026, 2, {0, 0, 40, 0, 10, 125, 68, 60}));
    EXPECT_EQ(records[3].id, kObj);
    EXPECT_EQ(records[3].body, ObjBody(2));
}

TEST_F(SheetDrawingTest, ObjectIdsAreNeverReused)
{
    const auto path = Photo();
    Drawing->DeleteShape(Drawing->AddPicture(path));
    TMSOShapePictureFrame* again = Drawing->AddPicture(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ObjectID(), 2);

    const auto records = Save({Drawing.get()}, *Drawing);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].body, ObjBody(2));
}

TEST_F(SheetDrawingTest, SheetWhoseShapesWereAllDeletedWritesNothing)
{
    TMSOShapePictureFrame* frame = Drawing->AddPicture(Photo());
    ASSERT_NE(frame, nullptr);
    Drawing->DeleteShape(frame);

    EXPECT_TRUE(Save({Drawing.get()}, *Drawing).empty());
    EXPECT_EQ(Drawing->DrawingID(), 0);
    EXPECT_EQ(Group.Dgg().Count(), 0u);
    EXPECT_EQ(Group.Pictures().Item(0)->RefCount(), 1u); // the stored picture stays
}

TEST_F(SheetDrawingTest, SheetsWithoutShapesTakeNoDrawingId)
{
    FakeSheet emptySheet, thirdSheet;
    auto empty = emptySheet.MakeDrawing(Group, 2);
    auto third = thirdSheet.MakeDrawing(Group, 3);
    Drawing->AddPicture(Photo(1));
    third->AddPicture(Photo(2));

    const auto records = Save({Drawing.get(), empty.get(), third.get()}, *third);
    EXPECT_EQ(empty->DrawingID(), 0);
    EXPECT_EQ(third->DrawingID(), 2);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].body, Concat(DrawingHead(2, 1, 2049, 2048, 78),
                                      PictureContainer(2049, 2, {1, 0, 1, 0, 11, 125, 29, 60})));
}

TEST_F(SheetDrawingTest, PictureThatCannotBeLoadedChangesNothing)
{
    // A GIF under a JPEG name, and a JPEG cut before its end.
    EXPECT_EQ(Drawing->AddPicture(Dir.Write("drawing.jpg", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0})), nullptr);
    const Bytes jpeg = Jpeg(8, 8, 30);
    EXPECT_EQ(Drawing->AddPicture(Dir.Write("cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + 21))), nullptr);
    EXPECT_EQ(Drawing->AddPicture(Photo().parent_path() / "missing.jpg"), nullptr);
    EXPECT_EQ(Drawing->Shapes().Count(), 0);
    EXPECT_EQ(Group.Pictures().Count(), 0);
    EXPECT_EQ(Drawing->GetNewObjectID(), 1); // no object id was used up
}

TEST_F(SheetDrawingTest, BitmapIsStoredAsPngAndSizedFromItsPixels)
{
    TBitmap bitmap(40, 20, TPixelFormat::pf32bit);
    TMSOShapePictureFrame* frame = Drawing->AddPicture(bitmap);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Width(), 30.0);
    EXPECT_EQ(frame->Height(), 15.0);
    ASSERT_EQ(Group.Pictures().Count(), 1);
    EXPECT_EQ(Group.Pictures().Item(0)->PictureType(), msoblipPNG);

    EXPECT_EQ(Drawing->AddPicture(TBitmap()), nullptr);
    EXPECT_EQ(Drawing->Shapes().Count(), 1);
}

TEST_F(SheetDrawingTest, StoreRefusesAnUnpreparedDrawing)
{
    Drawing->AddPicture(Photo());
    TXLSBlobList list;
    EXPECT_EQ(Drawing->Store(list, 8224, false), -1);
    PrepareSave(Group, {Drawing.get()});
    EXPECT_EQ(Drawing->Store(list, 0, false), -1);
    EXPECT_EQ(list.TotalSize(), 0u);
}

// A shape given a property too large for one record body continues in
// CONTINUE records instead of writing a wrong 16-bit length.
TEST_F(SheetDrawingTest, OversizeShapeContainerContinues)
{
    TMSOShapePictureFrame* frame = Drawing->AddPicture(Photo());
    ASSERT_NE(frame, nullptr);
    frame->Opt().SetWideStringValue(0x0380, std::u16string(5000, u'x')); // 10002 bytes of name

    const auto records = Save({Drawing.get()}, *Drawing);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].id, kMsoDrawing);
    EXPECT_EQ(records[0].body.size(), 8224u);
    EXPECT_EQ(records[1].id, kContinue);
    EXPECT_EQ(records[0].body.size() + records[1].body.size(), Drawing->Size());
    EXPECT_EQ(records[2].id, kObj);
}

TEST_F(SheetDrawingTest, DestroyingARegisteredDrawingUnregistersIt)
{
    Drawing->AddPicture(Photo());
    PrepareSave(Group, {Drawing.get()});
    ASSERT_EQ(Group.Dgg().DgSaved(), 1u);
    Drawing.reset();
    EXPECT_EQ(Group.Dgg().DgSaved(), 0u);
    EXPECT_EQ(Group.Dgg().Count(), 0u);
}

} // namespace
} // namespace vandrilo
