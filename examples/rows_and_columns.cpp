// Rows and columns: widths, heights, hidden lines and outline groups that
// the reader can fold away.
//
//     rows_and_columns [OUTPUT]      (default: rows_and_columns.xls)

#include <vandrilo/vandrilo.h>

#include <iostream>
#include <memory>
#include <string>

using namespace vandrilo;

int main(int argc, char* argv[])
{
    const std::string output = argc > 1 ? argv[1] : "rows_and_columns.xls";

    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName("Lines");

    // Some content: a header row and twelve months with an amount each.
    sheet->Range("A1", "A1")->SetValue("Month");
    sheet->Range("B1", "B1")->SetValue("Amount");
    sheet->Range("C1", "C1")->SetValue("Internal");
    const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
    for (int32_t i = 0; i < 12; ++i) {
        sheet->Cells()->Item(i + 2, 1)->SetValue(months[i]);
        sheet->Cells()->Item(i + 2, 2)->SetValue(100 * (i + 1));
        sheet->Cells()->Item(i + 2, 3)->SetValue("secret");
    }

    // Column widths are in characters of the default font; a range sets
    // the width of each of its columns.
    sheet->Range("A1", "A1")->SetColumnWidth(Variant::Integer(20));
    sheet->Range("B1", "B1")->SetColumnWidth(Variant::Double(12.5));

    // Row heights are in points (1/72 inch); the default is 12.75.
    sheet->Range("A1", "A1")->SetRowHeight(Variant::Integer(30));

    // Hiding: EntireColumn and EntireRow widen a cell to its whole line.
    sheet->Range("C1", "C1")->EntireColumn()->SetHidden(Variant::Boolean(true));
    sheet->Range("A13", "A13")->EntireRow()->SetHidden(Variant::Boolean(true)); // December

    // Outline groups: Group() puts the rows one level deeper, so a reader
    // shows a [-] button that folds them. Grouping again nests a level.
    sheet->Range("A2", "A13")->EntireRow()->Group(); // the year: level 1
    sheet->Range("A2", "A4")->EntireRow()->Group();  // the first quarter: level 2
    // Columns group the same way.
    sheet->Range("E1", "F1")->EntireColumn()->Group();

    const int32_t result = book->SaveAs(output);
    if (result != 1) {
        std::cerr << "Could not save " << output << " (result " << result << ")\n";
        return 1;
    }
    return 0;
}
