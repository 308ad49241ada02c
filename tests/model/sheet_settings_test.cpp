#include <vandrilo/page_setup.h>
#include <vandrilo/sheet_options.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vandrilo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

class SheetSettingsTest : public ::testing::Test {
protected:
    std::shared_ptr<TXLSWorkbook> book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    TXLSPageSetup& setup = *sheet->PageSetup();
};

TEST_F(SheetSettingsTest, FreezePanesRefusesPositionsOffTheSheetAndNothingFrozen)
{
    struct Case {
        int32_t row, col, colLeft, rowTop;
    };
    for (const Case& c :
         {Case{0, 256, -1, -1}, Case{65536, 0, -1, -1}, Case{-1, 1, -1, -1}, Case{0, 0, -1, -1},
          Case{1, 1, 256, -1}, Case{1, 1, -2, -1}, Case{1, 1, 1, 65536}, Case{1, 1, 1, -2}}) {
        EXPECT_EQ(sheet->FreezePanes(c.row, c.col, c.colLeft, c.rowTop), -1)
            << c.row << " " << c.col << " " << c.colLeft << " " << c.rowTop;
    }
    EXPECT_EQ(sheet->_Panes(), nullptr) << "refused values leave no panes";

    ASSERT_EQ(sheet->FreezePanes(1, 2, -1, -1), 1);
    EXPECT_EQ(sheet->_Panes()->Y(), 1.0f);
    EXPECT_EQ(sheet->_Panes()->X(), 2.0f);
    EXPECT_EQ(sheet->_Panes()->RowTop(), -1) << "-1 stays the default, not row 65536";
    EXPECT_EQ(sheet->FreezePanes(0, 300, 1, 1), -1);
    EXPECT_EQ(sheet->_Panes()->X(), 2.0f) << "a refused call keeps the panes as they were";
    EXPECT_EQ(sheet->FreezePanes(65535, 255, 255, 65535), 1);
}

TEST_F(SheetSettingsTest, ThawPanesRefusesSplitsTheFileCannotHold)
{
    struct Case {
        double x, y;
        int32_t rowTop, colLeft;
    };
    for (const Case& c : {Case{0, 0, -1, -1}, Case{-1, 10, -1, -1}, Case{NAN, 10, -1, -1},
                          Case{kInf, 0, -1, -1}, Case{573, 0, -1, -1}, Case{0, 3265, -1, -1},
                          Case{2, 10, 65536, -1}, Case{2, 10, -1, 256}}) {
        EXPECT_EQ(sheet->ThawPanes(c.rowTop, c.colLeft, c.x, c.y), -1)
            << c.x << " " << c.y << " " << c.rowTop << " " << c.colLeft;
    }
    EXPECT_EQ(sheet->_Panes(), nullptr);
    EXPECT_EQ(sheet->ThawPanes(-1, -1, 572, 3264), 1);
    EXPECT_EQ(sheet->ThawPanes(3, 2, 0, 10), 1);
    EXPECT_EQ(sheet->_Panes()->RowTop(), 3);
}

TEST_F(SheetSettingsTest, PasswordsInUtf8AndUtf16AreTheSamePassword)
{
    sheet->Protect("p\xC3\xA4ss"); // "päss" in UTF-8
    EXPECT_TRUE(sheet->isProtected());
    EXPECT_FALSE(sheet->UnProtect("pass"));
    EXPECT_TRUE(sheet->UnProtect(u"p\u00E4ss"));
    EXPECT_FALSE(sheet->isProtected());

    book->Protect(u"p\u00E4ss");
    EXPECT_FALSE(book->UnProtect("p\xC3\xA4s"));
    EXPECT_TRUE(book->UnProtect("p\xC3\xA4ss"));
    EXPECT_FALSE(book->isProtected());
}

