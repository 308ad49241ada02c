// A full sheet: every one of the 65,536 rows x 256 columns holds a number
// (16.7 million cells), filled through the public interface one row at a
// time and saved. Timed as a whole process, with its peak memory:
//
//     /usr/bin/time -f "%e s %M KB" full_sheet rk|doubles OUT.xls
//
// With i = row * 256 + col: "rk" fills as the peer workloads' numbers, of
// every ten columns five with i and five with i * 0.25 + 0.1, all numbers
// the file keeps as 4-byte RK values, so each row is one MULRK record.
// "doubles" fills every cell with i + 1/3, which only an 8-byte NUMBER
// record holds.
//
// Exit status: 0 saved, 2 usage, 1 any failure.
#include "workloads.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using namespace vandrilo;

using bench::kRows;
constexpr int32_t kColumns = 256;

void FillNumbers(IXLSWorksheet& sheet, bool doubles)
{
    std::vector<Variant> values(kColumns);
    for (int32_t row = 0; row < kRows; ++row) {
        for (int32_t col = 0; col < kColumns; ++col) {
            const double i = double(row) * kColumns + col;
            const double value = doubles ? i + 1.0 / 3 : col % 10 < 5 ? i : i * 0.25 + 0.1;
            values[static_cast<size_t>(col)] = Variant::Double(value);
        }
        sheet.RCRange(row + 1, 1, row + 1, kColumns)->SetValue(Variant::Array(values));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string_view pattern = argc == 3 ? argv[1] : "";
    if (pattern != "rk" && pattern != "doubles") {
        std::fprintf(stderr, "usage: full_sheet rk|doubles OUT.xls\n");
        return 2;
    }
    try {
        auto book = std::make_shared<TXLSWorkbook>();
        FillNumbers(*book->WorkSheets().Add(), pattern == "doubles");
        return bench::SaveWorkbook(*book, argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
