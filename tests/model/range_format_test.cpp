#include <vandrilo/range_format.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include "formats/format_attributes.h"
#include "formats/format_list.h"
#include "model/cell_heap.h"
#include "model/column_info.h"
#include "model/row_info.h"
#include "support/saved_workbook.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using testing::Le16;
using testing::SaveInMemory;

constexpr uint16_t kXFRecord = 0x00E0;
constexpr uint16_t kFontRecord = 0x0031;

struct RangeFormatTest : ::testing::Test {
    std::shared_ptr<TXLSWorkbook> book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    TlxFormatList& formats = book->_XFList();

    IXLSRangeRef Range(std::u16string_view a, std::u16string_view b) { return sheet->Range(a, b); }
    IXLSRangeRef Range(std::u16string_view a) { return sheet->Range(a, a); }
    // The effective format of a cell, 0-based.
    int32_t XF(int32_t row, int32_t col) const { return sheet->GetXFIndex(row, col); }
    bool Bold(int32_t row, int32_t col) const { return GetFontBold(formats, XF(row, col)); }
    int32_t Uses(int32_t xf) const { return formats.GetItem(xf)->FRefCount; }
};

Variant True() { return Variant::Boolean(true); }
Variant False() { return Variant::Boolean(false); }
Variant Int(int64_t value) { return Variant::Integer(value); }

TEST_F(RangeFormatTest, BoldDefaultCellFormatIsWrittenWithFontFive)
{
    EXPECT_EQ(SetFontBold(formats, 15, True(), true), 21);
    const auto saved = SaveInMemory(*book);
    ASSERT_EQ(saved.result, 1);
    EXPECT_EQ(saved.CountOf(kXFRecord), 22u);
    EXPECT_EQ(saved.CountOf(kFontRecord), 5u);
    const testing::BiffRecord* xf = saved.Find(kXFRecord);
    ASSERT_NE(xf, nullptr);
    EXPECT_EQ(Le16((xf + 21)->body, 0), 5);
    EXPECT_EQ(Le16((xf + 15)->body, 0), 0);
}

TEST_F(RangeFormatTest, SettingAndClearingOn10000CellsLeavesOneFormat)
{
    auto cells = Range(u"A1", u"J1000");
    for (int round = 0; round < 3; ++round) {
        cells->Font()->SetBold(True());
        cells->Font()->SetBold(False());
    }
    const int32_t xf = XF(999, 9);
    EXPECT_FALSE(Bold(0, 0));
    EXPECT_EQ(XF(0, 0), xf);
    EXPECT_EQ(Uses(xf), 10000);
    EXPECT_EQ(Uses(21), 0); // the bold format, no longer used
    EXPECT_EQ(formats.ListSize(), 23);

    const auto saved = SaveInMemory(*book);
    ASSERT_EQ(saved.result, 1);
    EXPECT_EQ(saved.CountOf(kXFRecord), 22u);
    EXPECT_EQ(formats.XFSaveIndex(xf), 21);
}

TEST_F(RangeFormatTest, PartlyOverwrittenFormatsAreWrittenOnlyWhileUsed)
{
    Range(u"A1", u"B2")->Font()->SetBold(True());
    Range(u"A1")->Font()->SetItalic(True());
    EXPECT_EQ(Uses(21), 3);
    const int32_t boldItalic = XF(0, 0);
    EXPECT_EQ(Uses(boldItalic), 1);
    EXPECT_TRUE(Bold(0, 0));
    Range(u"A1", u"B2")->Font()->SetItalic(True());
    EXPECT_EQ(XF(1, 1), boldItalic);
    EXPECT_EQ(Uses(boldItalic), 4);
    EXPECT_EQ(Uses(21), 0);
    EXPECT_EQ(sheet->_Cells().GetValue(2, 2), nullptr); // nothing outside the range

    const auto saved = SaveInMemory(*book);
    EXPECT_EQ(saved.CountOf(kXFRecord), 22u);
    EXPECT_EQ(saved.CountOf(kFontRecord), 5u);
}

