// Pictures placed through a real sheet: anchors from the sheet's own column
// widths and row heights, and the one-click command end to end.
#include <vandrilo/picture_workbook.h>
#include <vandrilo/shapes.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>
#include "drawing/sheet_drawing_fixture.h"
#include "model/column_info.h"
#include "support/saved_workbook.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vandrilo {
namespace {

using drawing_test::Jpeg;
using drawing_test::TempDir;

struct Anchor {
    uint16_t col1, dx1, row1, dy1, col2, dx2, row2, dy2;
    bool operator==(const Anchor&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Anchor& a)
{
    return out << "(" << a.col1 << "," << a.dx1 << "," << a.row1 << "," << a.dy1 << ")-(" << a.col2
               << "," << a.dx2 << "," << a.row2 << "," << a.dy2 << ")";
}

// The client anchors (0xF010) of the MSODRAWING records, in order.
std::vector<Anchor> Anchors(const testing::SavedWorkbook& saved)
{
    std::vector<Anchor> anchors;
    for (const auto& r : saved.records) {
        if (r.id != 0x00EC) continue;
        for (size_t k = 0; k + 8 + 18 <= r.body.size(); ++k) {
            if (testing::Le16(r.body, k + 2) != 0xF010 || testing::Le32(r.body, k + 4) != 18) continue;
            const auto w = [&](int i) { return testing::Le16(r.body, k + 10 + 2 * i); };
            anchors.push_back({w(0), w(1), w(2), w(3), w(4), w(5), w(6), w(7)});
        }
    }
    return anchors;
}

// A BIFF8 workbook the command saved to a file, split into its records.
testing::SavedWorkbook ReadSaved(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    testing::SavedWorkbook saved;
    saved.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    saved.stream = *testing::ReadCompoundStream(saved.file, u"Workbook");
    saved.records = testing::SplitBiff(saved.stream);
    return saved;
}

TEST(Pictures, AnchorsFollowTheSheetGeometry)
{
    TempDir dir;
    const auto large = dir.Write("large.jpg", Jpeg(640, 480, 600));
    // A JPEG whose frame header gives no height: stored, not measured.
    const auto unmeasurable = dir.Write("odd.png", Jpeg(8, 0, 30));
    const auto misnamed = dir.Write("large.png", Jpeg(640, 480, 600));
    struct Case {
        std::filesystem::path picture;
        bool hideColumnC;
        Anchor anchor;
    };
    const Case cases[] = {
        {large, false, {1, 0, 1, 0, 11, 125, 29, 60}},
        {misnamed, false, {1, 0, 1, 0, 11, 125, 29, 60}}, // a JPEG at its own size
        {unmeasurable, false, {1, 0, 1, 0, 3, 111, 8, 215}}, // 100 x 100 points
        {unmeasurable, true, {1, 0, 1, 0, 4, 111, 8, 215}},  // C hidden: ends in E
    };
    for (const auto& c : cases) {
        auto book = std::make_shared<TXLSWorkbook>();
        IXLSWorksheet* sheet = book->WorkSheets().Add();
        if (c.hideColumnC) sheet->_ColumnInfo().SetHidden(2, true);
        sheet->Cells()->Item(2, 2)->Select();
        ASSERT_NE(sheet->Shapes().AddPicture(c.picture), nullptr);
        const auto saved = testing::SaveInMemory(*book);
        ASSERT_EQ(saved.result, 1);
        EXPECT_EQ(Anchors(saved), std::vector<Anchor>{c.anchor}) << c.picture;
    }
}

TEST(Pictures, OneClickCommandWritesTheRoadWorkbook)
{
    TempDir dir;
    const auto picture = dir.Write("picture.jpg", Jpeg(640, 480, 2000));
    TPictureWorkbookOptions options;
    options.Picture = picture;
    options.Output = dir.Write("Vandrilo.xls", {}); // replaced
    const auto result = CreatePictureWorkbook(options);
    EXPECT_EQ(result.SaveResult, 1);
    EXPECT_TRUE(result.PicturePlaced);

    const testing::SavedWorkbook saved = ReadSaved(options.Output);
    // Globals: MSODRAWINGGROUP is 149 + N bytes long.
    EXPECT_EQ(saved.Find(0x00EB)->body.size(), 149u + 2000u);
    const auto* drawing = saved.Find(0x00EC);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->body.size(), 158u);
    EXPECT_EQ(saved.Find(0x001D)->body, testing::Body({3, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1}));
    EXPECT_EQ(Anchors(saved), std::vector<Anchor>({{1, 0, 1, 0, 11, 125, 29, 60}}));
}

// A JPEG with a scan of scanBytes entropy-coded bytes, like a camera's, so
// that a cut through the scan loses the end-of-image marker.
std::vector<uint8_t> ScannedJpeg(uint16_t width, uint16_t height, size_t scanBytes)
{
    std::vector<uint8_t> jpeg = Jpeg(width, height, 23);
    jpeg.resize(jpeg.size() - 2); // the builder's end of image comes last here
    jpeg.insert(jpeg.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
    for (size_t i = 0; i < scanBytes; ++i)
        jpeg.push_back(uint8_t(i % 0xFF));
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t length)
{
    bytes.resize(length);
    return bytes;
}

// Files whose name, size or content lies: stored as what they are, or
// refused; never a picture no reader can show, never an anchor from a
// misread header.
TEST(Pictures, OneClickCommandTakesPicturesByTheirContent)
{
    TempDir dir;
    const auto jpeg = ScannedJpeg(640, 480, 1000);
    const std::vector<uint8_t> pngStart = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0};
    const struct {
        const char* name;
        std::vector<uint8_t> content;
        bool placed;
    } cases[] = {
        {"photo.png", jpeg, true},
        {"photo.xyz", jpeg, true},
        {"photo.jpg", Cut(jpeg, 200), false},
        {"nine bytes.png", pngStart, false},
        {"anim.png", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, false},
        {"icon.jpg", {0, 0, 1, 0, 1, 0, 16, 16}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPictureWorkbookOptions options;
        options.Picture = dir.Write(c.name, c.content);
        options.Output = dir.Path() / "out.xls";
        const auto result = CreatePictureWorkbook(options);
        EXPECT_EQ(result.SaveResult, 1);
        EXPECT_EQ(result.PicturePlaced, c.placed);

        const testing::SavedWorkbook saved = ReadSaved(options.Output);
        const std::vector<Anchor> expected =
            c.placed ? std::vector<Anchor>{{1, 0, 1, 0, 11, 125, 29, 60}} : std::vector<Anchor>{};
        EXPECT_EQ(Anchors(saved), expected);
    }
}

TEST(Pictures, OneClickCommandPlacesAPictureFromMemory)
{
    TempDir dir;
    TPictureWorkbookOptions options;
    options.Picture = dir.Path() / "missing.jpg"; // not looked at
    options.PictureData = ScannedJpeg(640, 480, 100);
    options.Output = dir.Path() / "out.xls";
    auto result = CreatePictureWorkbook(options);
    EXPECT_EQ(result.SaveResult, 1);
    EXPECT_TRUE(result.PicturePlaced);

    options.PictureData = Cut(options.PictureData, 60);
    result = CreatePictureWorkbook(options);
    EXPECT_EQ(result.SaveResult, 1);
    EXPECT_FALSE(result.PicturePlaced);
}

// A handle kept after its sheet or workbook is gone raises instead of
// touching freed memory.
TEST(Pictures, HandlesOutliveTheirSheetAndWorkbook)
{
    TempDir dir;
    const auto photo = dir.Write("photo.jpg", Jpeg(64, 64, 60));
    auto book = std::make_shared<TXLSWorkbook>();
    book->WorkSheets().Add();
    IXLSWorksheet* second = book->WorkSheets().Add();
    auto onDeletedSheet = second->Shapes().AddPicture(photo);
    auto onFirstSheet = book->WorkSheets().Get(1)->Shapes().AddPicture(photo);
    ASSERT_TRUE(onDeletedSheet && onFirstSheet);
    TXLSLineFormat line = onDeletedSheet->Line();
    TXLSColorFormat color = onFirstSheet->Fill().ForeColor();

    book->WorkSheets().Delete(second->Index());
    EXPECT_FALSE(onDeletedSheet->Exists());
    EXPECT_THROW(onDeletedSheet->SetWidth(10), EXLSError);
    EXPECT_THROW(line.SetVisible(true), EXLSError);
    EXPECT_NO_THROW(onDeletedSheet->Delete());
    EXPECT_TRUE(onFirstSheet->Exists());
    onFirstSheet->SetWidth(20);
    color.SetRGB(0x123456);

    book.reset();
    EXPECT_FALSE(onFirstSheet->Exists());
    EXPECT_THROW(onFirstSheet->Width(), EXLSError);
    EXPECT_THROW(color.RGB(), EXLSError);
}

// A size that is not a number never stretches the anchor to the sheet's
// last cell.
TEST(Pictures, SizeThatIsNotANumberEndsWhereThePictureStarts)
{
    TempDir dir;
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->Cells()->Item(2, 2)->Select();
    auto picture = sheet->Shapes().AddPicture(dir.Write("photo.jpg", Jpeg(640, 480, 60)));
    ASSERT_NE(picture, nullptr);
    picture->SetWidth(std::nan(""));
    picture->SetHeight(std::nan(""));
    const auto saved = testing::SaveInMemory(*book);
    ASSERT_EQ(saved.result, 1);
    EXPECT_EQ(Anchors(saved), std::vector<Anchor>({{1, 0, 1, 0, 1, 0, 1, 0}}));
}

TEST(Pictures, OneClickCommandWithoutAPicture)
{
    TempDir dir;
    TPictureWorkbookOptions options;
    options.Picture = dir.Write("not-a-picture.ico", {0, 0, 1, 0});
    options.Output = dir.Write("Vandrilo.xls", {});
    auto result = CreatePictureWorkbook(options);
    EXPECT_EQ(result.SaveResult, 1);
    EXPECT_FALSE(result.PicturePlaced);

    options.Picture = "/nonexistent/Image1.jpg";
    result = CreatePictureWorkbook(options);
    EXPECT_EQ(result.SaveResult, 1);
    EXPECT_FALSE(result.PicturePlaced);

    // A pipe named like a picture neither blocks nor becomes a picture.
    const auto pipe = dir.Write("pipe.jpg", {}).replace_filename("fifo.jpg");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto book = std::make_shared<TXLSWorkbook>();
    EXPECT_EQ(book->WorkSheets().Add()->Shapes().AddPicture(pipe), nullptr);
    options.Picture = pipe;
    EXPECT_THROW(CreatePictureWorkbook(options), EXLSError);
    options.Picture = "/nonexistent/Image1.jpg";

    options.SheetName = u"bad:name";
    EXPECT_THROW(CreatePictureWorkbook(options), EXLSError);
    options.SheetName = u"Sheet with image";
    options.Row = 0;
    EXPECT_THROW(CreatePictureWorkbook(options), EXLSError);
}

} // namespace
} // namespace vandrilo
