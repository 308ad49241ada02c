#pragma once

#include "biff/xls_blob.h"

#include <cstdint>
#include <vector>

namespace vandrilo::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes Used(const TXLSBlob& blob)
{
    return {blob.Bytes().begin(), blob.Bytes().end()};
}

// The bytes a record writes through GetData (empty when it writes nothing).
template <class Record>
Bytes Written(const Record& record)
{
    const auto data = record.GetData();
    return data ? Used(*data) : Bytes();
}

} // namespace vandrilo::testing