TEST_F(RangeFormatTest, WholeRowsAndColumnsChangeTheirFormatsAndExistingCells)
{
    Range(u"C3")->SetValue(Int(1));
    Range(u"GR3")->SetValue(Int(2));
    Range(u"B7")->SetValue(Int(3));
    Range(u"A10")->SetValue(Int(4));
    TXLSRowInfoList& rows = sheet->_RowInfo();
    TXLSColumnInfoList& columns = sheet->_ColumnInfo();

    Range(u"A3", u"A4")->EntireRow()->Font()->SetBold(True());
    for (const int32_t row : {2, 3}) {
        ASSERT_NE(rows.GetRowInfo(row), nullptr);
        EXPECT_TRUE(rows.GetRowInfo(row)->FXFIndexSet);
        EXPECT_TRUE(GetFontBold(formats, rows.GetXF(row)));
    }
    EXPECT_TRUE(Bold(2, 2));
    EXPECT_TRUE(Bold(2, 199));
    EXPECT_TRUE(Bold(3, 50)); // no cell: the row's format
    EXPECT_EQ(sheet->_Cells().GetValue(3, 50), nullptr);
    EXPECT_FALSE(Bold(6, 1));

    // A column: its format and its cells; rows with a format of their own
    // show it in their cells, so those cells take the change too.
    Range(u"B1")->EntireColumn()->Interior()->SetColorIndex(Int(6));
    const auto filled = [&](int32_t row, int32_t col) { return GetInteriorPattern(formats, XF(row, col)) == 1; };
    EXPECT_EQ(GetInteriorColorIndex(formats, columns.GetXF(1)), 13);
    EXPECT_TRUE(filled(6, 1));
    for (const int32_t row : {2, 3}) {
        ASSERT_NE(sheet->_Cells().GetValue(row, 1), nullptr);
        EXPECT_TRUE(filled(row, 1));
        EXPECT_TRUE(Bold(row, 1));
    }
    for (const int32_t row : {0, 4, 9}) EXPECT_EQ(sheet->_Cells().GetValue(row, 1), nullptr) << row;
    EXPECT_FALSE(filled(2, 2));

    // Undoing both: the bold and filled formats are no longer written. What
    // stays are three formats that define font or fill themselves: the
    // column's and B7's, B3's and B4's, and the rows' with their cells.
    Range(u"B1")->EntireColumn()->Interior()->SetColorIndex(Int(xlColorIndexNone));
    Range(u"A3", u"A4")->EntireRow()->Font()->SetBold(False());
    EXPECT_EQ(formats.ListSize(), 28);
    const auto saved = SaveInMemory(*book);
    EXPECT_EQ(saved.CountOf(kXFRecord), 24u);
}

TEST_F(RangeFormatTest, TheWholeSheetChangesColumnsAndRowsWithTheirOwnFormat)
{
    Range(u"D5")->SetValue(Int(1));
    Range(u"A8")->EntireRow()->Font()->SetItalic(True());
    sheet->Cells()->SetHorizontalAlignment(Int(xlHAlignCenter));
    for (int32_t col = 0; col <= 255; ++col) ASSERT_EQ(GetHorAlign(formats, sheet->_ColumnInfo().GetXF(col)), 2);
    EXPECT_EQ(GetHorAlign(formats, XF(4, 3)), 2);
    EXPECT_EQ(GetHorAlign(formats, sheet->_RowInfo().GetXF(7)), 2);
    EXPECT_TRUE(GetFontItalic(formats, sheet->_RowInfo().GetXF(7)));
    EXPECT_EQ(sheet->_Cells().GetValue(7, 0), nullptr);
    EXPECT_EQ(sheet->_Cells().RowCount(), 1);
    EXPECT_EQ(sheet->Cells()->HorizontalAlignment(), Int(xlHAlignCenter));
}

