// Values stored through the plain C++ setters of ranges, and a bold column
// whose cells come after other cells of their rows.
#include "sample_registry.h"
#include <vandrilo/vandrilo.h>

#include <chrono>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using namespace vandrilo;
using namespace std::chrono_literals;

void Save(TXLSWorkbook& book, const std::filesystem::path& path)
{
    const int32_t result = book.SaveAs(path.string(), 2);
    if (result != 1)
        throw std::runtime_error("SaveAs failed with " + std::to_string(result));
}

} // namespace

// Sheet "Values": A1 NaN, A2 +infinity (both #NUM!), B1 the date 45000.25
// (2023-03-15 06:00) as a Variant into a General cell, B2 1900-01-30, B3
// 2024-03-15 18:00 through sys_time, B4 the date 45000 under "0.00", C1
// text, C2 an integer, C3 a Boolean.
VANDRILO_SAMPLE(friendly_values)
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName("Values");
    const auto cell = [sheet](const char* a1) { return sheet->Range(a1, a1); };
    cell("A1")->SetValue(std::numeric_limits<double>::quiet_NaN());
    cell("A2")->SetValue(std::numeric_limits<double>::infinity());
    cell("B1")->SetValue(Variant::Date(45000.25));
    cell("B2")->SetValue(std::chrono::year_month_day{1900y / 1 / 30});
    cell("B3")->SetValue(std::chrono::sys_days{2024y / 3 / 15} + 18h);
    cell("B4")->SetNumberFormat("0.00");
    cell("B4")->SetValue(Variant::Date(45000));
    cell("C1")->SetValue("caf\xC3\xA9");
    cell("C2")->SetValue(42);
    cell("C3")->SetValue(true);

    // Sheet "Columns": column B bold, each row filled from A to C, so B's
    // cells are never the first of their row.
    IXLSWorksheet* columns = book->WorkSheets().Add();
    columns->SetName(u"Columns");
    columns->Range("B1", "B1")->EntireColumn()->Font()->SetBold(Variant::Boolean(true));
    for (const char* row : {"1", "2", "3"})
        for (const char* column : {"A", "B", "C"})
            columns->Range(std::string(column) + row, std::string(column) + row)->SetValue(1);
    Save(*book, dir / "friendly_values.xls");
}
