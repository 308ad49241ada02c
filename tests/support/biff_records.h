#pragma once

// The BIFF records of a stream, split the way a reader splits them.

#include "support/little_endian.h"
#include "support/test_failure.h"

#include <string>
#include <vector>

namespace vandrilo::testing {

struct BiffRecord {
    uint16_t id;
    Bytes body;
    uint32_t position; // stream position of the record's header
};

// The records of a BIFF stream, in order. Zero bytes after the last record
// (a stream padded to whole sectors) are skipped. A record running past the
// stream, or other bytes after the last record, fail the test and end the
// split.
inline std::vector<BiffRecord> SplitBiff(const Bytes& stream)
{
    std::vector<BiffRecord> records;
    size_t at = 0;
    while (at + 4 <= stream.size()) {
        const uint16_t id = Le16(stream, at);
        const size_t length = Le16(stream, at + 2);
        if (id == 0 && length == 0)
            break;
        if (at + 4 + length > stream.size()) {
            FailTest("record " + std::to_string(id) + " at " + std::to_string(at) +
                     " runs past the end of the stream");
            return records;
        }
        records.push_back({id,
                           Bytes(stream.begin() + static_cast<long>(at + 4),
                                 stream.begin() + static_cast<long>(at + 4 + length)),
                           static_cast<uint32_t>(at)});
        at += 4 + length;
    }
    for (size_t k = at; k < stream.size(); ++k) {
        if (stream[k] != 0) {
            FailTest("stray bytes after the last record, from " + std::to_string(at));
            break;
        }
    }
    return records;
}

} // namespace vandrilo::testing
