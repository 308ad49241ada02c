#include <vandrilo/page_setup.h>
#include <vandrilo/range.h>
#include <vandrilo/range_format.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vandrilo {
namespace {

// Handles a caller may keep after their sheet is gone: ranges of every
// origin and the formatting objects they hand out.
struct Handles {
    IXLSRangeRef cells, selection, range, item;
    std::shared_ptr<TXLSFont> font;
    std::shared_ptr<TXLSInterior> interior;
    std::shared_ptr<TXLSBorders> borders;
    std::shared_ptr<TXLSObject> pageSetup;

    explicit Handles(IXLSWorksheet& sheet)
        : cells(sheet.Cells()), selection(sheet.Selection()), range(sheet.Range(u"B2", u"C3")),
          item(sheet.Cells()->Item(4, 4)), font(range->Font()), interior(range->Interior()),
          borders(range->Borders()), pageSetup(sheet.PageSetup()->shared_from_this())
    {
        range->SetValue(1);
    }
};

void ExpectGone(const std::function<void()>& call, const char* what)
{
    SCOPED_TRACE(what);
    try {
        call();
        ADD_FAILURE() << "no error raised";
    } catch (const EXLSError& e) {
        EXPECT_STREQ(e.what(), "The range's worksheet no longer exists");
    }
}

void ExpectSafe(const Handles& h)
{
    const Variant bold = Variant::Boolean(true);
    ExpectGone([&] { h.cells->Item(1, 1)->SetValue(1); }, "Cells()->Item");
    ExpectGone([&] { h.selection->Select(); }, "the first selection");
    ExpectGone([&] { h.range->SetValue(2); }, "SetValue");
    ExpectGone([&] { h.range->Value(); }, "Value");
    ExpectGone([&] { h.range->Merge(); }, "Merge");
    ExpectGone([&] { h.range->ClearContents(); }, "ClearContents");
    ExpectGone([&] { h.range->XFIndex(); }, "XFIndex");
    ExpectGone([&] { h.range->GetOffsetRange(1, 1); }, "GetOffsetRange");
    ExpectGone([&] { h.range->SetNumberFormat("0.00"); }, "SetNumberFormat");
    ExpectGone([&] { h.range->SetColumnWidth(Variant::Integer(3)); }, "SetColumnWidth");
    ExpectGone([&] { h.item->EntireRow(); }, "EntireRow");
    ExpectGone([&] { h.font->SetBold(bold); }, "Font");
    ExpectGone([&] { h.font->Bold(); }, "Font getter");
    ExpectGone([&] { h.interior->SetColorIndex(Variant::Integer(3)); }, "Interior");
    ExpectGone([&] { h.borders->SetLineStyle(Variant::Integer(1)); }, "Borders");
    EXPECT_EQ(h.range->WorkSheet(), nullptr);
    EXPECT_EQ(h.range->Row(), 2) << "the bounds stay readable";
    auto setup = std::static_pointer_cast<TXLSPageSetup>(h.pageSetup);
    setup->SetPrintArea(u"A1:B2"); // no sheet to register the print name with
    EXPECT_EQ(setup->PrintTitleRows(), u"");
}

TEST(RangeLifetime, HandlesOfADeletedSheetRaiseInsteadOfTouchingIt)
{
    auto book = std::make_shared<TXLSWorkbook>();
    book->WorkSheets().Add();
    IXLSWorksheet* doomed = book->WorkSheets().Add();
    const Handles handles(*doomed);
    book->WorkSheets().Delete(doomed->Index());
    ExpectSafe(handles);
}

TEST(RangeLifetime, HandlesOfAReleasedWorkbookRaiseInsteadOfTouchingIt)
{
    auto book = std::make_shared<TXLSWorkbook>();
    const Handles handles(*book->WorkSheets().Add());
    book.reset();
    ExpectSafe(handles);
}

TEST(RangeLifetime, HandlesWorkWhileTheirSheetLives)
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    const Handles handles(*sheet);
    EXPECT_EQ(handles.cells->WorkSheet(), sheet) << "made while the sheet was being built";
    EXPECT_EQ(handles.selection->WorkSheet(), sheet);
    handles.cells->Item(1, 1)->SetValue(5);
    EXPECT_EQ(handles.range->Value().At(0, 0), Variant::Double(1));
    handles.font->SetBold(Variant::Boolean(true));
    EXPECT_TRUE(handles.range->Font()->Bold().AsBoolean());
    auto setup = std::static_pointer_cast<TXLSPageSetup>(handles.pageSetup);
    setup->SetPrintTitleRows(u"$1:$2");
    EXPECT_EQ(setup->PrintTitleRows(), u"$1:$2");
    EXPECT_GT(setup->FExternID, 0) << "the print titles are registered with the workbook";
}

// A cell of Item lives only as long as the expression that asked for it;
// what it hands out (itself as a counted range, its font, fill and borders)
// outlives it and still names the same cell.
TEST(RangeLifetime, WhatACellOfItemHandsOutOutlivesIt)
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    const IXLSRangeRef cells = sheet->Cells();
    const IXLSRangeRef kept = cells->Item(2, 3);
    const IXLSRangeRef rows = cells->Item(2, 3)->Rows();
    const auto font = cells->Item(2, 3)->Font();
    const auto interior = cells->Item(2, 3)->Interior();
    for (const IXLSRangeRef& range : {kept, rows}) {
        EXPECT_EQ(range->Row(), 2);
        EXPECT_EQ(range->Column(), 3);
        EXPECT_EQ(range->Count(), 1);
    }
    kept->SetValue(7);
    font->SetBold(Variant::Boolean(true));
    interior->SetColorIndex(Variant::Integer(3));
    EXPECT_EQ(cells->Item(2, 3)->Value(), Variant::Double(7));
    EXPECT_TRUE(sheet->Range("C2", "C2")->Font()->Bold().AsBoolean());
    EXPECT_EQ(sheet->Range("C2", "C2")->Interior()->ColorIndex(), Variant::Integer(3));
    EXPECT_FALSE(sheet->Range("B2", "B2")->Font()->Bold().AsBoolean());
}

} // namespace
} // namespace vandrilo
