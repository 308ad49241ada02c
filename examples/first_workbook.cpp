// Your first workbook: one sheet with a few cells, saved as an Excel 97-2003
// file (.xls).
//
//     first_workbook [OUTPUT]      (default: first_workbook.xls)

#include <vandrilo/vandrilo.h>

#include <iostream>
#include <memory>
#include <string>

using namespace vandrilo;

int main(int argc, char* argv[])
{
    const std::string output = argc > 1 ? argv[1] : "first_workbook.xls";

    // A workbook is held through a shared_ptr; it owns everything in it and
    // goes away with the last reference.
    auto book = std::make_shared<TXLSWorkbook>();

    // A new workbook has no sheets. Add() appends one, named "Sheet1", which
    // is also the selected and active sheet; SetName gives it a better name.
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName("My first sheet");

    // A cell is a one-cell range. Range takes A1 references...
    sheet->Range("A1", "A1")->SetValue("Hello");
    sheet->Range("B1", "B1")->SetValue("world");
    // ...and Cells()->Item(row, column) counts from 1, so (2, 1) is A2.
    sheet->Cells()->Item(2, 1)->SetValue("The answer");
    sheet->Cells()->Item(2, 2)->SetValue(42);

    // SaveAs writes the file and answers 1 on success, a negative result
    // code otherwise (-2: the file could not be created, for example). A
    // failed save leaves any file already at that path as it was.
    const int32_t result = book->SaveAs(output);
    if (result != 1) {
        std::cerr << "Could not save " << output << " (result " << result << ")\n";
        return 1;
    }
    return 0;
}
