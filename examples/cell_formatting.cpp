// Cell formatting: fonts, fills, borders, alignment, wrapping and rotated
// text. Every format setter works on a range and changes all of its cells.
// Formatting values are passed as Variants: Variant::Boolean(true),
// Variant::Integer(...) for sizes, colour indexes and the constants of
// <vandrilo/range_format.h>, Variant::Utf8("...") for names.
//
//     cell_formatting [OUTPUT]      (default: cell_formatting.xls)

#include <vandrilo/vandrilo.h>

#include <iostream>
#include <memory>
#include <string>

using namespace vandrilo;

int main(int argc, char* argv[])
{
    const std::string output = argc > 1 ? argv[1] : "cell_formatting.xls";

    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName("Formatting");
    const auto cell = [sheet](const char* a1) { return sheet->Range(a1, a1); };
    const Variant yes = Variant::Boolean(true);

    // Fonts. Font() hands out the font of the range's cells; each setter
    // changes one attribute and keeps the others.
    cell("A1")->SetValue("Bold");
    cell("A1")->Font()->SetBold(yes);
    cell("A2")->SetValue("Italic, underlined");
    cell("A2")->Font()->SetItalic(yes);
    cell("A2")->Font()->SetUnderline(Variant::Integer(xlUnderlineStyleSingle));
    cell("A3")->SetValue("Large Times New Roman");
    auto font = cell("A3")->Font();
    font->SetName("Times New Roman");
    font->SetSize(Variant::Integer(16));            // points
    cell("A3")->SetRowHeight(Variant::Integer(21)); // room for the larger font
    // Colours: an index 1-56 of the workbook palette (3 is red), or an RGB
    // value 0x00BBGGRR, which takes the nearest palette colour.
    cell("A4")->SetValue("Red text");
    cell("A4")->Font()->SetColorIndex(Variant::Integer(3));
    cell("A5")->SetValue("Blue text");
    cell("A5")->Font()->SetColor(Variant::Integer(0xFF0000));

    // Fills. Interior() is the cell background: a colour index fills it
    // solid; a pattern draws lines of a second colour over it.
    cell("C1")->SetValue("Yellow fill");
    cell("C1")->Interior()->SetColorIndex(Variant::Integer(6));
    cell("C2")->SetValue("Patterned fill");
    auto fill = cell("C2")->Interior();
    fill->SetColorIndex(Variant::Integer(15));           // grey background
    fill->SetPattern(Variant::Integer(xlPatternGray25)); // light dots
    fill->SetPatternColorIndex(Variant::Integer(5));     // in blue

    // Borders. Borders() alone draws every edge and inside line of the
    // range; Item picks one line.
    auto table = sheet->Range("C4", "D6");
    table->SetValue("cell");
    table->Borders()->SetLineStyle(Variant::Integer(xlContinuous));
    table->Borders()->SetWeight(Variant::Integer(xlThin));
    auto bottom = table->Borders()->Item(xlEdgeBottom);
    bottom->SetWeight(Variant::Integer(xlThick));
    bottom->SetColorIndex(Variant::Integer(3));
    cell("C8")->SetValue("Dashed box");
    cell("C8")->Borders()->SetLineStyle(Variant::Integer(xlDash));

    // Alignment: horizontal and vertical position in the cell.
    cell("E1")->SetValue("Centred");
    cell("E1")->SetHorizontalAlignment(Variant::Integer(xlHAlignCenter));
    cell("E2")->SetValue("Right, top");
    cell("E2")->SetHorizontalAlignment(Variant::Integer(xlHAlignRight));
    cell("E2")->SetVerticalAlignment(Variant::Integer(xlVAlignTop));
    cell("E2")->SetRowHeight(Variant::Integer(30));
    cell("E3")->SetValue("Indented twice");
    cell("E3")->SetIndentLevel(Variant::Integer(2));

    // Wrapping and rotation want a taller row: rows do not grow by
    // themselves when a reader opens the file.
    cell("A12")->SetRowHeight(Variant::Integer(60));
    // Wrapping: long text breaks into lines inside the column's width.
    cell("A12")->SetValue("This long text wraps inside its cell, over several lines");
    cell("A12")->SetWrapText(yes);
    // Rotation: degrees from -90 to 90, or the stacked letters of xlVertical.
    cell("B12")->SetValue("Up 45");
    cell("B12")->SetOrientation(Variant::Integer(45));
    cell("C12")->SetValue("Down 90");
    cell("C12")->SetOrientation(Variant::Integer(-90));
    cell("D12")->SetValue("Stack");
    cell("D12")->SetOrientation(Variant::Integer(xlVertical));

    // Column A a little wider, for the texts above.
    cell("A1")->SetColumnWidth(Variant::Integer(22));

    // Whole rows and columns take formats too, without making their empty
    // cells: here every cell of row 10 is italic.
    cell("A10")->SetValue("Row 10 is italic");
    cell("A10")->EntireRow()->Font()->SetItalic(yes);

    const int32_t result = book->SaveAs(output);
    if (result != 1) {
        std::cerr << "Could not save " << output << " (result " << result << ")\n";
        return 1;
    }
    return 0;
}
