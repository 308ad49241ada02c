/*
 * Checks the workbook's drawing group record byte for byte. Drawings of fake sheets add pictures
 * to a shared group, which stores a repeated picture once and counts its references; PrepareSave
 * readies the group and drawings, and GroupRecords returns what is written as record ids and
 * bodies. The expected bytes are put together by hand, so the lengths are sums that can be
 * recomputed. The tests also cover continuation records, repeated saves, clearing and streams that
 * fill up.
 */
#include "drawing/drawing_group.h"
#include "drawing/md4.h"
#include "drawing/picture_frame.h"
#include "drawing/sheet_drawing_fixture.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using namespace drawing_test;

constexpr uint16_t kMsoDrawingGroup = 0x00EB;
constexpr uint16_t kContinue = 0x003C;

Bytes SplitMenuColors()
{
    // An 8-byte header and four 4-byte colors make the 24 bytes that end the container.
    Bytes out;
    PutMsoHeader(out, 0, 4, 0xF11E, 16);
    for (uint32_t color : {0x0800000Du, 0x0800000Cu, 0x08000017u, 0x100000F7u})
        PutLe(out, color, 4);
    return out;
}

// The BSE record of a JPEG of these bytes stored once, with its BLIP.
Bytes JpegBlipStoreEntry(const Bytes& file, uint32_t refCount)
{
    // The entry has 36 bytes of fields and a picture record of 25 + n: an 8-byte header, the
    // 16-byte digest, a tag byte and the file. That gives 61 + n, or 69 + n with the entry's own
    // header.
    const auto n = uint32_t(file.size());
    const TMD4Hash::TDigest digest = TMD4Hash::Digest(file);
    Bytes out;
    PutMsoHeader(out, 2, 5, 0xF007, 61 + n);
    out.push_back(5);
    out.push_back(5);
    out.insert(out.end(), digest.begin(), digest.end());
    PutLe(out, 0x00FF, 2);
    PutLe(out, 25 + n, 4);
    PutLe(out, refCount, 4);
    PutLe(out, 0, 4);
    out.insert(out.end(), {0, 0, 0x88, 0x02});
    PutMsoHeader(out, 0, 0x46A, 0xF01D, 17 + n);
    out.insert(out.end(), digest.begin(), digest.end());
    out.push_back(0);
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

TEST(DrawingGroup, WorkbookWithoutPicturesWritesFortyByteRecord)
{
    TMSODrawingGroup group;
    group.PrepareStore();
    // The container header takes 8 bytes, the empty OPT 8 and the colors 24. The length in the
    // header leaves out its own 8, hence 32 below.
    EXPECT_EQ(group.Size(), 40u);

    Bytes expected;
    PutMsoHeader(expected, 15, 0, 0xF000, 32);
    PutMsoHeader(expected, 3, 0, 0xF00B, 0); // empty OPT, no Dgg, no store
    const Bytes split = SplitMenuColors();
    expected.insert(expected.end(), split.begin(), split.end());

    const auto records = GroupRecords(group);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, kMsoDrawingGroup);
    EXPECT_EQ(records[0].body, expected);
}

TEST(DrawingGroup, OneSheetWithOneJpegWritesDggStoreOptAndColors)
{
    TempDir dir;
    const Bytes file = Jpeg(640, 480, 300);
    const auto n = uint32_t(file.size());
    TMSODrawingGroup group;
    FakeSheet sheet;
    auto drawing = sheet.MakeDrawing(group);
    ASSERT_NE(drawing->AddPicture(dir.Write("photo.jpg", file)), nullptr);
    PrepareSave(group, {drawing.get()});

    Bytes expected;
    // 141 + n is 32 for the Dgg, 77 + n for the store, 8 for the OPT and 24 for the colors,
    // headers included. For this file of 300 bytes that is 441, in a body of 449.
    PutMsoHeader(expected, 15, 0, 0xF000, 141 + n);
    PutMsoHeader(expected, 0, 0, 0xF006, 24);
    for (uint32_t value : {1026u, 2u, 2u, 1u, 1u, 2u}) // spidMax, cidcl, cspSaved, cdgSaved, (1, 2)
        PutLe(expected, value, 4);
    PutMsoHeader(expected, 15, 1, 0xF001, 69 + n);
    const Bytes entry = JpegBlipStoreEntry(file, 1);
    expected.insert(expected.end(), entry.begin(), entry.end());
    PutMsoHeader(expected, 3, 0, 0xF00B, 0);
    const Bytes split = SplitMenuColors();
    expected.insert(expected.end(), split.begin(), split.end());

    EXPECT_EQ(group.Size(), 149 + n);
    const auto records = GroupRecords(group);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, kMsoDrawingGroup);
    EXPECT_EQ(records[0].body, expected);
}