TEST_F(SheetSettingsTest, PageBreaksStayOnTheSheetAndStopAt1026)
{
    TXLSHPageBreaks& rows = sheet->HPageBreaks();
    TXLSVPageBreaks& columns = sheet->VPageBreaks();
    EXPECT_EQ(rows.Add(0), 0) << "no break before the first row";
    EXPECT_EQ(rows.Add(65536), 0);
    EXPECT_EQ(rows.Add(-1), 0);
    EXPECT_EQ(columns.Add(256), 0);
    EXPECT_EQ(columns.Add(255), 1);
    EXPECT_EQ(rows.Add(65535), 1);
    for (int32_t row = 1; row < TXLSPageBreaks::kMaxBreaks; ++row)
        ASSERT_EQ(rows.Add(row), row + 1);
    EXPECT_EQ(rows.Count(), 1026);
    EXPECT_EQ(rows.Add(5000), 0) << "the 1,027th break is refused";
    EXPECT_EQ(rows.Add(7), 8) << "a break already listed still answers its index";
    EXPECT_EQ(rows.Count(), 1026);
    rows.Delete(1);
    EXPECT_EQ(rows.Add(5000), 1026);
}

TEST_F(SheetSettingsTest, PageSetupIgnoresValuesTheFileCannotHold)
{
    setup.SetPaperSize(9);
    for (const int32_t bad : {0, -1, 257, 70000})
        setup.SetPaperSize(bad);
    EXPECT_EQ(setup.PaperSize(), 9);
    setup.SetPaperSize(256);
    EXPECT_EQ(setup.PaperSize(), 256);

    setup.SetZoom(Variant::Integer(80));
    for (const int64_t bad : {9, 401, 65616, -65456})
        setup.SetZoom(Variant::Integer(bad));
    EXPECT_EQ(setup.Zoom(), Variant::Integer(80)) << "65616 is 80 in 16 bits";

    setup.SetFitToPagesWide(Variant::Integer(2));
    for (const int64_t bad : {-1, 32768, 65538})
        setup.SetFitToPagesWide(Variant::Integer(bad));
    EXPECT_EQ(setup.FitToPagesWide(), Variant::Integer(2));

    setup.SetLeftMargin(0.5);
    for (const double bad : {-0.1, kInf, -kInf, double(NAN)})
        setup.SetLeftMargin(bad);
    EXPECT_EQ(setup.LeftMargin(), 0.5);
    setup.SetTopMargin(0);
    EXPECT_EQ(setup.TopMargin(), 0.0);
}

TEST_F(SheetSettingsTest, HeaderAndFooterPartsStayWithin255CharactersTogether)
{
    setup.SetLeftHeader(std::u16string(100, u'a'));   // "&L" + 100
    setup.SetCenterHeader(std::u16string(100, u'b')); // "&C" + 100
    setup.SetRightHeader(std::u16string(50, u'c'));   // would make 256
    EXPECT_EQ(setup.RightHeader(), u"");
    setup.SetRightHeader(std::u16string(49, u'c')); // exactly 255
    EXPECT_EQ(setup.RightHeader().size(), 49u);
    setup.SetCenterHeader(u""); // an empty part frees its code as well
    setup.SetRightHeader(std::u16string(151, u'd'));
    EXPECT_EQ(setup.RightHeader().size(), 151u);
    setup.SetCenterFooter(std::u16string(254, u'f'));
    EXPECT_EQ(setup.CenterFooter(), u"") << "254 characters and a code make 256";
    setup.SetCenterFooter(std::u16string(253, u'f'));
    EXPECT_EQ(setup.CenterFooter().size(), 253u);
}

TEST_F(SheetSettingsTest, OutlineSummaryPositionsTakeOnly0And1)
{
    TXLSOutline& outline = sheet->Outline();
    outline.SetSummaryRow(0);
    outline.SetSummaryRow(256); // 0 in 8 bits
    outline.SetSummaryColumn(257);
    EXPECT_EQ(outline.SummaryRow(), 0);
    EXPECT_EQ(outline.SummaryColumn(), 1);
}

} // namespace
} // namespace vandrilo
