#include "biff/record_split.h"

#include <vandrilo/xls_error.h>
#include "biff/record_ids.h"

#include <algorithm>

namespace vandrilo {

std::unique_ptr<TXLSBlob> SplitRecord(std::unique_ptr<TXLSBlob> record, uint16_t limit)
{
    if (!record || limit == 0 || record->DataLength() <= uint32_t{limit} + 4)
        return record;

    const uint32_t size = record->DataLength();
    const uint32_t rest = size - limit - 4; // body bytes after the first record
    const uint32_t fullContinues = rest / limit;
    const uint32_t tail = rest % limit;
    const uint64_t splitSize =
        uint64_t{limit + 4u} * (fullContinues + 1) + (tail != 0 ? tail + 4u : 0u);

    if (splitSize > UINT32_MAX)
        throw EXLSError("Record buffer larger than 4 GB");
    auto split = std::make_unique<TXLSBlob>(static_cast<uint32_t>(splitSize));
    split->AddWord(record->GetWord(0));
    split->AddWord(limit);
    split->CopyData(*record, 4, limit);
    for (uint64_t from = limit + 4u; from < size; from += limit) {
        const auto run = static_cast<uint16_t>(std::min<uint64_t>(limit, size - from));
        split->AddWord(rt::Continue);
        split->AddWord(run);
        split->CopyData(*record, static_cast<uint32_t>(from), run);
    }
    return split;
}

} // namespace vandrilo