// The logical record is cut at every 8224 body bytes, whatever Office
// Drawing record lies there, and never ends in an empty CONTINUE.
TEST(DrawingGroup, LongRecordContinuesInContinueRecords)
{
    struct Case {
        size_t pictureSize;
        std::vector<size_t> bodies;
    };
    // 149 bytes surround the picture, so a picture of 8224 - 149 bytes fills one record exactly
    // and one byte more needs a CONTINUE with a 1-byte body. The picture of 9000 makes 9149, cut
    // into 8224 and 925.
    const Case cases[] = {
        {9000, {8224, 925}},
        {8224 - 149, {8224}},
        {8224 - 148, {8224, 1}},
        {2 * 8224 - 149, {8224, 8224}},
        {2 * 8224 - 148, {8224, 8224, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictureSize);
        TempDir dir;
        const Bytes file = Jpeg(10, 10, c.pictureSize);
        TMSODrawingGroup group;
        FakeSheet sheet;
        auto drawing = sheet.MakeDrawing(group);
        drawing->AddPicture(dir.Write("big.jpg", file));
        PrepareSave(group, {drawing.get()});

        const auto records = GroupRecords(group);
        ASSERT_EQ(records.size(), c.bodies.size());
        Bytes logical;
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].id, i == 0 ? kMsoDrawingGroup : kContinue);
            EXPECT_EQ(records[i].body.size(), c.bodies[i]);
            logical.insert(logical.end(), records[i].body.begin(), records[i].body.end());
        }
        ASSERT_EQ(logical.size(), 149 + file.size());
        // The length covers the joined bodies less the container's own header, not just the part
        // in the first record.
        EXPECT_EQ(LeN(logical, 4, 4), 141 + file.size()); // DggContainer length
        // The empty OPT and the colors follow the picture, 8 + 24 bytes.
        const Bytes stored(logical.end() - long(file.size()) - 32, logical.end() - 32);
        EXPECT_EQ(stored, file); // the picture bytes arrive whole across the cuts
        const Bytes split = SplitMenuColors();
        EXPECT_TRUE(std::equal(split.begin(), split.end(), logical.end() - 24));
    }
}

TEST(DrawingGroup, SamePictureOnTwoSheetsIsStoredOnceWithTwoReferences)
{
    TempDir dir;
    const Bytes file = Jpeg(64, 48, 120);
    const auto path = dir.Write("shared.jpg", file);
    TMSODrawingGroup group;
    FakeSheet sheet1, sheet2;
    auto drawing1 = sheet1.MakeDrawing(group, 1);
    auto drawing2 = sheet2.MakeDrawing(group, 2);
    TMSOShapePictureFrame* frame1 = drawing1->AddPicture(path);
    TMSOShapePictureFrame* frame2 = drawing2->AddPicture(path);
    ASSERT_TRUE(frame1 && frame2);
    EXPECT_EQ(frame1->PictureId(), 1u);
    EXPECT_EQ(frame2->PictureId(), 1u);
    PrepareSave(group, {drawing1.get(), drawing2.get()});
    EXPECT_EQ(drawing1->DrawingID(), 1);
    EXPECT_EQ(drawing2->DrawingID(), 2);

    const auto records = GroupRecords(group);
    ASSERT_EQ(records.size(), 1u);
    // The container header lies at 0, the Dgg header at 8, its data from 16 to 48, the store
    // header at 48 and the first entry at 56.
    const Bytes& body = records[0].body;
    ASSERT_EQ(LeN(body, 10, 2), 0xF006u);
    ASSERT_EQ(LeN(body, 12, 4), 32u); // four counters and two clusters
    Bytes dgg(body.begin() + 16, body.begin() + 48);
    // 2050 is 2 * 1024 + 2, as 1026 is 1024 + 2 for a single drawing. Then come the clusters plus
    // one, two shapes for each of the two drawings, the number of drawings, and a pair for each
    // cluster.
    Bytes expectedDgg;
    for (uint32_t value : {2050u, 3u, 4u, 2u, 1u, 2u, 2u, 2u})
        PutLe(expectedDgg, value, 4);
    EXPECT_EQ(dgg, expectedDgg);
    // The BStoreContainer holds one entry, whose cRef is 2.
    EXPECT_EQ(LeN(body, 48, 2), 0x001Fu);
    // The header word just checked is 1 * 16 + 15: one entry, version 15. The length is that of a
    // single entry, 189 for this file of 120 bytes.
    EXPECT_EQ(LeN(body, 52, 4), 69 + file.size());
    const Bytes entry = JpegBlipStoreEntry(file, 2);
    EXPECT_TRUE(std::equal(entry.begin(), entry.end(), body.begin() + 56));
}

