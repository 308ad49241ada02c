// Reading drawings back: pictures and comments of a saved workbook, saved
// again byte for byte; the Office Drawing parsers on damaged bytes.
#include "drawing/mso_picture.h"
#include "drawing/picture_frame.h"
#include "drawing/sheet_drawing.h"
#include "drawing/sheet_drawing_fixture.h"
#include "imaging/metafile_builder.h"
#include "reader/drawing_reader.h"
#include "reader/reader_fixture.h"
#include "support/saved_workbook.h"
#include <vandrilo/comments.h>
#include <vandrilo/shapes.h>

#include <gtest/gtest.h>
#include <zlib.h>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::SaveInMemory;

// The drawing records of a saved workbook: MSODRAWINGGROUP, then every
// sheet's MSODRAWING, OBJ, TXO, CONTINUE and NOTE records.
std::vector<testing::BiffRecord> DrawingRecords(const testing::SavedWorkbook& saved)
{
    std::vector<testing::BiffRecord> out;
    for (const auto& r : saved.records)
        if (r.id == 0x00EB || r.id == 0x00EC || r.id == 0x005D || r.id == 0x01B6 ||
            r.id == 0x003C || r.id == 0x001C)
            out.push_back(r);
    return out;
}

std::shared_ptr<TXLSWorkbook> BookWithDrawings()
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* first = book->WorkSheets().Add();
    IXLSWorksheet* second = book->WorkSheets().Add();
    first->Cells()->Item(3, 2)->Select();
    EXPECT_NE(first->Shapes().AddPicture(drawing_test::Jpeg(640, 480, 600)), nullptr);
    auto a = first->Range("A1", "A1")->AddComment(u"First\nline \u00e9\u4e2d");
    a->SetAuthor(u"Ann");
    auto b = first->Range("E9", "E9")->AddComment(std::u16string(9000, u'z'));
    b->SetVisible(true);
    first->Shapes().Items(1)->SetVisible(false);
    second->Cells()->Item(1, 1)->Select();
    EXPECT_NE(second->Shapes().AddPicture(drawing_test::Jpeg(64, 48, 100, 7)), nullptr);
    EXPECT_NE(second->Range("B2", "B2")->AddComment(u"Second"), nullptr);
    return book;
}

TEST(DrawingReader, PicturesAndCommentsSurviveReadingAndSavingAgain)
{
    auto book = BookWithDrawings();
    const auto saved = SaveInMemory(*book);
    ASSERT_EQ(saved.result, 1);
    const auto back = testing::ReadStream(saved.stream);
    ASSERT_EQ(back.result, xlsOK);
    EXPECT_EQ(back.report.ShapesNotTaken, 0u);
    EXPECT_EQ(back.report.Repairs, 0u);

    IXLSWorksheet& first = *back.book->WorkSheets().Get(1);
    ASSERT_EQ(first.Comments().Count(), 2);
    const auto a = first.Range("A1", "A1")->Comment();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Text(), u"First\nline \u00e9\u4e2d");
    EXPECT_EQ(a->Author(), u"Ann");
    EXPECT_FALSE(a->Visible());
    const auto b = first.Range("E9", "E9")->Comment();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Text(), std::u16string(9000, u'z'));
    EXPECT_TRUE(b->Visible());
    ASSERT_EQ(first.Shapes().Count(), 1);
    EXPECT_FALSE(first.Shapes().Items(1)->Visible());
    EXPECT_EQ(back.book->_DrawingGroup().Pictures().Count(), 2);
    EXPECT_EQ(back.book->WorkSheets().Get(2)->Comments().Item(1)->Text(), u"Second");

    // Saved again, every drawing record is the same: pictures, anchors,
    // properties, comments and ids.
    const auto again = SaveInMemory(*back.book);
    ASSERT_EQ(again.result, 1);
    const auto before = DrawingRecords(saved), after = DrawingRecords(again);
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(after[k].id, before[k].id) << k;
        EXPECT_EQ(after[k].body, before[k].body) << k;
    }
}

