#pragma once

#include "biff/xls_blob.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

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

// A record body grown field by field, for records whose length is known
// only once they are built.
class TRecordBody {
public:
    TRecordBody& Byte(uint8_t v)
    {
        FBytes.push_back(v);
        return *this;
    }
    TRecordBody& Word(uint16_t v)
    {
        return Byte(static_cast<uint8_t>(v)).Byte(static_cast<uint8_t>(v >> 8));
    }
    TRecordBody& Long(uint32_t v)
    {
        return Word(static_cast<uint16_t>(v)).Word(static_cast<uint16_t>(v >> 16));
    }
    TRecordBody& Double(double v)
    {
        const auto bits = std::bit_cast<uint64_t>(v);
        return Long(static_cast<uint32_t>(bits)).Long(static_cast<uint32_t>(bits >> 32));
    }
    TRecordBody& Bytes(std::span<const uint8_t> v)
    {
        FBytes.insert(FBytes.end(), v.begin(), v.end());
        return *this;
    }
    TRecordBody& Zeros(std::size_t n)
    {
        FBytes.insert(FBytes.end(), n, 0);
        return *this;
    }
    const std::vector<uint8_t>& Data() const { return FBytes; }
    // The record, or nullptr when the body does not fit one BIFF8 record
    // (8,224 bytes).
    std::unique_ptr<TXLSBlob> Record(uint16_t id) const
    {
        constexpr std::size_t kMaxBody = 8224;
        if (FBytes.size() > kMaxBody)
            return nullptr;
        auto record = NewRecord(id, static_cast<uint16_t>(FBytes.size()));
        record->AddBytes(FBytes);
        return record;
    }

private:
    std::vector<uint8_t> FBytes;
};

} // namespace vandrilo
