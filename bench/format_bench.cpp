// Cell formatting through ranges at sheet scale: changing the formats of
// 100,000 and 200,000 cells with a handful of distinct formats, and saving
// the formatted workbook. A format change looks the new format up once per
// distinct old format, so both should grow linearly with the cells.

#include <vandrilo/range_format.h>
#include <vandrilo/variant.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include "formats/format_list.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <sstream>

namespace vandrilo {
namespace {

constexpr int32_t kColumns = 100;

// A sheet of numbers, cells / kColumns rows of kColumns columns.
std::shared_ptr<TXLSWorkbook> NumberSheet(int32_t cells)
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->RCRange(1, 1, cells / kColumns, kColumns)->SetValue(Variant::Double(1.5));
    return book;
}

// Bold everywhere, a fill on the left half, centred on the right half, a
// number format on the top half: five new formats over the cells.
void Format(IXLSWorksheet& sheet, int32_t cells)
{
    const int32_t rows = cells / kColumns;
    sheet.RCRange(1, 1, rows, kColumns)->Font()->SetBold(Variant::Boolean(true));
    sheet.RCRange(1, 1, rows, kColumns / 2)->Interior()->SetColorIndex(Variant::Integer(6));
    sheet.RCRange(1, kColumns / 2 + 1, rows, kColumns)->SetHorizontalAlignment(Variant::Integer(xlHAlignCenter));
    sheet.RCRange(1, 1, rows / 2, kColumns)->SetNumberFormat(Variant::String(u"0.00"));
}

void BM_FormatCells(benchmark::State& state)
{
    const auto cells = static_cast<int32_t>(state.range(0));
    int32_t formats = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = NumberSheet(cells);
        state.ResumeTiming();
        Format(*book->WorkSheets().Get(1), cells);
        formats = book->_XFList().ListSize() - 21;
        state.PauseTiming();
        book.reset(); // freeing the sheet is not part of formatting it
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * cells * 4); // four changes per cell on average
    state.counters["new formats"] = formats;
    state.SetComplexityN(cells);
}
BENCHMARK(BM_FormatCells)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_SaveFormattedCells(benchmark::State& state)
{
    const auto cells = static_cast<int32_t>(state.range(0));
    auto book = NumberSheet(cells);
    Format(*book->WorkSheets().Get(1), cells);
    size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        if (book->SaveAs(out) != 1) state.SkipWithError("SaveAs failed");
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetComplexityN(cells);
}
BENCHMARK(BM_SaveFormattedCells)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
} // namespace vandrilo
