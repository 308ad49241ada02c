#pragma once

// Saves a workbook in memory and splits the result into its BIFF records,
// so tests can look at the bytes a reader would see.

#include <vandrilo/workbook.h>
#include "support/biff_records.h"
#include "support/compound_reader.h"

#include <gtest/gtest.h>
#include <sstream>

namespace vandrilo::testing {

struct SavedWorkbook {
    int32_t result = 0;
    Bytes file;
    Bytes stream;
    std::vector<BiffRecord> records;

    // Records from the first with the given id at or after position `from`.
    const BiffRecord* Find(uint16_t id, size_t from = 0) const
    {
        for (size_t k = from; k < records.size(); ++k)
            if (records[k].id == id) return &records[k];
        return nullptr;
    }
    size_t CountOf(uint16_t id) const
    {
        size_t n = 0;
        for (const auto& r : records) n += r.id == id;
        return n;
    }
    std::vector<uint16_t> Ids() const
    {
        std::vector<uint16_t> ids;
        for (const auto& r : records) ids.push_back(r.id);
        return ids;
    }
    // The ids of the substream whose BOF is the k-th (0 = globals).
    std::vector<uint16_t> SubstreamIds(int k) const
    {
        std::vector<uint16_t> ids;
        int seen = -1;
        for (const auto& r : records) {
            if (r.id == 0x0809) ++seen;
            if (seen == k) ids.push_back(r.id);
            if (seen == k && r.id == 0x000A) break;
        }
        return ids;
    }
};

inline SavedWorkbook SaveInMemory(TXLSWorkbook& book, int32_t format = 2)
{
    SavedWorkbook saved;
    std::ostringstream out;
    saved.result = book.SaveAs(out, format);
    const std::string bytes = out.str();
    saved.file.assign(bytes.begin(), bytes.end());
    const auto stream = ReadCompoundStream(saved.file, format == 1 ? u"Book" : u"Workbook");
    if (stream) {
        saved.stream = *stream;
        saved.records = SplitBiff(saved.stream);
    }
    return saved;
}

inline Bytes Body(std::initializer_list<int> bytes)
{
    Bytes b;
    for (const int v : bytes) b.push_back(static_cast<uint8_t>(v));
    return b;
}

} // namespace vandrilo::testing
