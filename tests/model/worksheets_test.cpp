#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace vandrilo {
namespace {

class WorkSheetsTest : public ::testing::Test {
protected:
    std::shared_ptr<IXLSWorkBook> book = std::make_shared<TXLSWorkbook>();
    IXLSWorkSheets& sheets = book->WorkSheets();
};

TEST_F(WorkSheetsTest, FirstSheetIsNamedSelectedAndActive)
{
    EXPECT_EQ(sheets.Count(), 0);
    EXPECT_EQ(book->ActiveSheet(), nullptr);
    IXLSWorksheet* sheet = sheets.Add();
    EXPECT_EQ(sheet->Name(), u"Sheet1");
    EXPECT_EQ(sheet->SheetID(), 1);
    EXPECT_EQ(sheet->Index(), 1);
    EXPECT_TRUE(sheet->Selected());
    EXPECT_EQ(book->ActiveSheet(), sheet);

    IXLSWorksheet* second = sheets.Add();
    EXPECT_FALSE(second->Selected());
    EXPECT_EQ(book->ActiveSheet(), sheet);
}

TEST_F(WorkSheetsTest, NamesAndIdsAreNotReused)
{
    sheets.Add();
    sheets.Add();
    sheets.Delete(1);
    IXLSWorksheet* third = sheets.Add();
    EXPECT_EQ(third->Name(), u"Sheet3"); // Sheet2 is taken
    EXPECT_EQ(third->SheetID(), 3);
    EXPECT_EQ(sheets.Get(1)->Name(), u"Sheet2");
    EXPECT_EQ(sheets.GetIndexByID(3), 2);
    EXPECT_EQ(sheets.GetIndexByID(1), -1);
    EXPECT_EQ(sheets.GetNameByID(1), u"");
    EXPECT_EQ(sheets.GetIDByName(u"Sheet3"), 3);
    EXPECT_EQ(sheets.GetIDByName(u"sheet3"), -1);
}

TEST_F(WorkSheetsTest, RenamingFollowsTheNameRules)
{
    IXLSWorksheet* sheet = sheets.Add();
    sheets.Add();
    struct Case {
        std::u16string name;
        bool accepted;
    };
    const Case cases[] = {
        {std::u16string(31, u'x'), true},
        {std::u16string(32, u'y'), false},
        {u"A:B", false},
        {u"[x]", false},
        {u"a*b", false},
        {u"a?b", false},
        {u"a/b", false},
        {u"a\\b", false},
        {u"Sheet2", false},
        {u"sheet2", false},
        {u"SHEET2", false},
        {u"", false},
        {u"'quoted", false},
        {u"quoted'", false},
        {u"O'Brien", true},
        {u"tab\there", false},
        {std::u16string(1, u'\0'), false},
        {u"line\x1F", false},
        {u"\u00C4rger", true},
        {u"Sheet with image", true},
    };
    for (const auto& c : cases) {
        const std::u16string before = sheet->Name();
        sheet->SetName(c.name);
        EXPECT_EQ(sheet->Name(), c.accepted ? c.name : before);
    }
    sheet->SetName(sheet->Name()); // its own name is fine
    EXPECT_EQ(sheet->Name(), u"Sheet with image");
}

TEST_F(WorkSheetsTest, SheetNamesDifferingOnlyInCaseAreRefused)
{
    IXLSWorksheet* first = sheets.Add();
    IXLSWorksheet* second = sheets.Add();
    first->SetName(u"\u00C4rger \u0394\u0416\u0150");
    for (const char16_t* name :
         {u"\u00E4rger \u03B4\u0436\u0151", u"\u00C4RGER \u0394\u0416\u0150"}) {
        second->SetName(name);
        EXPECT_EQ(second->Name(), u"Sheet2");
    }
    second->SetName(u"\u00E4rger \u03B4\u0436\u0152"); // another letter
    EXPECT_EQ(second->Name(), u"\u00E4rger \u03B4\u0436\u0152");
    EXPECT_FALSE(sheets.CheckSheetName(0, "\xC3\xA4RGER \xCE\x94\xD0\x96\xC5\x90"));
    first->SetName(u"\u00E4RGER \u0394\u0416\u0150");
    EXPECT_EQ(first->Name(), u"\u00E4RGER \u0394\u0416\u0150") << "a sheet may change its own case";
}

TEST_F(WorkSheetsTest, ExtremeItemArgumentsAndOffsetsLeavingTheSheetRaise)
{
    IXLSWorksheet* sheet = sheets.Add();
    const auto c3 = sheet->Range(u"C3", u"D4");
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    for (const auto& [row, col] :
         {std::pair{kMax, 1}, {1, kMax}, {kMin, 1}, {1, kMin}, {65535, 1}}) {
        EXPECT_THROW(c3->Item(row, col), EXLSError) << row << ", " << col;
    }
    for (const auto& [rows, cols] :
         {std::pair{kMax, 0}, {kMin, 0}, {0, kMax}, {0, kMin}, {-3, 0}, {0, 253}, {65533, 0}}) {
        EXPECT_THROW(c3->GetOffsetRange(rows, cols), EXLSError) << rows << ", " << cols;
    }
    const auto moved = c3->GetOffsetRange(-2, 252);
    EXPECT_EQ(moved->Row(), 1);
    EXPECT_EQ(moved->LastRow(), 1);
    EXPECT_EQ(moved->LastCol(), 255);
    const auto other = c3->GetOffsetRange(1, 1);
    EXPECT_EQ(moved->Row(), 1) << "each offset range is a range of its own";
    EXPECT_EQ(other->Row(), 4);
}

TEST_F(WorkSheetsTest, InsertPositions)
{
    sheets.Add();                        // Sheet1
    sheets.AddBefore(0);                 // out of range: appends Sheet2
    sheets.AddAfter(sheets.Count() + 1); // appends Sheet3
    sheets.AddBefore(1);                 // Sheet4 in front
    sheets.AddAfter(u"Sheet1");          // Sheet5 after Sheet1
    std::u16string order;
    for (int32_t k = 1; k <= sheets.Count(); ++k) {
        EXPECT_EQ(sheets.Get(k)->Index(), k);
        order += sheets.Get(k)->Name() + u" ";
    }
    EXPECT_EQ(order, u"Sheet4 Sheet1 Sheet5 Sheet2 Sheet3 ");
    EXPECT_EQ(sheets.Add(nullptr, sheets.Get(1), 0), nullptr);
    IXLSWorksheet* last = sheets.Add(nullptr, sheets.Get(1), 2);
    EXPECT_EQ(last->Index(), 3);
    EXPECT_EQ(sheets.Get(2)->Name(), u"Sheet6");
}

TEST_F(WorkSheetsTest, DeletingTheActiveSheetActivatesTheFirst)
{
    sheets.Add();
    IXLSWorksheet* second = sheets.Add();
    second->Activate();
    EXPECT_FALSE(sheets.Get(1)->Selected());
    sheets.Delete(2);
    EXPECT_EQ(book->ActiveSheet(), sheets.Get(1));
    EXPECT_TRUE(sheets.Get(1)->Selected());
    sheets.Delete(1);
    EXPECT_EQ(book->ActiveSheet(), nullptr);
    sheets.Delete(5); // nothing there
}

TEST_F(WorkSheetsTest, MoveKeepsPositionsInStep)
{
    for (int k = 0; k < 4; ++k) sheets.Add();
    IXLSWorksheet* first = sheets.Get(1);
    first->Move(nullptr, sheets.Get(3)); // after Sheet3
    EXPECT_EQ(first->Index(), 3);
    EXPECT_EQ(sheets.Get(1)->Name(), u"Sheet2");
    sheets.Get(4)->Move(sheets.Get(1));
    EXPECT_EQ(sheets.Get(1)->Name(), u"Sheet4");
    for (int32_t k = 1; k <= sheets.Count(); ++k) EXPECT_EQ(sheets.Get(k)->Index(), k);
}

TEST_F(WorkSheetsTest, SheetSettingsIgnoreValuesOutOfRange)
{
    IXLSWorksheet* sheet = sheets.Add();
    EXPECT_EQ(sheet->Zoom().AsInteger(), 100);
    for (const int64_t bad : {9, 401, -5, 65536 + 150}) { // not wrapped into range
        sheet->SetZoom(Variant::Integer(bad));
        EXPECT_EQ(sheet->Zoom().AsInteger(), 100);
    }
    sheet->SetZoom(Variant::Integer(400));
    EXPECT_EQ(sheet->Zoom().AsInteger(), 400);
    sheet->SetZoom(Variant::Boolean(true));
    EXPECT_EQ(sheet->Zoom().AsInteger(), 400);
    sheet->SetZoom(Variant::Boolean(false));
    EXPECT_EQ(sheet->Zoom().AsInteger(), 100);

    sheet->SetScrollRow(65537);
    sheet->SetScrollColumn(0);
    EXPECT_EQ(sheet->ScrollRow(), 1);
    sheet->SetScrollColumn(256);
    EXPECT_EQ(sheet->ScrollColumn(), 256);

    sheet->SetVisible(Variant::Boolean(false));
    EXPECT_EQ(sheet->Visible().AsInteger(), 1);
    sheet->SetVisible(Variant::Integer(3));
    EXPECT_EQ(sheet->Visible().AsInteger(), 1);
    sheet->SetVisible(Variant::Integer(2));
    EXPECT_EQ(sheet->Visible().AsInteger(), 2);
}

TEST_F(WorkSheetsTest, ItemAddressesRelativeToTheRangeAndChecksTheSheet)
{
    IXLSWorksheet* sheet = sheets.Add();
    auto b2 = sheet->Cells()->Item(2, 2);
    EXPECT_EQ(b2->Row(), 2);
    EXPECT_EQ(b2->Column(), 2);
    auto corner = sheet->Cells()->Item(65536, 256);
    EXPECT_EQ(corner->FirstRow(), 65535);
    EXPECT_EQ(corner->FirstCol(), 255);
    EXPECT_THROW(sheet->Cells()->Item(0, 1), EXLSError);
    EXPECT_THROW(sheet->Cells()->Item(1, 257), EXLSError);
    try {
        sheet->Cells()->Item(65537, 1);
        FAIL();
    } catch (const EXLSError& e) {
        EXPECT_STREQ(e.what(), "Invalid row/column index");
    }
    auto c3 = sheet->Range(u"C3", u"D4");
    EXPECT_EQ(c3->Item(1, 1)->Row(), 3);
    EXPECT_EQ(c3->Item(0, 0)->Column(), 2);
    auto reversed = sheet->Range(u"C3", u"A1");
    EXPECT_EQ(reversed->FirstRow(), 0);
    EXPECT_EQ(reversed->LastCol(), 2);
    auto clamped = sheet->RCRange(0, 300, 70000, 2);
    EXPECT_EQ(clamped->FirstRow(), 0);
    EXPECT_EQ(clamped->LastRow(), 65535);
    EXPECT_EQ(clamped->FirstCol(), 1);
    EXPECT_EQ(clamped->LastCol(), 255);
}

TEST_F(WorkSheetsTest, SelectSetsTheSelectionAndTheAnchorCell)
{
    IXLSWorksheet* sheet = sheets.Add();
    EXPECT_EQ(sheet->Selection()->Row(), 1);
    sheet->Cells()->Item(2, 2)->Select();
    EXPECT_EQ(sheet->Selection()->Row(), 2);
    EXPECT_EQ(sheet->Selection()->Column(), 2);
    uint16_t row = 0, col = 0;
    sheet->GetCurRowCol(row, col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
}

} // namespace
} // namespace vandrilo
