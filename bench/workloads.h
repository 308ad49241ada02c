#pragma once

// The cell workloads shared by the side-by-side comparison and the phase
// benchmarks, written through the public interface one call per cell.

#include <vandrilo/vandrilo.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace vandrilo::bench {

inline constexpr int32_t kRows = 65536;
inline constexpr int32_t kColumns = 10;

// Cell i = row * 10 + col (plus base): columns 0-4 hold i, columns 5-9
// hold i * 0.25 + 0.1.
inline void WriteNumbers(IXLSWorksheet& sheet, int32_t rows, int64_t base = 0)
{
    const IXLSRangeRef cells = sheet.Cells();
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < kColumns; ++col) {
            const int64_t i = base + int64_t{row} * kColumns + col;
            if (col < 5)
                cells->Item(row + 1, col + 1)->SetValue(i);
            else
                cells->Item(row + 1, col + 1)->SetValue(static_cast<double>(i) * 0.25 + 0.1);
        }
    }
}

// Every text distinct ("r{row}c{col}") or 100 texts repeated ("v{i % 100}").
inline void WriteTexts(IXLSWorksheet& sheet, bool distinct)
{
    const IXLSRangeRef cells = sheet.Cells();
    char text[32];
    for (int32_t row = 0; row < kRows; ++row) {
        for (int32_t col = 0; col < kColumns; ++col) {
            const int length =
                distinct ? std::snprintf(text, sizeof text, "r%dc%d", row, col)
                         : std::snprintf(text, sizeof text, "v%d", (row * kColumns + col) % 100);
            cells->Item(row + 1, col + 1)->SetValue(std::string_view(text, length));
        }
    }
}

// Saves the workbook to path; the program's exit status: 0 when saved, 1
// (with the result code on standard error) when not.
inline int SaveWorkbook(TXLSWorkbook& book, const char* path)
{
    const int32_t result = book.SaveAs(std::string_view(path));
    if (result == xlsOK)
        return 0;
    std::fprintf(stderr, "could not save %s (result %d)\n", path, result);
    return 1;
}

} // namespace vandrilo::bench
