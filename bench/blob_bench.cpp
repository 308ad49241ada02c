// Record buffers and record lists during a save: many small records (cells,
// formats) and a few large ones (pictures, string tables), each built in an
// exactly sized buffer, split when oversize and copied once into the pages,
// against small records written straight into the pages.
#include <vandrilo/xls_error.h>
#include "biff/record_split.h"
#include "biff/xls_blob.h"
#include "biff/list_record.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using vandrilo::SplitRecord;
using vandrilo::TXLSBlob;
using vandrilo::TXLSBlobList;

// A NUMBER cell record as a sheet writer builds it: 4-byte header, 14-byte body.
std::unique_ptr<TXLSBlob> NumberRecord(uint16_t row, double value)
{
    auto record = std::make_unique<TXLSBlob>(18);
    record->AddWord(0x0203);
    record->AddWord(14);
    record->AddWord(row);
    record->AddWord(0);
    record->AddWord(15);
    record->AddDouble(value);
    return record;
}

void BM_AppendSmallRecords(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        TXLSBlobList list;
        for (uint32_t i = 0; i < count; ++i)
            list.Append(NumberRecord(static_cast<uint16_t>(i), i * 0.5));
        benchmark::DoNotOptimize(list.TotalSize());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * count * 18);
}
BENCHMARK(BM_AppendSmallRecords)->Arg(1000)->Arg(100000);

// The same records written straight into the list's pages.
void BM_WriteSmallRecordsInPlace(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        TXLSBlobList list;
        for (uint32_t i = 0; i < count; ++i) {
            vandrilo::TListRecord record = list.Record(0x0203, 14);
            record.Word(static_cast<uint16_t>(i)).Word(0).Word(15).Double(i * 0.5);
            if (record.Close() != vandrilo::xlsOK)
                state.SkipWithError("record refused");
        }
        benchmark::DoNotOptimize(list.TotalSize());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * count * 18);
}
BENCHMARK(BM_WriteSmallRecordsInPlace)->Arg(1000)->Arg(100000);

void BM_AppendLargeRecords(benchmark::State& state)
{
    const auto body = static_cast<uint32_t>(state.range(0));
    TXLSBlob picture(4 + body);
    picture.AddWord(0x00EB);
    picture.AddWord(0);
    picture.SetDataSize(4 + body);
    for (auto _ : state) {
        TXLSBlobList list;
        for (int i = 0; i < 4; ++i) {
            auto record = std::make_unique<TXLSBlob>(picture.DataLength());
            record->CopyData(picture);
            list.Append(SplitRecord(std::move(record), 8224));
        }
        benchmark::DoNotOptimize(list.TotalSize());
    }
    state.SetBytesProcessed(state.iterations() * 4 * int64_t{body});
}
BENCHMARK(BM_AppendLargeRecords)->Arg(100'000)->Arg(4'000'000);

} // namespace
