// Several sheets: adding, naming, ordering, choosing the sheet the file
// opens on, and hiding sheets.
//
//     several_sheets [OUTPUT]      (default: several_sheets.xls)

#include <vandrilo/vandrilo.h>

#include <iostream>
#include <memory>
#include <string>

using namespace vandrilo;

int main(int argc, char* argv[])
{
    const std::string output = argc > 1 ? argv[1] : "several_sheets.xls";

    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorkSheets& sheets = book->WorkSheets();

    // Add() appends a sheet at the end of the tabs ("Sheet1", "Sheet2", ...).
    IXLSWorksheet* data = sheets.Add();
    data->SetName("Data");
    IXLSWorksheet* summary = sheets.Add();
    summary->SetName("Summary");
    IXLSWorksheet* lookup = sheets.Add();
    lookup->SetName("Lookup");

    // A name must be unique in the workbook, at most 31 characters, without
    // : \ / ? * [ ]. A name the workbook refuses is ignored and the sheet
    // keeps its old one.
    lookup->SetName("Data");     // taken: stays "Lookup"
    lookup->SetName("Lookup?!"); // "?" is not allowed: stays "Lookup"

    // AddBefore and AddAfter take a 1-based position, a sheet or a name.
    IXLSWorksheet* cover = sheets.AddBefore(1);
    cover->SetName("Cover");
    IXLSWorksheet* notes = sheets.AddAfter("Summary");
    notes->SetName("Notes");

    // Move(before) puts a sheet in front of another: Summary comes before
    // Data, so the tabs read Cover, Summary, Notes, Data, Lookup.
    summary->Move(data);
    notes->Move(data);

    // Each sheet gets a line of its own, so you can tell them apart.
    for (int32_t position = 1; position <= sheets.Count(); ++position) {
        IXLSWorksheet* sheet = sheets[position];
        sheet->Range("A1", "A1")->SetValue(u"This is " + sheet->Name());
        sheet->Range("B1", "B1")->SetValue(position);
    }

    // Hiding: Visible 1 hides a sheet (a reader can unhide it from its
    // menu), 2 makes it "very hidden" (only a program can unhide it).
    notes->SetVisible(Variant::Integer(1));
    lookup->SetVisible(Variant::Integer(2));

    // Activate() chooses the sheet the file opens on (it must be visible).
    summary->Activate();

    // Delete removes the sheet at a position; the ones after it close up.
    sheets.Add()->SetName("Scratch");
    sheets.Delete(sheets.GetIndexByName("Scratch"));

    const int32_t result = book->SaveAs(output);
    if (result != 1) {
        std::cerr << "Could not save " << output << " (result " << result << ")\n";
        return 1;
    }
    return 0;
}
