/*
 * Follows a picture shape from its creation to the records it writes. The frame takes its object
 * number from the drawing it is built on; InitAnchor then gives it a cell and its default
 * properties. Later setters add or change entries in the property table, and Size follows them.
 * CompleteAnchor finds the end corner from the width and height by asking a geometry callback.
 */
#include "drawing/picture_frame.h"
#include "drawing/sheet_drawing_fixture.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using namespace drawing_test;

class PictureFrameTest : public ::testing::Test {
protected:
    TMSODrawingGroup Group;
    FakeSheet Sheet;
    // Must come after Group and Sheet, which are needed to make it; members are also destroyed in
    // reverse order, so it goes first.
    std::unique_ptr<TMsoDrawing> Drawing = Sheet.MakeDrawing(Group);
};

TEST_F(PictureFrameTest, NewFrameIsAPictureObjectAnchoredAtItsCell)
{
    TMSOShapePictureFrame first(*Drawing);
    TMSOShapePictureFrame frame(*Drawing);
    EXPECT_EQ(first.ObjectID(), 1);
    EXPECT_EQ(frame.ObjectID(), 2);
    EXPECT_EQ(frame.Sp().ShapeType(), 75);
    EXPECT_EQ(frame.Sp().Ver(), 2);
    EXPECT_EQ(frame.Sp().Persistent(), 0x00000A00u);

    // Sets the flags beforehand to show that InitAnchor puts them back to 0.
    frame.ClientAnchor().SetOption(7);
    frame.InitAnchor(4, 3);
    EXPECT_EQ(frame.ObjectType(), 8);
    const TMsoFbtClientAnchor& a = frame.ClientAnchor();
    EXPECT_EQ(std::make_tuple(a.Option(), a.Row1(), a.Row1Offs(), a.Col1(), a.Col1Offs()),
              std::make_tuple(0, 4, 0, 3, 0));
    // A provisional end corner in the same cell, at offset 10, which stands until CompleteAnchor
    // computes a real one.
    EXPECT_EQ(std::make_tuple(a.Row2(), a.Row2Offs(), a.Col2(), a.Col2Offs()),
              std::make_tuple(4, 10, 3, 10));
    EXPECT_EQ(frame.Opt().LongValue(0x03BF), 0x00080000u);
    EXPECT_TRUE(frame.Visible());

    frame.SetPictureId(3);
    EXPECT_EQ(frame.PictureId(), 3u);
    EXPECT_EQ(frame.Opt().Item(0x0104)->Option(), 0x4104);
    EXPECT_EQ(frame.Size(), 78u);
}

TEST_F(PictureFrameTest, VisibilityTogglesHiddenBitsOfGroupBooleans)
{
    TMSOShapePictureFrame frame(*Drawing);
    frame.InitAnchor(1, 1);
    frame.SetVisible(false);
    // Hiding sets two bits on top of the default: 0x00080000 | 0x00020000 | 0x00000002 =
    // 0x000A0002. Showing clears both again.
    EXPECT_EQ(frame.Opt().LongValue(0x03BF), 0x000A0002u);
    EXPECT_FALSE(frame.Visible());
    frame.SetVisible(true);
    EXPECT_EQ(frame.Opt().LongValue(0x03BF), 0x00080000u);
    EXPECT_TRUE(frame.Visible());

    TMSOShapePictureFrame bare(*Drawing); // no group booleans yet
    EXPECT_TRUE(bare.Visible());
    // Creates the property when it is absent, and with the same default bit that InitAnchor would
    // have set.
    bare.SetVisible(false);
    EXPECT_EQ(bare.Opt().LongValue(0x03BF), 0x000A0002u);
}

TEST_F(PictureFrameTest, TransparentColorIsWrittenBetweenPictureAndVisibility)
{
    TMSOShapePictureFrame frame(*Drawing);
    frame.InitAnchor(0, 0);
    frame.SetPictureId(1);
    EXPECT_FALSE(frame.TransparentColorDefined());
    frame.SetTransparentColor(0x00FFFFFF);
    EXPECT_TRUE(frame.TransparentColorDefined());
    // A property without extra data takes 6 bytes, so a third one raises 78 to 84.
    EXPECT_EQ(frame.Size(), 84u);

    TXLSBlobList list;
    TMsoDrawingWriter writer(list, 8224);
    EXPECT_EQ(frame.Store(writer), 1);
    const auto records = SplitBiff(list);
    // Has to be fatal, since the lines below index both records.
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[0].id, 0x00EC);
    ASSERT_EQ(records[0].body.size(), 84u);
    const Bytes& body = records[0].body;
    // The property table starts at 24, after an 8-byte header and the 16-byte shape record. Its
    // entries begin 8 bytes later, 6 apart, so their ids lie at 32, 38 and 44.
    EXPECT_EQ(LeN(body, 24, 2), 0x0033u); // OPT: version 3, three properties
    EXPECT_EQ(LeN(body, 32, 2), 0x4104u);
    EXPECT_EQ(LeN(body, 38, 2), 0x0107u);
    EXPECT_EQ(LeN(body, 40, 4), 0x00FFFFFFu);
    EXPECT_EQ(LeN(body, 44, 2), 0x03BFu);
    EXPECT_EQ(records[1].id, 0x005D);
    EXPECT_EQ(records[1].body.size(), 38u);

    frame.ClearTransparentColor();
    EXPECT_FALSE(frame.TransparentColorDefined());
    EXPECT_EQ(frame.Size(), 78u);
}

TEST_F(PictureFrameTest, AnchorEndFollowsTheSizeButTheStartNeverMoves)
{
    TMSOShapePictureFrame frame(*Drawing);
    frame.InitAnchor(1, 1);
    frame.ClientAnchor().SetRow1Offs(128);
    frame.SetWidth(47.42);
    frame.SetHeight(6.375);

    frame.CompleteAnchor(nullptr);
    EXPECT_EQ(frame.ClientAnchor().Col2Offs(), 10); // nothing to ask: unchanged

    // Lets each result depend on its own input, so swapped arguments would show: row 1 + 100 + 128
    // = 229, column 1 + 20 + 0 = 21. The offsets are cut to whole numbers, 6.375 * 10 to 63 and
    // 47.42 * 10 to 474. Height comes before width.
    const TGetShapeRect2 geometry = [](uint16_t row1, uint16_t row1Offs, uint16_t col1,
                                       uint16_t col1Offs, double height, double width,
                                       uint16_t& row2, uint16_t& row2Offs, uint16_t& col2,
                                       uint16_t& col2Offs) {
        row2 = uint16_t(row1 + 100 + row1Offs);
        row2Offs = uint16_t(height * 10);
        col2 = uint16_t(col1 + 20 + col1Offs);
        col2Offs = uint16_t(width * 10);
    };
    frame.CompleteAnchor(geometry);
    const TMsoFbtClientAnchor& a = frame.ClientAnchor();
    EXPECT_EQ(std::make_tuple(a.Row1(), a.Row1Offs(), a.Col1(), a.Col1Offs()),
              std::make_tuple(1, 128, 1, 0));
    EXPECT_EQ(std::make_tuple(a.Row2(), a.Row2Offs(), a.Col2(), a.Col2Offs()),
              std::make_tuple(229, 63, 21, 474));

    frame.SetWidth(10);
    frame.CompleteAnchor(geometry);
    // The reference still shows the frame's own anchor, now with 10 * 10 = 100 from the new width.
    EXPECT_EQ(a.Col2Offs(), 100);
    EXPECT_EQ(std::make_tuple(a.Row1(), a.Col1()), std::make_tuple(1, 1));
}

} // namespace
} // namespace vandrilo
