// Frozen panes: keep the header row and the first column in view while the
// rest of the sheet scrolls.
//
//     frozen_panes [OUTPUT]      (default: frozen_panes.xls)

#include <vandrilo/vandrilo.h>

#include <iostream>
#include <memory>
#include <string>

using namespace vandrilo;

int main(int argc, char* argv[])
{
    const std::string output = argc > 1 ? argv[1] : "frozen_panes.xls";

    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName("Readings");

    // A table larger than the window: days down, stations across.
    sheet->Range("A1", "A1")->SetValue("Day");
    for (int32_t station = 1; station <= 30; ++station)
        sheet->Cells()->Item(1, station + 1)->SetValue("Station " + std::to_string(station));
    for (int32_t day = 1; day <= 365; ++day) {
        sheet->Cells()->Item(day + 1, 1)->SetValue(day);
        for (int32_t station = 1; station <= 30; ++station)
            sheet->Cells()->Item(day + 1, station + 1)->SetValue(day * 0.1 + station);
    }
    sheet->Range("A1", "A1")->EntireRow()->Font()->SetBold(Variant::Boolean(true));

    // FreezePanes(rows, columns, first column right, first row below): the
    // first two say how many rows and columns stay in view (1 and 1: row 1
    // and column A), the last two which column and row (0-based) the
    // scrolling part shows first (1 and 1: B2, right where the frozen part
    // ends). It answers 1 when the panes are set.
    if (sheet->FreezePanes(1, 1, 1, 1) != 1) {
        std::cerr << "Could not freeze the panes\n";
        return 1;
    }

    const int32_t result = book->SaveAs(output);
    if (result != 1) {
        std::cerr << "Could not save " << output << " (result " << result << ")\n";
        return 1;
    }
    return 0;
}
