// A large workbook's life in phases, through the public interface: filling
// 65,536 x 10 cells (numbers, distinct texts or 100 repeated texts),
// saving it to a file, and freeing it. The side-by-side program
// (peer_workloads) times the same work as one process.
#include "workloads.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

using namespace vandrilo;

enum Kind { kNumbers, kDistinctTexts, kRepeatedTexts };

std::shared_ptr<TXLSWorkbook> Filled(int64_t kind)
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet& sheet = *book->WorkSheets().Add();
    if (kind == kNumbers)
        bench::WriteNumbers(sheet, bench::kRows);
    else
        bench::WriteTexts(sheet, kind == kDistinctTexts);
    return book;
}

void SetCells(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}

void BM_Build(benchmark::State& state)
{
    for (auto _ : state) {
        auto book = Filled(state.range(0));
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    SetCells(state);
}

void BM_Save(benchmark::State& state)
{
    const auto book = Filled(state.range(0));
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "vandrilo_phases_bench.xls";
    for (auto _ : state) {
        if (book->SaveAs(file.string()) != xlsOK)
            state.SkipWithError("save failed");
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
    SetCells(state);
}

void BM_Free(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto book = Filled(state.range(0));
        state.ResumeTiming();
        book.reset();
    }
    SetCells(state);
}

#define PHASE(name)                                                                                \
    BENCHMARK(name)                                                                                \
        ->ArgName("kind")                                                                          \
        ->Arg(kNumbers)                                                                            \
        ->Arg(kDistinctTexts)                                                                      \
        ->Arg(kRepeatedTexts)                                                                      \
        ->Unit(benchmark::kMillisecond)
PHASE(BM_Build);
PHASE(BM_Save);
PHASE(BM_Free);

} // namespace
