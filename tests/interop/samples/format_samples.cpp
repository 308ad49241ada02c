// Cell formatting through ranges: a workbook that sets every attribute a
// reader can show (fonts, number formats, alignment, borders, fills,
// protection, column widths, row heights, hidden and grouped lines), and a
// sparse one whose formatted cells are easy to find in a rendered page.
#include <vandrilo/range_format.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include "sample_registry.h"

#include <stdexcept>

namespace {

using namespace vandrilo;

void Save(TXLSWorkbook& book, const std::filesystem::path& path)
{
    const int32_t result = book.SaveAs(path.string(), 2);
    if (result != 1) throw std::runtime_error("SaveAs failed with " + std::to_string(result));
}

Variant Int(int64_t value) { return Variant::Integer(value); }
Variant Text(const char16_t* text) { return Variant::String(text); }

} // namespace

VANDRILO_SAMPLE(format_attributes)
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName(u"Formats");
    const auto cell = [sheet](const char16_t* a1) { return sheet->Range(a1, a1); };
    const Variant on = Variant::Boolean(true);

    cell(u"A1")->SetValue(Text(u"Bold red"));
    cell(u"A1")->Font()->SetBold(on);
    cell(u"A1")->Font()->SetColorIndex(Int(3));
    auto font = cell(u"A2")->Font();
    cell(u"A2")->SetValue(Text(u"Courier"));
    font->SetName(Text(u"Courier New"));
    font->SetSize(Variant::Double(14));
    font->SetItalic(on);
    font->SetUnderline(Int(xlUnderlineStyleSingle));
    font->SetStrikethrough(on);
    font->SetColorIndex(Int(10));
    cell(u"A3")->SetValue(Variant::Double(1234.5678));
    cell(u"A3")->SetNumberFormat(Text(u"0.000"));
    cell(u"A4")->SetValue(Variant::Double(0.25));
    cell(u"A4")->SetNumberFormat(Text(u"0.00%"));

    cell(u"B1")->SetValue(Text(u"Centred"));
    cell(u"B1")->SetHorizontalAlignment(Int(xlHAlignCenter));
    cell(u"B1")->SetVerticalAlignment(Int(xlVAlignTop));
    cell(u"B2")->SetValue(Text(u"Wrapped text in a cell"));
    cell(u"B2")->SetWrapText(on);
    cell(u"B3")->SetValue(Text(u"Up"));
    cell(u"B3")->SetOrientation(Int(45));
    cell(u"B4")->SetValue(Text(u"Down"));
    cell(u"B4")->SetOrientation(Int(-30));
    cell(u"B6")->SetValue(Text(u"Indented"));
    cell(u"B6")->SetIndentLevel(Int(2));
    cell(u"B7")->SetValue(Text(u"Shrunk to fit"));
    cell(u"B7")->SetHorizontalAlignment(Int(xlHAlignRight));
    cell(u"B7")->SetShrinkToFit(on);
    cell(u"B7")->SetReadingOrder(Int(xlRTL));

    auto borders = cell(u"C2")->Borders();
    borders->Item(xlEdgeLeft)->SetColorIndex(Int(10));
    borders->Item(xlEdgeRight)->SetLineStyle(Int(xlDash));
    borders->Item(xlEdgeRight)->SetColorIndex(Int(12));
    borders->Item(xlEdgeTop)->SetLineStyle(Int(xlDouble));
    borders->Item(xlEdgeTop)->SetColorIndex(Int(14));
    borders->Item(xlEdgeBottom)->SetWeight(Int(xlMedium));
    borders->Item(xlEdgeBottom)->SetColorIndex(Int(16));
    cell(u"C3")->Borders()->Item(xlDiagonalDown)->SetLineStyle(Int(xlDashDot));
    cell(u"C3")->Borders()->Item(xlDiagonalDown)->SetColorIndex(Int(46));
    cell(u"C4")->Interior()->SetColorIndex(Int(6));
    auto pattern = cell(u"D4")->Interior();
    pattern->SetColorIndex(Int(22));
    pattern->SetPattern(Int(xlPatternGray25));
    pattern->SetPatternColorIndex(Int(46));

    cell(u"D2")->SetValue(Text(u"Unlocked, formula hidden"));
    cell(u"D2")->SetLocked(Variant::Boolean(false));
    cell(u"D2")->SetFormulaHidden(on);

    cell(u"A1")->SetColumnWidth(Variant::Double(20));
    sheet->Range(u"B1", u"C1")->SetColumnWidth(Variant::Double(15.5));
    cell(u"A2")->SetRowHeight(Variant::Double(30));
    cell(u"A5")->SetValue(Text(u"hidden row"));
    cell(u"A5")->EntireRow()->SetHidden(on);
    cell(u"F1")->SetValue(Text(u"hidden column"));
    cell(u"F1")->EntireColumn()->SetHidden(on);

    // Whole lines: the row's and column's own formats and the cells in them.
    cell(u"G2")->SetValue(Text(u"in a filled column"));
    cell(u"G1")->EntireColumn()->Interior()->SetColorIndex(Int(16));
    cell(u"A9")->EntireRow()->Font()->SetItalic(on);
    sheet->Range(u"A11", u"A13")->Group();
    sheet->Range(u"H1", u"I1")->EntireColumn()->Group();
    sheet->Range(u"H1", u"I1")->EntireColumn()->Group();
    Save(*book, dir / "format_attributes.xls");
}

VANDRILO_SAMPLE(format_render)
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName(u"Render");
    auto bold = sheet->Range(u"A1", u"A1");
    bold->SetValue(Text(u"Bold red"));
    bold->Font()->SetBold(Variant::Boolean(true));
    bold->Font()->SetSize(Variant::Double(14));
    bold->Font()->SetColor(Int(0x0000FF)); // red, as 0x00BBGGRR
    sheet->Range(u"C3", u"C3")->Interior()->SetColorIndex(Int(6)); // yellow
    auto box = sheet->Range(u"E5", u"E5")->Borders();
    box->SetWeight(Int(xlThick));
    box->SetColorIndex(Int(5)); // blue
    Save(*book, dir / "format_render.xls");
}
