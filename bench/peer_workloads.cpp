// The side-by-side workloads: one program per run, writing exactly the
// cells or picture a workload names through the public interface, one call
// per cell as a user would write it, and saving. Timed as a whole process
// next to other spreadsheet writers.
//
//     peer_workloads WORKLOAD OUT.xls INPUT_DIR
//
// Exit status: 0 saved, 2 usage, 3 a workload this program does not know,
// 1 any failure.
#include "workloads.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace vandrilo;
using namespace vandrilo::bench;

bool PlacePicture(IXLSWorksheet& sheet, const std::filesystem::path& file)
{
    sheet.Range("B2", "B2")->Select();
    return sheet.Shapes().AddPicture(file.string()) != nullptr;
}

// Fills the workbook for the workload; false when it is not one of ours.
bool Fill(TXLSWorkbook& book, std::string_view workload, const std::filesystem::path& inputs)
{
    IXLSWorkSheets& sheets = book.WorkSheets();
    if (workload == "W4") {
        for (int32_t s = 0; s < 20; ++s)
            WriteNumbers(*sheets.Add(), 5000, int64_t{s} * 50000);
        return true;
    }
    IXLSWorksheet& sheet = *sheets.Add();
    if (workload == "W1") {
        WriteNumbers(sheet, kRows, 0);
    } else if (workload == "W2a" || workload == "W2b") {
        WriteTexts(sheet, workload == "W2a");
    } else if (workload == "W3j" || workload == "W3p" || workload == "W3b" || workload == "W3s") {
        const char* name = workload == "W3j"   ? "big.jpg"
                           : workload == "W3p" ? "small.png"
                           : workload == "W3b" ? "big.bmp"
                                               : "small.bmp";
        if (!PlacePicture(sheet, inputs / name))
            throw EXLSError(std::string("Could not place ") + name);
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: peer_workloads WORKLOAD OUT.xls INPUT_DIR\n");
        return 2;
    }
    try {
        auto book = std::make_shared<TXLSWorkbook>();
        if (!Fill(*book, argv[1], argv[3]))
            return 3;
        return SaveWorkbook(*book, argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
