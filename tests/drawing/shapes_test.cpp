#include <vandrilo/bitmap.h>
#include <vandrilo/shapes.h>
#include <vandrilo/xls_error.h>
#include "drawing/mso_picture.h"
#include "drawing/picture_frame.h"
#include "drawing/sheet_drawing_fixture.h"

#include <gtest/gtest.h>
#include <span>

namespace vandrilo {
namespace {

using namespace drawing_test;

class ShapesTest : public ::testing::Test {
protected:
    std::shared_ptr<TXLSPicture> AddPhoto(uint8_t seed = 0)
    {
        return Shapes.AddPicture(Dir.Write("p" + std::to_string(seed) + ".jpg", Jpeg(64, 64, 60, seed)));
    }

    const TMsoFbtOpt& OptOf(const std::shared_ptr<TXLSPicture>& shape) { return shape->_Shape()->Opt(); }

    TempDir Dir;
    TMSODrawingGroup Group;
    FakeSheet Sheet;
    std::unique_ptr<TMsoDrawing> Drawing = Sheet.MakeDrawing(Group);
    TXLSShapes& Shapes = Drawing->Pictures();
};

TEST_F(ShapesTest, AddPictureRefusesMissingAndUnsupportedFiles)
{
    const auto gif = Dir.Write("image.gif", {'G', 'I', 'F', '8', '9', 'a'});
    EXPECT_EQ(Shapes.AddPicture(gif.parent_path() / "missing.jpg"), nullptr);
    EXPECT_EQ(Shapes.AddPicture(gif), nullptr);
    EXPECT_EQ(Shapes.AddPicture(gif.parent_path()), nullptr); // a directory
    EXPECT_EQ(Shapes.Count(), 0);
    EXPECT_EQ(Drawing->Shapes().Count(), 0);
    EXPECT_EQ(Group.Pictures().Count(), 0);
}

TEST_F(ShapesTest, AddPictureTakesTheKindFromTheContent)
{
    const auto misnamed = Shapes.AddPicture(Dir.Write("photo.png", Jpeg(640, 480, 60)));
    ASSERT_NE(misnamed, nullptr);
    EXPECT_EQ(misnamed->Width(), 480.0);
    EXPECT_EQ(misnamed->Height(), 360.0);
    EXPECT_EQ(Group.Pictures().Item(0)->PictureType(), msoblipJPEG);

    // The same bytes in memory are the same stored picture.
    const Bytes jpeg = Jpeg(640, 480, 60);
    ASSERT_NE(Shapes.AddPicture(std::span<const uint8_t>(jpeg)), nullptr);
    EXPECT_EQ(Group.Pictures().Count(), 1);
    EXPECT_EQ(Shapes.Count(), 2);

    const Bytes truncated(jpeg.begin(), jpeg.begin() + 21);
    EXPECT_EQ(Shapes.AddPicture(Dir.Write("cut.jpg", truncated)), nullptr);
    EXPECT_EQ(Shapes.AddPicture(std::span<const uint8_t>(truncated)), nullptr);
    EXPECT_EQ(Shapes.Count(), 2);
}

TEST_F(ShapesTest, PicturesAreCountedAndIndexedFromOne)
{
    auto first = AddPhoto(1);
    auto second = AddPhoto(2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Shapes.Count(), 2);
    EXPECT_EQ(Shapes.Items(1), first);
    EXPECT_EQ(Shapes.GetShapeByIndex(2), second);
    EXPECT_EQ(Shapes.Items(0), nullptr);
    EXPECT_EQ(Shapes.Items(3), nullptr);
    EXPECT_EQ(first->_Shape().get(), Drawing->Shapes().Items(0));
    EXPECT_EQ(first->Width(), 48.0);
    first->SetWidth(96);
    EXPECT_EQ(Drawing->Shapes().Items(0)->Width(), 96.0);
}

TEST_F(ShapesTest, DeletingKeepsTheStoredPicture)
{
    auto first = AddPhoto(1);
    AddPhoto(1); // the same bytes again
    auto third = AddPhoto(3);
    ASSERT_NE(first, nullptr);
    first->Delete();
    EXPECT_EQ(Shapes.Count(), 2);
    EXPECT_EQ(Drawing->Shapes().Count(), 2);
    EXPECT_EQ(Shapes.Items(2), third);
    ASSERT_EQ(Group.Pictures().Count(), 2);
    EXPECT_EQ(Group.Pictures().Item(0)->RefCount(), 2u);

    // Removing a shape through the drawing drops its handle as well.
    Drawing->DeleteShape(third->_Shape().get());
    EXPECT_EQ(Shapes.Count(), 1);

    Shapes.Delete();
    EXPECT_EQ(Shapes.Count(), 0);
    EXPECT_EQ(Drawing->Shapes().Count(), 0);
    EXPECT_EQ(Group.Pictures().Count(), 2);
}

TEST_F(ShapesTest, BitmapPicturesTakeTheirTransparentColorFromAPixel)
{
    TBitmap bitmap(4, 4);
    bitmap.SetPixel(0, 0, {0xFF, 0xFF, 0xFF, 0xFF});
    bitmap.SetPixel(2, 3, {0x12, 0x34, 0x56, 0xFF});

    auto opaque = Shapes.AddPicture(bitmap, false);
    ASSERT_NE(opaque, nullptr);
    EXPECT_FALSE(opaque->TransparentColorDefined());

    auto white = Shapes.AddPicture(bitmap, true);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(OptOf(white).LongValue(0x0107), 0x00FFFFFFu);

    auto pixel = Shapes.AddPicture(bitmap, 2, 3);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->TransparentColor(), 0x00563412u);
    pixel->ClearTransparentColor();
    EXPECT_FALSE(pixel->TransparentColorDefined());

