#include "reader/reader_fixture.h"
#include "reader/stream_builder.h"
#include "support/road_workbook.h"
#include "support/saved_workbook.h"

#include "biff/record_ids.h"
#include "model/column_info.h"
#include "model/row_info.h"
#include <vandrilo/page_setup.h>
#include <vandrilo/range_format.h>
#include <vandrilo/xls_error.h>

#include <algorithm>
#include <random>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::ExpectSameWorkbook;
using testing::ReadStream;
using testing::SaveInMemory;

// Saves, reads the stream back, compares the two object models, and saves
// the read workbook again: where the model holds everything the file says,
// the second stream is the first, byte for byte.
void ExpectRoundTrip(TXLSWorkbook& book, int32_t format, const std::string& what)
{
    SCOPED_TRACE(what + (format == 1 ? " (BIFF5)" : " (BIFF8)"));
    const auto saved = SaveInMemory(book, format);
    ASSERT_EQ(saved.result, 1);
    auto back = ReadStream(saved.stream);
    ASSERT_EQ(back.result, xlsOK);
    EXPECT_EQ(back.report.Biff, format == 1 ? 5 : 8);
    ExpectSameWorkbook(book, *back.book);
    const auto again = SaveInMemory(*back.book, format);
    ASSERT_EQ(again.result, 1);
    EXPECT_EQ(again.records.size(), saved.records.size());
    for (size_t k = 0; k < std::min(saved.records.size(), again.records.size()); ++k) {
        ASSERT_EQ(again.records[k].id, saved.records[k].id) << "record " << k;
        EXPECT_EQ(again.records[k].body, saved.records[k].body)
            << "record " << k << " id " << saved.records[k].id;
    }
    EXPECT_TRUE(again.stream == saved.stream);
}

TEST(WorkbookReader, RoadWorkbookRoundTrips)
{
    auto book = testing::RoadWorkbook();
    for (const int32_t format : {1, 2})
        ExpectRoundTrip(*book, format, "road workbook");
}

// A workbook of every kind of value and format the writer makes, drawn
// from a seed: numbers written as RK and as NUMBER, texts (long ones cross
// SST continuations; non-Latin ones), Booleans, errors, dates, formatted
// blanks, fonts, number formats, alignments, borders, fills, merged areas,
// row heights, column widths, hidden lines, several sheets.
std::shared_ptr<TXLSWorkbook> RandomWorkbook(uint32_t seed, bool biff5)
{
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    auto book = std::make_shared<TXLSWorkbook>();
    book->SetCustomColor(12, 0x00336699);
    // BIFF5 keeps texts of up to 255 characters in the code page (1252).
    const std::u16string wide[] = {u"plain",
                                   u"two\nlines",
                                   u"\u65E5\u672C\u8A9E",
                                   u"'quote kept",
                                   u"=not formula",
                                   u"\u0141\u00F3d\u017A",
                                   std::u16string(9000, u'x') + u"end"};
    const std::u16string narrow[] = {u"plain",
                                     u"two\nlines",
                                     u"caf\u00E9",
                                     u"'quote kept",
                                     u"=not formula",
                                     u"\u00C5ngstr\u00F6m",
                                     std::u16string(255, u'y')};
    const auto& texts = biff5 ? narrow : wide;
    const int sheets = 1 + pick(3);
    for (int s = 0; s < sheets; ++s) {
        IXLSWorksheet* sheet = book->WorkSheets().Add();
        sheet->SetName(u"Data " + UIntToWide(static_cast<uint32_t>(s + 1)));
        // Each cell is given its value and format once: a number given a
        // date format (or a date a number format) afterwards reads back as
        // what the file then says it is.
        std::vector<int> places(120 * 20);
        for (size_t k = 0; k < places.size(); ++k)
            places[k] = static_cast<int>(k);
        std::shuffle(places.begin(), places.end(), random);
        for (int k = 0; k < 150; ++k) {
            const int row = places[static_cast<size_t>(k)] / 20;
            const int col = places[static_cast<size_t>(k)] % 20;
            auto cell = sheet->RCRange(row + 1, col + 1, row + 1, col + 1);
            const int kind = pick(8);
            switch (kind) {
            case 0:
                cell->SetValue(pick(100000) - 50000);
                break;
            case 1:
                cell->SetValue(pick(1000000) / 7.0);
                break;
            case 2:
                cell->SetValue(std::u16string_view(texts[pick(7)]));
                break;
            case 3:
                cell->SetValue(pick(2) == 0);
                break;
            case 4:
                cell->SetValue(Variant::Error(xlErrDiv0));
                break;
            case 5:
                cell->SetValue(Variant::Date(30000 + pick(20000) + pick(96) / 96.0));
                break;
            case 6:
                cell->SetValue(1e300 * (pick(3) + 1));
                break;
            default:
                break; // a blank that keeps its format below
            }
            switch (pick(9)) {
            case 0:
                cell->Font()->SetBold(Variant::Boolean(true));
                break;
            case 1:
                cell->Font()->SetSize(Variant::Integer(8 + pick(20)));
                break;
            case 2:
                cell->Font()->SetColorIndex(Variant::Integer(1 + pick(56)));
                break;
            case 3:
                // A date under a number format reads back as the number the
                // file holds: the file has no date type of its own.
                if (kind != 5)
                    cell->SetNumberFormat(u"0.000");
                break;
            case 4:
                cell->SetHorizontalAlignment(Variant::Integer(xlHAlignCenter));
                break;
            case 5:
                cell->Borders()->SetLineStyle(Variant::Integer(xlContinuous));
                break;
            case 6:
                cell->Interior()->SetColorIndex(Variant::Integer(1 + pick(56)));
                break;
            case 7:
                cell->SetWrapText(Variant::Boolean(true));
                break;
            default:
                break;
            }
        }
        for (int k = 0; k < 4; ++k) {
            const int row = 130 + 3 * k, col = pick(10);
            auto area = sheet->RCRange(row + 1, col + 1, row + 2, col + 1 + pick(3));
            area->SetValue(u"merged");
            area->Merge();
        }
        sheet->RCRange(5, 1, 5, 1)->SetRowHeight(Variant::Double(20.25));
        sheet->RCRange(1, 3, 1, 3)->SetColumnWidth(Variant::Double(17.5));
        sheet->RCRange(7, 1, 7, 1)->EntireRow()->SetHidden(Variant::Boolean(true));
        sheet->RCRange(1, 9, 1, 9)->EntireColumn()->SetHidden(Variant::Boolean(true));
        if (pick(2) == 0)
            sheet->RCRange(200, 1, 200, 1)->EntireRow()->Font()->SetItalic(Variant::Boolean(true));
    }
    return book;
}

