// The short example of README.md, line for line, inside a main function, so
// that the build proves it compiles with the public headers alone.
// tests/interop/test_examples.py checks that the two stay the same and runs
// it in a folder that holds a photo.jpg.
#include <vandrilo/vandrilo.h>

#include <chrono>

using namespace vandrilo;
using namespace std::chrono_literals;

int main()
{
    // clang-format off
auto book = std::make_shared<TXLSWorkbook>();      // held through IXLSWorkBook
IXLSWorksheet* sheet = book->WorkSheets().Add();   // "Sheet1", selected and active
sheet->SetName("Sheet with image");
sheet->Range("B2", "B2")->SetValue("Hello");       // text, UTF-8 or UTF-16
sheet->Range("C2", "C2")->SetValue(42);            // a number
sheet->Range("D2", "D2")->SetValue(std::chrono::year_month_day{2024y / 3 / 15}); // m/d/yyyy
sheet->Cells()->Item(3, 2)->Select();              // B3 becomes the selection
sheet->Shapes().AddPicture("photo.jpg");          // top-left corner at B3
int32_t result = book->SaveAs("Book.xls");         // 1 on success
    // clang-format on
    return result == 1 ? 0 : 1;
}