    EXPECT_EQ(Shapes.AddPicture(TBitmap(), true), nullptr);
    EXPECT_EQ(Shapes.Count(), 3);
}

TEST_F(ShapesTest, LineFormatProperties)
{
    auto picture = AddPhoto();
    ASSERT_NE(picture, nullptr);
    TXLSLineFormat line = picture->Line();

    EXPECT_EQ(line.Weight(), 0.75);
    line.SetWeight(2);
    EXPECT_EQ(OptOf(picture).LongValue(0x01CB), 25400u);
    for (double ignored : {2000.0, -1.0, 1584.01})
        line.SetWeight(ignored);
    EXPECT_EQ(line.Weight(), 2.0);
    line.SetWeight(1584);
    EXPECT_EQ(OptOf(picture).LongValue(0x01CB), 20116800u);

    EXPECT_FALSE(line.Visible());
    line.SetVisible(true);
    EXPECT_EQ(OptOf(picture).LongValue(0x01FF), 0x00080008u);
    EXPECT_TRUE(line.Visible());
    line.SetVisible(false);
    EXPECT_EQ(OptOf(picture).LongValue(0x01FF), 0x00080000u);

    EXPECT_EQ(line.Style(), 0u);
    line.SetStyle(3);
    EXPECT_EQ(OptOf(picture).LongValue(0x01CD), 3u);

    line.ForeColor().SetRGB(0x7F123456);
    EXPECT_EQ(OptOf(picture).LongValue(0x01C0), 0x00123456u);
    line.SetBackColor(line.ForeColor());
    EXPECT_EQ(OptOf(picture).LongValue(0x01C2), 0x00123456u);

    // A format is a view of the shape: another one sees the same settings.
    EXPECT_EQ(picture->Line().Style(), 3u);
    EXPECT_EQ(picture->Line().BackColor().RGB(), 0x00123456u);
}

TEST_F(ShapesTest, DashStyleFlatEndsUseTheEndCapProperty)
{
    auto picture = AddPhoto();
    ASSERT_NE(picture, nullptr);
    TXLSLineFormat line = picture->Line();
    const TMsoFbtOpt& opt = OptOf(picture);

    line.SetDashStyle(0xF002);
    EXPECT_EQ(opt.LongValue(0x01CE), 2u);
    EXPECT_TRUE(opt.isDefined(0x01D7));
    EXPECT_EQ(opt.LongValue(0x01D7), 0u);
    EXPECT_EQ(line.DashStyle(), 0xF002u);

    line.SetDashStyle(2);
    EXPECT_FALSE(opt.isDefined(0x01D7));
    EXPECT_EQ(line.DashStyle(), 2u);

    line.SetDashStyle(0xF002);
    line.SetDashStyle(5);
    EXPECT_FALSE(opt.isDefined(0x01D7));
    EXPECT_EQ(line.DashStyle(), 5u);
}

TEST_F(ShapesTest, FillFormatProperties)
{
    auto picture = AddPhoto();
    ASSERT_NE(picture, nullptr);
    TXLSFillFormat fill = picture->Fill();

    EXPECT_FALSE(fill.Visible());
    fill.SetVisible(true);
    EXPECT_EQ(OptOf(picture).LongValue(0x01BF), 0x00100010u);
    EXPECT_TRUE(fill.Visible());

    TMsoFbtOpt& opt = picture->_Shape()->Opt();
    for (uint16_t pid : {0x0186, 0x0187, 0x0188})
        opt.SetLongValue(pid, 1);
    opt.SetLongValue(0x0180, 3);
    fill.Solid();
    for (uint16_t pid : {0x0186, 0x0187, 0x0188})
        EXPECT_FALSE(opt.isDefined(pid)) << pid;
    EXPECT_TRUE(opt.isDefined(0x0180));
    EXPECT_EQ(opt.LongValue(0x0180), 0u);

    fill.BackColor().SetRGB(0x00010203);
    EXPECT_EQ(opt.LongValue(0x0183), 0x00010203u);
    EXPECT_EQ(fill.BackColor().SchemeColor(), -1);
}

TEST_F(ShapesTest, SchemeColorsArePaletteIndexesLookedUpInTheWorkbook)
{
    auto picture = AddPhoto();
    ASSERT_NE(picture, nullptr);
    TXLSColorFormat color = picture->Fill().ForeColor();
    const TMsoFbtOpt& opt = OptOf(picture);

    color.SetSchemeColor(10);
    EXPECT_EQ(opt.LongValue(0x0181), 0x08000011u);
    EXPECT_EQ(color.SchemeColor(), 10);
    EXPECT_EQ(color.RGB(), 0x00ABCDEFu + 10); // the fake workbook palette
    EXPECT_EQ(Sheet.ColorIndexes, std::vector<int32_t>{10});

    struct Case {
        int32_t set;
        uint32_t stored;
        int32_t read;
    };
    const Case cases[] = {
        {0, 0x08000000, -4142},     {-4142, 0x08000000, -4142}, {1, 0x08000008, 1},
        {56, 0x0800003F, 56},       {80, 0x08000050, 80},       {-4105, 0x08000041, -4105},
        {57, 0x08000041, -4105},    {-1, 0x08000041, -4105},    {64, 0x08000041, -4105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        color.SetSchemeColor(c.set); // 57, -1 and 64 are ignored
        EXPECT_EQ(opt.LongValue(0x0181), c.stored);
        EXPECT_EQ(color.SchemeColor(), c.read);
    }

    // Stored indexes outside the workbook's colours read back unchanged,
    // except the system colours.
    picture->_Shape()->Opt().SetLongValue(0x0181, 0x08000040);
    EXPECT_EQ(color.SchemeColor(), -4105);
    picture->_Shape()->Opt().SetLongValue(0x0181, 0x08000003);
    EXPECT_EQ(color.SchemeColor(), 3);
}

TEST_F(ShapesTest, VisibilityOfAPictureIsItsFramesVisibility)
{
    auto picture = AddPhoto();
    ASSERT_NE(picture, nullptr);
    picture->SetVisible(false);
    EXPECT_EQ(OptOf(picture).LongValue(0x03BF), 0x000A0002u);
    EXPECT_FALSE(picture->Visible());
}

// Every call on a handle or a format whose shape is gone; Delete does
// nothing then.
void ExpectGone(TXLSPicture& picture, const TXLSLineFormat& line, const TXLSFillFormat& fill,
                const TXLSColorFormat& color)
{
    EXPECT_FALSE(picture.Exists());
    EXPECT_THROW(picture.Width(), EXLSError);
    EXPECT_THROW(picture.SetHeight(10), EXLSError);
    EXPECT_THROW(picture.SetVisible(false), EXLSError);
    EXPECT_THROW(picture.SetTransparentColor(1), EXLSError);
    EXPECT_THROW(picture.Line().SetWeight(2), EXLSError);
    EXPECT_THROW(line.Weight(), EXLSError);
    EXPECT_THROW(fill.Visible(), EXLSError);
    EXPECT_THROW(color.RGB(), EXLSError);
    EXPECT_THROW(picture._Shape(), EXLSError);
    EXPECT_NO_THROW(picture.Delete());
}

TEST_F(ShapesTest, HandleOfADeletedShapeRaisesInsteadOfTouchingIt)
{
    auto picture = AddPhoto();
    ASSERT_NE(picture, nullptr);
    const TXLSLineFormat line = picture->Line();
    const TXLSFillFormat fill = picture->Fill();
    const TXLSColorFormat color = picture->Line().ForeColor();
    EXPECT_TRUE(picture->Exists());
    picture->Delete();
    EXPECT_EQ(Shapes.Count(), 0);
    ExpectGone(*picture, line, fill, color);
}

TEST_F(ShapesTest, HandlesOutliveTheirDrawing)
{
    auto picture = AddPhoto();
    auto byIndex = Shapes.Items(1);
    ASSERT_TRUE(picture && byIndex);
    const TXLSLineFormat line = byIndex->Line();
    const TXLSFillFormat fill = picture->Fill();
    const TXLSColorFormat color = fill.BackColor();
    Drawing.reset(); // as when the sheet goes
    ExpectGone(*picture, line, fill, color);
    EXPECT_FALSE(byIndex->Exists());
}

} // namespace
} // namespace vandrilo