TEST(WorkbookReader, SeededRandomWorkbooksRoundTrip)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        for (const int32_t format : {1, 2})
            ExpectRoundTrip(*RandomWorkbook(seed, format == 1), format,
                            "seed " + std::to_string(seed));
    }
}

TEST(WorkbookReader, SheetSettingsRoundTrip)
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* first = book->WorkSheets().Add();
    IXLSWorksheet* second = book->WorkSheets().Add();
    IXLSWorksheet* third = book->WorkSheets().Add();
    first->RCRange(1, 1, 1, 1)->SetValue(1);
    ASSERT_EQ(first->FreezePanes(2, 1, -1, -1), 1);
    first->SetZoom(Variant::Integer(150));
    first->SetDisplayGridLines(false);
    first->SetDisplayZeros(false);
    first->RCRange(4, 2, 6, 3)->Select();
    TXLSPageSetup& setup = *first->PageSetup();
    setup.SetOrientation(2);
    setup.SetPaperSize(9);
    setup.SetLeftMargin(0.3);
    setup.SetFooterMargin(0.2);
    setup.SetCenterHeader(u"Title && more");
    setup.SetRightFooter(u"&P of &N");
    setup.SetCenterHorizontally(true);
    setup.SetPrintGridlines(false);
    setup.SetPrintArea(u"B2:D9");
    setup.SetPrintTitleRows(u"$1:$2");
    setup.SetZoom(Variant::Integer(80));
    ASSERT_EQ(first->HPageBreaks().Add(10), 1);
    ASSERT_EQ(first->VPageBreaks().Add(3), 1);
    first->Protect(u"secret");
    second->SetVisible(Variant::Integer(1));
    ASSERT_EQ(second->ThawPanes(-1, -1, 10.0, 30.0), 1);
    second->SetStandardWidth(12.0);
    second->SetStandardHeight(15.0);
    second->PageSetup()->SetFitToPagesWide(Variant::Integer(1));
    second->Outline().SetSummaryRow(0);
    third->SetScrollRow(40);
    third->SetDisplayRightToLeft(true);
    third->Activate();
    book->SetDate1904(true);
    book->Protect(u"book");
    third->RCRange(3, 3, 3, 3)->SetValue(Variant::Date(40000.5));

    for (const int32_t format : {1, 2}) {
        ExpectRoundTrip(*book, format, "settings");
        auto back = ReadStream(SaveInMemory(*book, format).stream);
        IXLSWorksheet& a = *back.book->WorkSheets().Get(1);
        EXPECT_TRUE(a._Frozen());
        EXPECT_EQ(a.Zoom(), Variant::Integer(150));
        EXPECT_EQ(a.Selection()->FirstRow(), 3);
        EXPECT_EQ(a.Selection()->LastCol(), 2);
        EXPECT_EQ(WideToUtf8(a.PageSetup()->PrintArea()), "B2:D9");
        EXPECT_EQ(WideToUtf8(a.PageSetup()->CenterHeader()), "Title && more");
        EXPECT_TRUE(a.isProtected());
        EXPECT_TRUE(back.book->isProtected());
        EXPECT_TRUE(back.book->Date1904());
        EXPECT_EQ(back.book->WorkSheets().Get(3)->RCRange(3, 3, 3, 3)->Value(),
                  Variant::Date(40000.5));
    }
}

// Records the model does not hold are counted by id; those it holds are
// not.
TEST(WorkbookReader, SkippedRecordsAreCounted)
{
    auto book = testing::RoadWorkbook();
    book->WorkSheets().Get(1)->RCRange(40, 1, 40, 2)->SetValue(2.5);
    book->WorkSheets().Get(1)->RCRange(41, 1, 41, 1)->SetValue(u"text");
    book->WorkSheets().Add();
    const auto saved = SaveInMemory(*book);
    auto back = ReadStream(saved.stream);
    ASSERT_EQ(back.result, xlsOK);
    for (const uint16_t id : {rt::Index, rt::DBCell, rt::Dimensions, rt::Country, rt::Guts,
                              rt::CalcMode, rt::ExtSST}) {
        EXPECT_GT(saved.CountOf(id), 0u) << id;
        EXPECT_EQ(back.report.SkippedCount(id), saved.CountOf(id)) << id;
    }
    for (const uint16_t id : {rt::Number, rt::Row, rt::Window2, rt::XF, rt::Font, rt::SST,
                              rt::MsoDrawingGroup, rt::MsoDrawing, rt::Obj})
        EXPECT_EQ(back.report.SkippedCount(id), 0u) << id;
    EXPECT_EQ(back.report.Repairs, 0u);
}

} // namespace
} // namespace vandrilo