TEST(DrawingGroup, EverySaveRebuildsTheDgg)
{
    TempDir dir;
    TMSODrawingGroup group;
    FakeSheet sheet;
    auto drawing = sheet.MakeDrawing(group);
    drawing->AddPicture(dir.Write("a.jpg", Jpeg(8, 8, 40)));
    PrepareSave(group, {drawing.get()});
    const auto first = GroupRecords(group);
    // Nothing has changed since the first save, so counters carried over from it would show as
    // different bytes.
    PrepareSave(group, {drawing.get()});
    const auto second = GroupRecords(group);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].body, second[0].body);
    EXPECT_EQ(LeN(second[0].body, 16, 4), 1026u); // spidMax, not counting up
}

TEST(DrawingGroup, ClearDiscardsPicturesAndRestartsNumbering)
{
    TempDir dir;
    TMSODrawingGroup group;
    FakeSheet sheet;
    auto drawing = sheet.MakeDrawing(group);
    drawing->AddPicture(dir.Write("a.jpg", Jpeg(8, 8, 40, 1)));
    // Only the group is cleared; the drawing goes on adding pictures to it.
    group.Clear();
    EXPECT_EQ(group.Pictures().Count(), 0);
    TMSOShapePictureFrame* frame = drawing->AddPicture(dir.Write("b.jpg", Jpeg(8, 8, 40, 2)));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->PictureId(), 1u);
}

// Takes the first capacity bytes, then refuses every write and counts
// the writes it refused.
class TFullStream : public TStorageStream {
public:
    explicit TFullStream(uint32_t capacity) : FCapacity(capacity) {}

    uint32_t Write(const void*, uint32_t count) override
    {
        // The position never passes the capacity, so the unsigned subtraction cannot wrap. A write
        // that crosses the limit is taken in part and still counts as refused.
        const uint32_t taken = std::min(count, FCapacity - FPosition);
        FPosition += taken;
        FRefused += taken < count;
        return taken;
    }
    uint64_t Position() const override { return FPosition; }
    int Refused() const { return FRefused; }

private:
    uint32_t FCapacity;
    uint32_t FPosition = 0;
    int FRefused = 0;
};

TEST(DrawingGroup, WriteReportsFailuresAndStopsWriting)
{
    TempDir dir;
    TMSODrawingGroup group;
    FakeSheet sheet;
    auto drawing = sheet.MakeDrawing(group);
    drawing->AddPicture(dir.Write("big.jpg", Jpeg(8, 8, 20000)));
    PrepareSave(group, {drawing.get()});

    // The stream fills up in the first record, at the second record's
    // header and inside the picture's bytes of the third record.
    for (const uint32_t capacity : {100u, 8228u, 2 * 8228u + 500}) {
        // A full record is 4 header bytes and 8224 of body, and this body of 20149 needs three
        // records. A capacity of 8228 therefore lets exactly the first one through.
        SCOPED_TRACE(capacity);
        TFullStream stream(capacity);
        EXPECT_EQ(group.Write(stream, 8224), -1);
        EXPECT_EQ(stream.Position(), capacity);
        EXPECT_EQ(stream.Refused(), 1); // nothing more is written after the short write
    }

    // This stream has room for everything, so the failure comes from the record size of 0, before
    // a byte is written.
    TFullStream stream(100000);
    EXPECT_EQ(group.Write(stream, 0), -1);
    EXPECT_EQ(stream.Position(), 0u);
}

} // namespace
} // namespace vandrilo