TEST_F(RangeFormatTest, BordersFollowTheRangesEdges)
{
    // Which sides of the cells of B2:D4 get a line, by row and column
    // position (0 first, 1 inside, 2 last): L R T B bits.
    struct Case {
        int32_t index;
        int sides[3][3];
    } const cases[] = {
        {xlEdgeLeft, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
        {xlEdgeRight, {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}}},
        {xlEdgeTop, {{4, 4, 4}, {0, 0, 0}, {0, 0, 0}}},
        {xlEdgeBottom, {{0, 0, 0}, {0, 0, 0}, {8, 8, 8}}},
        {xlInsideVertical, {{2, 3, 1}, {2, 3, 1}, {2, 3, 1}}},
        {xlInsideHorizontal, {{8, 8, 8}, {12, 12, 12}, {4, 4, 4}}},
        {0, {{15, 15, 15}, {15, 15, 15}, {15, 15, 15}}},
    };
    for (const Case& c : cases) {
        auto book2 = std::make_shared<TXLSWorkbook>();
        IXLSWorksheet* sheet2 = book2->WorkSheets().Add();
        auto range = sheet2->Range(u"B2", u"D4");
        auto border = c.index ? range->Borders()->Item(c.index) : range->Borders();
        border->SetLineStyle(Int(xlDash));
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                const int32_t xf = sheet2->GetXFIndex(1 + r, 1 + col);
                int sides = 0;
                for (const int mask : {1, 2, 4, 8})
                    if (GetBorderLineStyle(book2->_XFList(), xf, mask) == xlDash) sides |= mask;
                EXPECT_EQ(sides, c.sides[r][col]) << c.index << " " << r << " " << col;
            }
        }
        EXPECT_EQ(sheet2->_Cells().GetValue(0, 0), nullptr);
        EXPECT_EQ(border->LineStyle(), Int(xlDash)) << c.index;
    }
    auto range = Range(u"B2", u"C3");
    range->Borders()->Item(xlDiagonalUp)->SetWeight(Int(xlThick));
    EXPECT_EQ(GetBorderWeight(formats, XF(2, 2), xlBorderMaskDiagonalUp), xlThick);
    EXPECT_EQ(GetBorderLineStyle(formats, XF(2, 2), xlBorderMaskDiagonalDown), xlLineStyleNone);
    EXPECT_EQ(range->Borders()->Item(xlDiagonalUp)->Weight(), Int(xlThick));
    EXPECT_EQ(range->Borders()->Item(4), nullptr);
    EXPECT_EQ(range->Borders()->Item(13), nullptr);
}

TEST_F(RangeFormatTest, EdgeBordersOfWholeRowsGoToTheEdgeCells)
{
    auto rows = Range(u"A2", u"A3")->EntireRow();
    rows->Borders()->Item(xlEdgeLeft)->SetLineStyle(Int(xlContinuous));
    rows->Borders()->Item(xlEdgeBottom)->SetColorIndex(Int(3));
    TXLSRowInfoList& info = sheet->_RowInfo();
    // The left edge is column A: its cells carry it, not the rows.
    EXPECT_FALSE(info.GetRowInfo(1)->FXFIndexSet);
    EXPECT_EQ(GetBorderLineStyle(formats, XF(1, 0), xlBorderMaskLeft), xlContinuous);
    EXPECT_EQ(GetBorderLineStyle(formats, XF(2, 0), xlBorderMaskLeft), xlContinuous);
    EXPECT_EQ(GetBorderLineStyle(formats, XF(2, 1), xlBorderMaskLeft), xlLineStyleNone);
    // The bottom edge is the whole last row.
    EXPECT_EQ(GetBorderColorIndex(formats, info.GetXF(2), xlBorderMaskBottom), 3);
    EXPECT_EQ(GetBorderColorIndex(formats, XF(2, 0), xlBorderMaskBottom), 3);
    EXPECT_EQ(GetBorderColorIndex(formats, XF(2, 0), xlBorderMaskLeft), xlColorIndexAutomatic);
    EXPECT_EQ(GetBorderColorIndex(formats, XF(1, 0), xlBorderMaskBottom), xlColorIndexNone);
    EXPECT_EQ(sheet->_Cells().GetValue(1, 255), nullptr);
}

