// The older BIFF5 format (Excel 5.0/95) for programs that read nothing
// newer. Same object model, one argument more when saving. BIFF5 stores
// text in the workbook's code page (Windows-1252 by default), so keep to
// characters of that code page.
//
//     biff5_output [OUTPUT]      (default: biff5_output.xls)

#include <vandrilo/vandrilo.h>

#include <iostream>
#include <memory>
#include <string>

using namespace vandrilo;

int main(int argc, char* argv[])
{
    const std::string output = argc > 1 ? argv[1] : "biff5_output.xls";

    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName("Old format");
    sheet->Range("A1", "A1")->SetValue("Café crème");
    sheet->Range("A1", "A1")->Font()->SetBold(Variant::Boolean(true));
    sheet->Range("A2", "A2")->SetValue(1234.5);
    sheet->Range("A2", "A2")->SetNumberFormat("#,##0.00");
    sheet->Range("A3", "A3")->SetValue(true);
    book->WorkSheets().Add()->SetName("Second");

    // The second argument of SaveAs is the file format: xlExcel5 (1) for
    // BIFF5, xlExcel97 (2, the default) for BIFF8.
    const int32_t result = book->SaveAs(output, xlExcel5);
    if (result != 1) {
        std::cerr << "Could not save " << output << " (result " << result << ")\n";
        return 1;
    }
    return 0;
}
