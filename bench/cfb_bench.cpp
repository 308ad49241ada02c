// Writing a 9 MB stream into an in-memory compound document: the cost of
// buffering the stream, laying the document out and producing its bytes.
#include "cfb/compound_file.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

void BM_CompoundFileInMemory(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    constexpr uint32_t kPiece = 4048; // one record page at a time, as workbooks are written
    std::vector<uint8_t> page(kPiece);
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 31 + 7);

    for (auto _ : state) {
        auto document = vandrilo::TCompoundFile::CreateInMemory();
        vandrilo::TStorageStream* stream = document->CreateStream(u"Workbook");
        for (size_t written = 0; written < size; written += kPiece) {
            const auto count = static_cast<uint32_t>(std::min<size_t>(kPiece, size - written));
            if (stream->Write(page.data(), count) != count) state.SkipWithError("short write");
        }
        if (!document->Commit()) state.SkipWithError("commit failed");
        benchmark::DoNotOptimize(document->Bytes().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_CompoundFileInMemory)->Arg(9'000'000)->Unit(benchmark::kMillisecond);

} // namespace