TEST_F(RangeFormatTest, ObjectModelNumbersTranslateToTheFormatsFields)
{
    using Reader = int32_t (*)(const TlxFormatList&, int32_t);
    using Setter = void (TXLSRange::*)(const Variant&);
    using Getter = Variant (TXLSRange::*)() const;
    struct Case {
        Setter set;
        Getter get;
        Reader field;
        int32_t value, code, readBack;
    } const cases[] = {
        {&TXLSRange::SetHorizontalAlignment, &TXLSRange::HorizontalAlignment, &GetHorAlign, xlHAlignGeneral, 0, 1},
        {&TXLSRange::SetHorizontalAlignment, &TXLSRange::HorizontalAlignment, &GetHorAlign, xlHAlignLeft, 1, -4131},
        {&TXLSRange::SetHorizontalAlignment, &TXLSRange::HorizontalAlignment, &GetHorAlign, xlHAlignRight, 3, -4152},
        {&TXLSRange::SetHorizontalAlignment, &TXLSRange::HorizontalAlignment, &GetHorAlign, xlHAlignFill, 4, 5},
        {&TXLSRange::SetHorizontalAlignment, &TXLSRange::HorizontalAlignment, &GetHorAlign,
         xlHAlignCenterAcrossSelection, 6, 7},
        {&TXLSRange::SetHorizontalAlignment, &TXLSRange::HorizontalAlignment, &GetHorAlign, xlHAlignDistributed, 7,
         -4117},
        {&TXLSRange::SetVerticalAlignment, &TXLSRange::VerticalAlignment, &GetVerAlign, xlVAlignTop, 0, -4160},
        {&TXLSRange::SetVerticalAlignment, &TXLSRange::VerticalAlignment, &GetVerAlign, xlVAlignCenter, 1, -4108},
        {&TXLSRange::SetVerticalAlignment, &TXLSRange::VerticalAlignment, &GetVerAlign, xlVAlignJustify, 3, -4130},
        {&TXLSRange::SetOrientation, &TXLSRange::Orientation, &GetOrientation, 45, 45, 45},
        {&TXLSRange::SetOrientation, &TXLSRange::Orientation, &GetOrientation, -45, 135, -45},
        {&TXLSRange::SetOrientation, &TXLSRange::Orientation, &GetOrientation, -90, 180, -90},
        {&TXLSRange::SetOrientation, &TXLSRange::Orientation, &GetOrientation, xlUpward, 90, 90},
        {&TXLSRange::SetOrientation, &TXLSRange::Orientation, &GetOrientation, xlDownward, 180, -90},
        {&TXLSRange::SetOrientation, &TXLSRange::Orientation, &GetOrientation, xlVertical, 255, xlVertical},
        {&TXLSRange::SetOrientation, &TXLSRange::Orientation, &GetOrientation, xlHorizontal, 0, 0},
        {&TXLSRange::SetReadingOrder, &TXLSRange::ReadingOrder, &GetReadingOrder, xlRTL, 2, xlRTL},
        {&TXLSRange::SetReadingOrder, &TXLSRange::ReadingOrder, &GetReadingOrder, xlLTR, 1, xlLTR},
        {&TXLSRange::SetIndentLevel, &TXLSRange::IndentLevel, &GetIndentLevel, 15, 15, 15},
    };
    for (const Case& c : cases) {
        auto cell = Range(u"E5");
        ((*cell).*c.set)(Int(c.value));
        EXPECT_EQ(c.field(formats, cell->XFIndex()), c.code) << c.value;
        EXPECT_EQ(((*cell).*c.get)(), Int(c.readBack)) << c.value;
    }
    // Numbers these properties do not know change nothing.
    auto cell = Range(u"F6");
    cell->SetHorizontalAlignment(Int(2));
    cell->SetVerticalAlignment(Int(xlHAlignLeft));
    cell->SetOrientation(Int(91));
    cell->SetOrientation(Int(-91));
    cell->SetReadingOrder(Int(1));
    cell->SetIndentLevel(Int(16));
    cell->SetIndentLevel(Int(-1));
    cell->SetIndentLevel(Int((int64_t{1} << 32) + 5)); // not 5 in 32 bits
    cell->SetOrientation(Int((int64_t{1} << 32) + 45));
    EXPECT_EQ(cell->XFIndex(), 0);
    EXPECT_EQ(sheet->_Cells().GetValue(5, 5), nullptr);
}

