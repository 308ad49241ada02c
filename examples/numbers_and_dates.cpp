// Numbers and dates with number formats: how a value is shown (decimals,
// thousands separators, percentages, currencies, date layouts) is the cell's
// number format; the value itself stays a plain number.
//
//     numbers_and_dates [OUTPUT]      (default: numbers_and_dates.xls)

#include <vandrilo/vandrilo.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>

using namespace vandrilo;
using namespace std::chrono;

int main(int argc, char* argv[])
{
    const std::string output = argc > 1 ? argv[1] : "numbers_and_dates.xls";

    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName("Numbers and dates");
    const auto cell = [sheet](const char* a1) { return sheet->Range(a1, a1); };

    // Column A says what column B shows. Number formats use the codes every
    // spreadsheet program knows; the workbook adds each new code once.
    cell("A1")->SetValue("Two decimals");
    cell("B1")->SetValue(1234.5678);
    cell("B1")->SetNumberFormat("0.00"); // 1234.57

    cell("A2")->SetValue("Thousands");
    cell("B2")->SetValue(9876543);
    cell("B2")->SetNumberFormat("#,##0"); // 9,876,543

    cell("A3")->SetValue("Percent");
    cell("B3")->SetValue(0.256);
    cell("B3")->SetNumberFormat("0%"); // 26%

    cell("A4")->SetValue("Dollars");
    cell("B4")->SetValue(-1999.5);
    // Quoted text and sections: positive;negative, the negative in red
    // brackets.
    cell("B4")->SetNumberFormat("\"$\"#,##0.00;[Red](\"$\"#,##0.00)");

    cell("A5")->SetValue("Euros");
    cell("B5")->SetValue(49.9);
    cell("B5")->SetNumberFormat("#,##0.00 \"€\""); // formats are Unicode too

    // A format can cover a whole range at once.
    sheet->Range("B6", "B8")->SetNumberFormat("0.000");
    cell("A6")->SetValue("Three decimals");
    cell("B6")->SetValue(1.0 / 3);
    cell("B7")->SetValue(2.0 / 3);
    cell("B8")->SetValue(1.0);

    // Dates: a std::chrono date becomes the spreadsheet's day number. A
    // cell with the General format gets the default date format
    // ("m/d/yyyy"); set another format to show it differently.
    cell("A10")->SetValue("Date, default format");
    cell("B10")->SetValue(2024y / March / 15);

    cell("A11")->SetValue("Date, ISO format");
    cell("B11")->SetValue(2024y / December / 31);
    cell("B11")->SetNumberFormat("yyyy-mm-dd");

    cell("A12")->SetValue("Date, long format");
    cell("B12")->SetValue(1999y / January / 1);
    cell("B12")->SetNumberFormat("d mmmm yyyy");

    // A time point carries a time of day as well ("m/d/yyyy h:mm" by
    // default); a sys_time is read as UTC wall-clock time.
    cell("A13")->SetValue("Date and time");
    cell("B13")->SetValue(sys_days{2024y / July / 4} + 14h + 30min);
    cell("B13")->SetNumberFormat("yyyy-mm-dd hh:mm");

    // Dates outside 1900-01-01 to 9999-12-31, or days that do not exist
    // (2023-02-29), raise EXLSError("Invalid date").
    try {
        cell("B14")->SetValue(2023y / February / 29);
    } catch (const EXLSError&) {
        cell("A14")->SetValue("2023-02-29 is refused");
    }

    // Wider columns so the formatted values are not shown as ###.
    sheet->Range("A1", "B1")->SetColumnWidth(Variant::Double(22));

    const int32_t result = book->SaveAs(output);
    if (result != 1) {
        std::cerr << "Could not save " << output << " (result " << result << ")\n";
        return 1;
    }
    return 0;
}
