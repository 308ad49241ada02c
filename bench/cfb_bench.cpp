// Writing a 9 MB stream into an in-memory compound document: the cost of
// buffering the stream, laying the document out and producing its bytes.
// The stream arrives either copied in pieces of 4048 bytes (how workbooks
// were written) or handed over as whole 64 KiB pages that the stream takes
// instead of copying (how record lists hand their pages on now).
#include "cfb/compound_file.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

void BM_CompoundFileInMemory(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    const bool adopt = state.range(1) != 0;
    const uint32_t piece = adopt ? 64 * 1024 : 4048;
    std::vector<uint8_t> page(piece);
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 31 + 7);

    for (auto _ : state) {
        auto document = vandrilo::TCompoundFile::CreateInMemory();
        vandrilo::TStorageStream* stream = document->CreateStream(u"Workbook");
        for (size_t written = 0; written < size; written += piece) {
            const auto count = static_cast<uint32_t>(std::min<size_t>(piece, size - written));
            // An adopted page is a fresh copy here: a writer builds each page anyway.
            const uint32_t taken =
                adopt ? stream->Adopt(page, count) : stream->Write(page.data(), count);
            if (taken != count) state.SkipWithError("short write");
        }
        if (!document->Commit()) state.SkipWithError("commit failed");
        benchmark::DoNotOptimize(document->Bytes().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_CompoundFileInMemory)
    ->ArgNames({"bytes", "adopt"})
    ->Args({9'000'000, 0})
    ->Args({9'000'000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
