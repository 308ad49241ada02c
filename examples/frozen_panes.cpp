// Frozen panes: keep the header row and the first column in view while the
// rest of the sheet scrolls.
//
//     frozen_panes [OUTPUT]      (default: frozen_panes.xls)

#include <vandrilo/vandrilo.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>

using namespace vandrilo;
using namespace std::chrono;

int main(int argc, char* argv[])
{
    const std::string output = argc > 1 ? argv[1] : "frozen_panes.xls";

    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName("Readings");

    // A table larger than the window: the days of 2024 down, a day number
    // and a date in the first two columns, then thirty stations across.
    sheet->Range("A1", "A1")->SetValue("Day");
    sheet->Range("B1", "B1")->SetValue("Date");
    for (int32_t station = 1; station <= 30; ++station)
        sheet->Cells()->Item(1, station + 2)->SetValue("Station " + std::to_string(station));
    const sys_days newYear = 2024y / January / 1;
    for (int32_t day = 1; day <= 366; ++day) {
        sheet->Cells()->Item(day + 1, 1)->SetValue(day);
        sheet->Cells()->Item(day + 1, 2)->SetValue(newYear + days(day - 1));
        for (int32_t station = 1; station <= 30; ++station)
            sheet->Cells()->Item(day + 1, station + 2)->SetValue(day * 0.1 + station);
    }
    sheet->Range("B2", "B367")->SetNumberFormat("ddd d mmm");
    sheet->Range("A1", "A1")->EntireRow()->Font()->SetBold(Variant::Boolean(true));

    // FreezePanes(rows, columns, leftColumn, topRow) keeps the first `rows`
    // rows and `columns` columns in view: here row 1 (the headings) and
    // columns A and B (day and date). leftColumn and topRow, counted from
    // 0, are the first column and row the scrolling part shows: 2 and 1,
    // that is C2, right where the frozen part ends. It answers 1 when the
    // panes are set.
    if (sheet->FreezePanes(1, 2, 2, 1) != 1) {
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
