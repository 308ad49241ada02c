#pragma once

#include "cfb/compound_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vandrilo::cfbtest {

// Deterministic bytes that differ from stream to stream and from sector to
// sector, so that a misplaced sector shows.
inline std::vector<uint8_t> PseudoRandomBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<uint8_t>(state);
    }
    return bytes;
}

// Writes bytes in pieces of chunk bytes; answers whether every piece was
// taken in full.
inline bool WriteInChunks(TStorageStream& stream, const std::vector<uint8_t>& bytes, size_t chunk)
{
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        const auto count = static_cast<uint32_t>(std::min(chunk, bytes.size() - at));
        if (stream.Write(bytes.data() + at, count) != count) return false;
    }
    return true;
}

} // namespace vandrilo::cfbtest
