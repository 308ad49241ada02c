#pragma once

#include "biff/xls_blob.h"

#include <cstdint>
#include <memory>

namespace vandrilo {

// A new record buffer sized exactly for a record with the given id and body
// length, with its 4-byte header (id, length) already written; the caller
// appends exactly bodyLength bytes of body.
inline std::unique_ptr<TXLSBlob> NewRecord(uint16_t id, uint16_t bodyLength)
{
    auto record = std::make_unique<TXLSBlob>(4u + bodyLength);
    record->AddWord(id);
    record->AddWord(bodyLength);
    return record;
}

// A record whose body is one 16-bit value.
inline std::unique_ptr<TXLSBlob> WordRecord(uint16_t id, uint16_t value)
{
    auto record = NewRecord(id, 2);
    record->AddWord(value);
    return record;
}

} // namespace vandrilo