TEST_F(RangeFormatTest, OnOffAttributesAndNumberFormat)
{
    auto range = Range(u"B2", u"C3");
    range->SetWrapText(True());
    range->SetShrinkToFit(True());
    range->SetLocked(False());
    range->SetFormulaHidden(True());
    range->SetNumberFormat(Variant::String(u"0.0%"));
    const int32_t xf = XF(2, 2);
    EXPECT_EQ(XF(1, 1), xf);
    EXPECT_TRUE(GetWrap(formats, xf));
    EXPECT_TRUE(GetShrinkToFit(formats, xf));
    EXPECT_FALSE(GetLocked(formats, xf));
    EXPECT_TRUE(GetHidden(formats, xf));
    EXPECT_EQ(GetNumFormat(formats, xf), u"0.0%");
    EXPECT_EQ(range->WrapText(), True());
    EXPECT_EQ(range->ShrinkToFit(), True());
    EXPECT_EQ(range->Locked(), False());
    EXPECT_EQ(range->FormulaHidden(), True());
    EXPECT_EQ(range->NumberFormat(), Variant::String(u"0.0%"));
    EXPECT_EQ(Range(u"A1")->Locked(), True());
    EXPECT_EQ(Uses(xf), 4);
}

TEST_F(RangeFormatTest, FontFillAndBorderColours)
{
    auto range = Range(u"A1", u"B1");
    auto font = range->Font();
    font->SetColor(Int(0x0000FF)); // red, 0x00BBGGRR
    EXPECT_EQ(font->ColorIndex(), Int(3));
    EXPECT_EQ(GetFontColorIndex(formats, XF(0, 1)), 10);
    EXPECT_EQ(font->Color(), Int(0x0000FF));
    font->SetColorIndex(Int(xlColorIndexAutomatic));
    EXPECT_EQ(GetFontColorIndex(formats, XF(0, 1)), xlColorIndexAutomatic);
    EXPECT_EQ(font->ColorIndex(), Int(xlColorIndexAutomatic));
    font->SetColorIndex(Int(57));
    EXPECT_EQ(font->ColorIndex(), Int(xlColorIndexAutomatic));
    font->SetUnderline(Int(xlUnderlineStyleDouble));
    EXPECT_EQ(GetFontUnderLine(formats, XF(0, 0)), 2);
    font->SetUnderline(True());
    EXPECT_EQ(font->Underline(), Int(xlUnderlineStyleSingle));
    font->SetSize(Variant::Double(0.5));
    font->SetName(Variant::String(u""));
    EXPECT_EQ(font->Size(), Variant::Double(10));
    EXPECT_EQ(font->Name(), Variant::String(u"Arial"));

    auto interior = range->Interior();
    interior->SetColorIndex(Int(6));
    EXPECT_EQ(GetInteriorPattern(formats, XF(0, 0)), 1);
    EXPECT_EQ(GetInteriorColorIndex(formats, XF(0, 0)), 13);
    EXPECT_EQ(interior->Color(), Int(0x00FFFF)); // yellow
    EXPECT_EQ(interior->PatternColorIndex(), Int(xlColorIndexAutomatic));
    interior->SetPattern(Int(xlPatternGray25));
    EXPECT_EQ(GetInteriorPattern(formats, XF(0, 0)), 4);
    EXPECT_EQ(interior->Pattern(), Int(xlPatternGray25));
    EXPECT_EQ(interior->ColorIndex(), Int(6));
    interior->SetPatternColor(Int(0xFF0000)); // blue
    EXPECT_EQ(interior->PatternColorIndex(), Int(5));
    interior->SetPattern(Int(17));
    EXPECT_EQ(interior->Pattern(), Int(xlPatternGray16));
    interior->SetPattern(Int(19));
    EXPECT_EQ(interior->Pattern(), Int(xlPatternGray16));
    interior->SetColorIndex(Int(xlColorIndexNone));
    EXPECT_EQ(interior->Pattern(), Int(xlPatternNone));
    EXPECT_EQ(interior->ColorIndex(), Int(xlColorIndexNone));

    auto top = range->Borders()->Item(xlEdgeTop);
    top->SetColor(Int(0x00FF00)); // green
    EXPECT_EQ(top->ColorIndex(), Int(4));
    EXPECT_EQ(top->LineStyle(), Int(xlContinuous));
    EXPECT_EQ(top->Color(), Int(0x00FF00));

    // Colours are looked up in the workbook's palette as it is now.
    book->SetCustomColor(40, 0x123456);
    top->SetColor(Int(0x123457));
    EXPECT_EQ(top->ColorIndex(), Int(40));
    EXPECT_EQ(top->Color(), Int(0x123456));
}

