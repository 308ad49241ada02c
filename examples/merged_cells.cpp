// Merged cells: a title across a table, a label down several rows, and
// merging row by row.
//
//     merged_cells [OUTPUT]      (default: merged_cells.xls)

#include <vandrilo/vandrilo.h>

#include <iostream>
#include <memory>
#include <string>

using namespace vandrilo;

int main(int argc, char* argv[])
{
    const std::string output = argc > 1 ? argv[1] : "merged_cells.xls";

    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName("Merged");

    // A title over four columns. Merge() makes the range one area; the area
    // shows the value of its top-left cell, here centred over A1:D1.
    auto title = sheet->Range("A1", "D1");
    title->Merge();
    title->SetValue("Quarterly report");
    title->SetHorizontalAlignment(Variant::Integer(xlHAlignCenter));
    title->Font()->SetBold(Variant::Boolean(true));

    // The table under it; a value set on a range goes into each of its cells.
    sheet->Range("B2", "B2")->SetValue("Q1");
    sheet->Range("C2", "C2")->SetValue("Q2");
    sheet->Range("D2", "D2")->SetValue("Q3");
    sheet->Range("B3", "D5")->SetValue(100);

    // A label down three rows, centred vertically beside them.
    auto label = sheet->Range("A3", "A5");
    label->Merge();
    label->SetValue("Sales");
    label->SetVerticalAlignment(Variant::Integer(xlVAlignCenter));

    // Merge(true) merges each row of the range on its own: F2:G2, F3:G3 and
    // F4:G4 become three areas.
    auto notes = sheet->Range("F2", "G4");
    notes->Merge(true);
    notes->SetValue("note");

    // Values set on the other cells of an area are dropped: only the
    // top-left cell of an area holds one.
    sheet->Range("B1", "B1")->SetValue("ignored");

    // MergeArea() finds the area a cell belongs to; Unmerge() ends it. Here
    // an area is made and ended again, so I2:J2 stay two plain cells.
    auto temporary = sheet->Range("I2", "J2");
    temporary->Merge();
    sheet->Range("J2", "J2")->MergeArea()->Unmerge();
    temporary->SetValue("not merged");

    const int32_t result = book->SaveAs(output);
    if (result != 1) {
        std::cerr << "Could not save " << output << " (result " << result << ")\n";
        return 1;
    }
    return 0;
}
