// Page setup: how a sheet prints. Orientation, paper, margins, scaling to
// fit the paper, the area that prints, rows repeated on every page, and
// headers and footers.
//
//     page_setup [OUTPUT]      (default: page_setup.xls)

#include <vandrilo/vandrilo.h>

#include <iostream>
#include <memory>
#include <string>

using namespace vandrilo;

int main(int argc, char* argv[])
{
    const std::string output = argc > 1 ? argv[1] : "page_setup.xls";

    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName("Price list");

    // A long table to print: a header row, then 150 rows of 8 columns, and
    // a note beside it that should not print.
    const char* headings[] = {"Item", "Size", "Colour", "Stock", "Price", "Tax", "Total", "Note"};
    for (int32_t col = 1; col <= 8; ++col)
        sheet->Cells()->Item(1, col)->SetValue(headings[col - 1]);
    for (int32_t row = 2; row <= 151; ++row) {
        sheet->Cells()->Item(row, 1)->SetValue("Item " + std::to_string(row - 1));
        for (int32_t col = 2; col <= 8; ++col)
            sheet->Cells()->Item(row, col)->SetValue(row * col);
    }
    sheet->Range("J1", "J1")->SetValue("Working note: not printed");

    // PageSetup() holds the print settings of this sheet.
    IXLSPageSetup* page = sheet->PageSetup();

    // 1 portrait, 2 landscape. Paper sizes are the printer codes: 1 Letter,
    // 5 Legal, 8 A3, 9 A4.
    page->SetOrientation(2);
    page->SetPaperSize(9);

    // Margins in inches; the header and footer margins are the distances of
    // the header and footer from the paper's edge.
    page->SetLeftMargin(0.5);
    page->SetRightMargin(0.5);
    page->SetTopMargin(0.8);
    page->SetBottomMargin(0.8);
    page->SetHeaderMargin(0.3);
    page->SetFooterMargin(0.3);
    page->SetCenterHorizontally(true);

    // Scale to fit: every column on one page across, as many pages down as
    // needed (0). SetZoom(Variant::Integer(80)) would print at 80% instead.
    page->SetFitToPagesWide(Variant::Integer(1));
    page->SetFitToPagesTall(Variant::Integer(0));

    // Print only A1:H151 (the note in J1 stays on screen), and repeat the
    // header row at the top of every page.
    page->SetPrintArea("A1:H151");
    page->SetPrintTitleRows("$1:$1");

    // Headers and footers have a left, a centre and a right part. Codes in
    // the text: &P page number, &N number of pages, &D date, &T time, &A
    // sheet name, &F file name, &B bold on and off.
    page->SetLeftHeader("&A");
    page->SetCenterHeader("&BPrice list&B");
    page->SetRightHeader("Printed &D");
    page->SetCenterFooter("Page &P of &N");

    // Print the cell grid too (it is on by default; off hides it on paper).
    page->SetPrintGridlines(true);

    const int32_t result = book->SaveAs(output);
    if (result != 1) {
        std::cerr << "Could not save " << output << " (result " << result << ")\n";
        return 1;
    }
    return 0;
}
