// Cell comments through a real sheet: the records a save writes for them
// (drawing, OBJ, TXO with its CONTINUE records, NOTE) and the handles the
// ranges and the sheet give out.
#include "drawing/sheet_drawing_fixture.h"
#include "support/saved_workbook.h"
#include <vandrilo/comments.h>
#include <vandrilo/range.h>
#include <vandrilo/shapes.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using testing::Body;
using testing::Bytes;
using testing::Le16;
using testing::Le32;

constexpr uint16_t kMsoDrawing = 0x00EC, kObj = 0x005D, kTxo = 0x01B6, kContinue = 0x003C,
                   kNote = 0x001C;

// The records of the first sheet from its first MSODRAWING on.
std::vector<testing::BiffRecord> DrawingRecords(const testing::SavedWorkbook& saved)
{
    std::vector<testing::BiffRecord> out;
    bool in = false;
    for (const auto& r : saved.records) {
        in = in || r.id == kMsoDrawing;
        if (in && r.id == 0x000A)
            break;
        if (in)
            out.push_back(r);
    }
    return out;
}

// The bodies of a TXO record's text CONTINUE records joined into the text.
std::u16string TxoText(const std::vector<testing::BiffRecord>& records, size_t txo)
{
    const uint16_t count = Le16(records.at(txo).body, 10);
    std::u16string text;
    for (size_t k = txo + 1; text.size() < count; ++k) {
        const Bytes& body = records.at(k).body;
        EXPECT_EQ(records[k].id, kContinue);
        const bool wide = body.at(0) == 1;
        for (size_t at = 1; at < body.size(); at += wide ? 2 : 1)
            text += wide ? char16_t(Le16(body, at)) : char16_t(body[at]);
    }
    return text;
}

class CommentsTest : public ::testing::Test {
protected:
    std::shared_ptr<TXLSWorkbook> Book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* Sheet = Book->WorkSheets().Add();
};

TEST_F(CommentsTest, CommentWritesShapeObjTxoAndNoteAfterThePictures)
{
    Sheet->Cells()->Item(1, 1)->Select();
    ASSERT_NE(Sheet->Shapes().AddPicture(drawing_test::Jpeg(64, 48, 100)), nullptr);
    auto note = Sheet->Range("C3", "C3")->AddComment("Hi\r\nthere");
    ASSERT_NE(note, nullptr);
    note->SetAuthor("Ann");
    note->SetVisible(true);
    ASSERT_NE(Sheet->Range("A1", "A1")->AddComment(u"x"), nullptr);

    const auto saved = testing::SaveInMemory(*Book);
    ASSERT_EQ(saved.result, 1);
    const auto records = DrawingRecords(saved);
    std::vector<uint16_t> ids;
    for (const auto& r : records)
        ids.push_back(r.id);
    const std::vector<uint16_t> comment = {kMsoDrawing, kObj,      kMsoDrawing,
                                           kTxo,        kContinue, kContinue};
    std::vector<uint16_t> expected = {kMsoDrawing, kObj};
    for (int k = 0; k < 2; ++k)
        expected.insert(expected.end(), comment.begin(), comment.end());
    expected.insert(expected.end(), {kNote, kNote});
    ASSERT_EQ(std::vector<uint16_t>(ids.begin(), ids.begin() + long(expected.size())), expected);

    // The drawing's MSODRAWING bodies make one DgContainer of the length it
    // declares; the SpContainer of a comment counts the ClientTextbox.
    size_t drawingBytes = 0;
    for (const auto& r : records)
        drawingBytes += r.id == kMsoDrawing ? r.body.size() : 0;
    EXPECT_EQ(Le32(records[0].body, 4) + 8, drawingBytes);
    const Bytes& shape = records[2].body;
    EXPECT_EQ(Le16(shape, 0), 0x000F);
    EXPECT_EQ(Le16(shape, 2), 0xF004);
    EXPECT_EQ(Le32(shape, 4), shape.size()); // its ClientTextbox comes later
    EXPECT_EQ(Le16(shape, 8), 0x0CA2);       // Sp: version 2, text box 202
    EXPECT_EQ(records[4].body, Body({0, 0, 0x0D, 0xF0, 0, 0, 0, 0}));
    // Dg: four shapes with the group, the last shape id 1027.
    EXPECT_EQ(Le32(records[0].body, 16), 4u);
    EXPECT_EQ(Le32(records[0].body, 20), 1027u);

    // OBJ: FtCmo of a note with object id 2, an empty FtNts, FtEnd.
    Bytes obj = Body({0x15, 0, 0x12, 0, 0x19, 0, 2, 0, 0x11, 0x40});
    obj.resize(22);
    for (int b : {0x0D, 0, 0x16, 0})
        obj.push_back(uint8_t(b));
    obj.resize(obj.size() + 22 + 4);
    EXPECT_EQ(records[3].body, obj);

    // TXO: left/top, locked; 8 characters (the CR LF became a LF), 16 bytes
    // of runs; then the text and the runs.
    EXPECT_EQ(records[5].body, Body({0x12, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 16, 0, 0, 0, 0, 0}));
    EXPECT_EQ(TxoText(records, 5), u"Hi\nthere");
    EXPECT_EQ(records[7].body, Body({0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0}));

    // NOTE: row, column, shown, object id, author, one unused byte.
    EXPECT_EQ(records[14].body, Body({2, 0, 2, 0, 2, 0, 2, 0, 3, 0, 0, 'A', 'n', 'n', 0}));
    EXPECT_EQ(records[15].body, Body({0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}));

    // The workbook's Dgg counts every shape: 3 shapes and a group.
    const auto* group = saved.Find(0x00EB);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Le32(group->body, 8 + 8), 1028u); // spidMax
    EXPECT_EQ(Le32(group->body, 8 + 16), 4u);   // cspSaved
}

