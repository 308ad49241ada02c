#pragma once

#include "cfb/compound_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vandrilo::testing {

// A stream kept in memory that takes at most `capacity` bytes in all, so a
// test can make a write fall short.
class TMemoryStream : public TStorageStream {
public:
    explicit TMemoryStream(uint64_t capacity = UINT64_MAX) : FCapacity(capacity) {}

    uint32_t Write(const void* data, uint32_t count) override
    {
        ++FWriteCalls;
        const auto taken = static_cast<uint32_t>(std::min<uint64_t>(count, FCapacity - FBytes.size()));
        const auto* bytes = static_cast<const uint8_t*>(data);
        FBytes.insert(FBytes.end(), bytes, bytes + taken);
        return taken;
    }
    uint64_t Position() const override { return FBytes.size(); }

    const std::vector<uint8_t>& Bytes() const { return FBytes; }
    int WriteCalls() const { return FWriteCalls; }

private:
    uint64_t FCapacity;
    std::vector<uint8_t> FBytes;
    int FWriteCalls = 0;
};

} // namespace vandrilo::testing