TEST_F(RangeFormatTest, RowHeightsColumnWidthsHiddenAndOutlines)
{
    TXLSRowInfoList& rows = sheet->_RowInfo();
    TXLSColumnInfoList& columns = sheet->_ColumnInfo();
    Range(u"A2", u"A3")->SetRowHeight(Variant::Double(20));
    Range(u"B1", u"C1")->SetColumnWidth(Variant::Double(15));
    EXPECT_EQ(rows.GetHeight(1), 20.0f);
    EXPECT_EQ(rows.GetHeight(2), 20.0f);
    EXPECT_EQ(rows.GetHeight(3), 12.75f);
    EXPECT_EQ(columns.GetWidth(2), 15.0f);
    EXPECT_EQ(columns.GetWidth(3), 8.43f);
    Range(u"A2")->SetRowHeight(Variant::Double(500)); // too tall: ignored
    EXPECT_EQ(rows.GetHeight(1), 20.0f);

    // Every row: the default height and the rows with settings, no more.
    Range(u"D1")->EntireColumn()->SetRowHeight(Variant::Double(15));
    EXPECT_EQ(rows.RowCount(), 2);
    EXPECT_EQ(rows.GetHeight(1), 15.0f);
    EXPECT_EQ(rows.GetHeight(40000), 15.0f);

    auto hiddenColumns = Range(u"E1", u"F1")->EntireColumn();
    hiddenColumns->SetHidden(True());
    EXPECT_TRUE(columns.GetHidden(4));
    EXPECT_TRUE(columns.GetHidden(5));
    EXPECT_FALSE(columns.GetHidden(6));
    EXPECT_EQ(hiddenColumns->Hidden(), True());
    EXPECT_EQ(Range(u"F1", u"G1")->EntireColumn()->Hidden(), False());
    Range(u"A5", u"A6")->SetHidden(True());
    EXPECT_TRUE(rows.GetHidden(4));
    EXPECT_EQ(rows.GetHeight(5), 0.0f);
    Range(u"A6")->EntireRow()->SetHidden(False());
    EXPECT_FALSE(rows.GetHidden(5));
    Range(u"A100", u"A200")->SetHidden(False()); // already shown: no entries made
    EXPECT_EQ(rows.RowCount(), 4);

    auto grouped = Range(u"A8", u"A10");
    grouped->Group();
    grouped->Group();
    EXPECT_EQ(rows.GetOutlineLevel(8), 3);
    EXPECT_EQ(grouped->OutlineLevel(), Int(3));
    grouped->Ungroup();
    EXPECT_EQ(rows.GetOutlineLevel(9), 2);
    for (int i = 0; i < 9; ++i) grouped->Group();
    EXPECT_EQ(rows.GetOutlineLevel(7), 8);
    grouped->SetOutlineLevel(Int(9)); // out of range: ignored
    EXPECT_EQ(rows.GetOutlineLevel(7), 8);
    auto groupedColumns = Range(u"H1")->EntireColumn();
    groupedColumns->SetOutlineLevel(Int(4));
    EXPECT_EQ(columns.GetOutlineLevel(7), 4);
    EXPECT_EQ(groupedColumns->OutlineLevel(), Int(4));
    groupedColumns->Ungroup();
    EXPECT_EQ(columns.GetOutlineLevel(7), 3);
}

TEST_F(RangeFormatTest, ALineFeedTurnsOnWrapText)
{
    Range(u"B2")->Font()->SetBold(True());
    Range(u"B2")->SetValue(Variant::String(u"two\nlines"));
    Range(u"C2")->SetValue(Variant::String(u"one line"));
    EXPECT_TRUE(GetWrap(formats, XF(1, 1)));
    EXPECT_TRUE(Bold(1, 1));
    EXPECT_EQ(Uses(XF(1, 1)), 1);
    EXPECT_EQ(Uses(21), 0);
    EXPECT_FALSE(GetWrap(formats, XF(1, 2)));
}

} // namespace
} // namespace vandrilo