TEST_F(CommentsTest, LongAndWideTextsContinueWithinTheRecordLimit)
{
    struct Case {
        std::u16string text;
        std::vector<size_t> continueSizes; // the text's CONTINUE bodies
    };
    const Case cases[] = {
        {std::u16string(8223, u'a'), {8224}},
        {std::u16string(9000, u'b'), {8224, 778}},
        {std::u16string(5000, u'\u00e9'), {5001}},       // still one byte each
        {std::u16string(5000, u'\u0416'), {8223, 1779}}, // 4111 + 889 two-byte characters
    };
    for (const auto& c : cases) {
        auto book = std::make_shared<TXLSWorkbook>();
        IXLSWorksheet* sheet = book->WorkSheets().Add();
        ASSERT_NE(sheet->Range("B2", "B2")->AddComment(c.text), nullptr);
        const auto saved = testing::SaveInMemory(*book);
        ASSERT_EQ(saved.result, 1);
        const auto records = DrawingRecords(saved);
        ASSERT_EQ(records.at(3).id, kTxo);
        std::vector<size_t> sizes;
        for (size_t k = 4; records.at(k).id == kContinue; ++k)
            sizes.push_back(records[k].body.size());
        sizes.pop_back(); // the runs
        EXPECT_EQ(sizes, c.continueSizes) << c.text.size();
        EXPECT_EQ(TxoText(records, 3), c.text);
    }
}

TEST_F(CommentsTest, RangesAndTheCollectionHandOutWatchingHandles)
{
    auto first = Sheet->Range("B2", "C3")->AddComment("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::make_pair(first->Row(), first->Column()), std::make_pair(2, 2));
    EXPECT_EQ(Sheet->Range("B2", "B2")->AddComment("again"), nullptr);
    EXPECT_EQ(Sheet->Range("B2", "B2")->Comment()->TextUtf8(), "first");
    EXPECT_FALSE(first->Visible());
    EXPECT_EQ(first->Width(), 108);

    auto second = Sheet->Range("D4", "D4")->AddComment(u"\u00fcber \U0001F600");
    second->SetAuthor(u"Jos\u00e9");
    EXPECT_EQ(second->AuthorUtf8(), "Jos\xc3\xa9");
    EXPECT_EQ(second->TextUtf8(), "\xc3\xbc"
                                  "ber \xf0\x9f\x98\x80");
    second->Shape()->SetHeight(80);
    EXPECT_EQ(second->Height(), 80);
    EXPECT_EQ(Sheet->Comments().Count(), 2);
    EXPECT_EQ(Sheet->Comments().Item(2)->Text(), second->Text());
    EXPECT_EQ(Sheet->Comments().Item(3), nullptr);
    EXPECT_EQ(Sheet->Range("A1", "A1")->Comment(), nullptr);

    // Cut texts keep surrogate pairs whole.
    first->SetText(std::u16string(32766, u'x') + u"\U0001F600");
    EXPECT_EQ(first->Text().size(), 32766u);

    Sheet->Range("A1", "C3")->ClearComments();
    EXPECT_FALSE(first->Exists());
    EXPECT_THROW(first->Text(), EXLSError);
    EXPECT_NO_THROW(first->Delete());
    EXPECT_EQ(Sheet->Comments().Count(), 1);
    second->Delete();
    EXPECT_EQ(Sheet->Comments().Count(), 0);
    // A sheet without shapes writes no drawing at all.
    const auto saved = testing::SaveInMemory(*Book);
    EXPECT_EQ(saved.CountOf(kMsoDrawing) + saved.CountOf(kNote), 0u);
}

TEST_F(CommentsTest, Biff5NotesCarryTheTextInChunks)
{
    auto note = Sheet->Range("B3", "B3")->AddComment(std::string(3000, 'q') + "\xc3\xa9");
    ASSERT_NE(note, nullptr);
    const auto saved = testing::SaveInMemory(*Book, 1);
    ASSERT_EQ(saved.result, 1);
    EXPECT_EQ(saved.CountOf(kMsoDrawing) + saved.CountOf(kTxo), 0u);
    const auto* head = saved.Find(kNote);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->body.size(), 6u + 2048u);
    EXPECT_EQ(Bytes(head->body.begin(), head->body.begin() + 6), Body({2, 0, 1, 0, 0xB9, 0x0B}));
    const auto* tail = saved.Find(kNote, size_t(head - saved.records.data()) + 1);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(Bytes(tail->body.begin(), tail->body.begin() + 6),
              Body({0xFF, 0xFF, 0, 0, 0xB9, 0x03}));
    EXPECT_EQ(tail->body.back(), 0xE9); // in code page 1252
}

} // namespace
} // namespace vandrilo
