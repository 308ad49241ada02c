// The save pass: building every record of a workbook in memory and writing
// the compound document, for sheets of growing size. Time per cell should
// stay flat as the sheet grows.
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

#include <benchmark/benchmark.h>
#include <sstream>

namespace {

using namespace vandrilo;

std::shared_ptr<TXLSWorkbook> FilledWorkbook(int32_t rows)
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    auto cells = sheet->Cells();
    for (int32_t row = 1; row <= rows; ++row) {
        cells->Item(row, 1)->SetValue(Variant::Integer(row));
        cells->Item(row, 2)->SetValue(Variant::Double(row * 0.37));
        cells->Item(row, 3)->SetValue(Variant::Utf8(row % 2 ? "odd" : "even"));
        cells->Item(row, 4)->SetValue(Variant::Double(1.0 / row));
    }
    return book;
}

void SaveWorkbook(benchmark::State& state)
{
    const auto rows = static_cast<int32_t>(state.range(0));
    auto book = FilledWorkbook(rows);
    size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        if (book->SaveAs(out) != 1) state.SkipWithError("save failed");
        bytes = out.str().size();
    }
    state.counters["cells"] = benchmark::Counter(4.0 * rows, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SaveWorkbook)->Arg(4096)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