TEST(DrawingReader, DamagedDrawingBytesGiveWhatLiesInsideTheirContainers)
{
    auto book = BookWithDrawings();
    const auto saved = SaveInMemory(*book);
    Bytes group, drawing;
    bool firstSheet = true;
    for (const auto& r : saved.records) {
        if (r.id == 0x00EB)
            group.insert(group.end(), r.body.begin(), r.body.end());
        if (r.id == 0x00EC && firstSheet)
            drawing.insert(drawing.end(), r.body.begin(), r.body.end());
        if (r.id == 0x000A && !drawing.empty())
            firstSheet = false;
    }
    ASSERT_EQ(ParseDrawingGroup(group).size(), 2u);
    ASSERT_EQ(ParseSheetDrawing(drawing).size(), 3u);
    EXPECT_EQ(ParseSheetDrawing(drawing)[0].ShapeType, msosptPictureFrame);

    // Every cut of the bytes, and a container claiming more than is left,
    // parse without reading past the bytes (the sanitizer build watches).
    for (size_t cut = 0; cut < drawing.size(); cut += 7) {
        const auto shapes = ParseSheetDrawing(std::span(drawing).first(cut));
        EXPECT_LE(shapes.size(), 3u);
    }
    for (size_t cut = 0; cut < group.size(); cut += 13)
        EXPECT_LE(ParseDrawingGroup(std::span(group).first(cut)).size(), 2u);
    Bytes lying = drawing;
    lying[4] = 0xFF, lying[5] = 0xFF, lying[6] = 0xFF, lying[7] = 0x7F;
    EXPECT_TRUE(ParseSheetDrawing(lying).empty());
    // A BSE whose picture is not one the store takes leaves its index 0.
    TMSOPictureList store;
    TReadReport report;
    std::vector<TReadBlip> blips(2);
    const uint8_t text[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
    blips[1].Kind = msoblipPNG;
    blips[1].Data = text;
    EXPECT_EQ(LoadPictures(blips, store, report), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(report.Repairs, 1u);
}

// Bitmaps without their file header and deflated metafiles, as the store's
// BLIP records keep them, become pictures the store can write again.
TEST(DrawingReader, DibAndCompressedMetafileBlipsAreStoredAsPng)
{
    using namespace metafile_test;
    const Bytes dib = Dib({{Rgb(255, 0, 0), Rgb(0, 255, 0)}, {Rgb(0, 0, 255), Rgb(9, 9, 9)}});
    const Bytes wmf = TWmfBuilder()
                          .Brush(Rgb(0, 0, 255))
                          .Select(0)
                          .Rectangle(0, 0, 50, 30)
                          .Build(0, 0, 50, 30, 0);
    Bytes deflated(compressBound(uLong(wmf.size())));
    uLongf length = uLongf(deflated.size());
    ASSERT_EQ(compress(deflated.data(), &length, wmf.data(), uLong(wmf.size())), Z_OK);
    deflated.resize(length);

    std::vector<TReadBlip> blips(3);
    blips[0].Kind = msoblipDIB;
    blips[0].Data = dib;
    blips[1].Kind = msoblipWMF;
    blips[1].Data = deflated;
    blips[1].Compressed = true;
    blips[1].MetafileSize = uint32_t(wmf.size());
    blips[1].Right = 1440, blips[1].Bottom = 720; // one inch by half an inch
    blips[1].WidthEmu = 914400, blips[1].HeightEmu = 457200;
    blips[2] = blips[1];
    blips[2].MetafileSize = uint32_t(wmf.size() / 2); // lies: inflating fails
    TMSOPictureList store;
    TReadReport report;
    EXPECT_EQ(LoadPictures(blips, store, report), (std::vector<uint32_t>{1, 2, 0}));
    EXPECT_EQ(report.Repairs, 1u);
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.Item(0)->PictureType(), msoblipPNG);
    EXPECT_EQ(store.Item(1)->PictureType(), msoblipPNG);
    EXPECT_DOUBLE_EQ(store.Item(1)->Width(), 72);
    EXPECT_DOUBLE_EQ(store.Item(1)->Height(), 36);
}

TEST(DrawingReader, TxoTextFollowsEachContinueRecordsOwnCharacterWidth)
{
    // TXO of 5 characters, then "ab" one byte each, "cde" two bytes each,
    // then the runs.
    Bytes body(18, 0);
    body[10] = 5;
    body[12] = 16;
    const uint32_t first = 18;
    for (int b : {0, int('a'), int('b')})
        body.push_back(uint8_t(b));
    const uint32_t second = static_cast<uint32_t>(body.size());
    for (int b : {1, int('c'), 0, int('d'), 0, 0x16, 0x04})
        body.push_back(uint8_t(b));
    const uint32_t runs = static_cast<uint32_t>(body.size());
    body.resize(body.size() + 16, 0);
    const uint32_t splits[] = {first, second, runs};
    EXPECT_EQ(ReadTxoText(body, splits), u"abcd\u0416");
    // A count past the text stops where the CONTINUE records do, and a
    // record too short for its fields gives no text at all.
    body[10] = 200;
    EXPECT_EQ(ReadTxoText(std::span(body).first(runs), std::span(splits).first(2)), u"abcd\u0416");
    EXPECT_EQ(ReadTxoText(std::span(body).first(8), {}), u"");
}

} // namespace
} // namespace vandrilo
