#pragma once

// The bytes and records appended to a record list.

#include "biff/xls_blob_list.h"
#include "support/biff_records.h"

namespace vandrilo::testing {

inline Bytes ListBytes(const TXLSBlobList& list)
{
    if (list.TotalSize() == 0)
        return {};
    const auto data = list.GetData(0, list.TotalSize());
    return {data->Bytes().begin(), data->Bytes().end()};
}

inline std::vector<BiffRecord> SplitBiff(const TXLSBlobList& list)
{
    return SplitBiff(ListBytes(list));
}

} // namespace vandrilo::testing
