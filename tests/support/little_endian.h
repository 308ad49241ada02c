#pragma once

// Little-endian fields of the bytes a test reads or builds. Reading past the
// bytes throws std::out_of_range, which fails the test instead of reading
// stray memory.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vandrilo::testing {

using Bytes = std::vector<uint8_t>;

// A copy of bytes held elsewhere (a picture's buffer, a record's body).
inline Bytes ToBytes(std::span<const uint8_t> bytes)
{
    return {bytes.begin(), bytes.end()};
}

// The width-byte (1 to 4) little-endian number at offset.
inline uint32_t LeN(const Bytes& bytes, size_t offset, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | bytes.at(offset + static_cast<size_t>(i));
    return value;
}

inline uint16_t Le16(const Bytes& bytes, size_t offset)
{
    return static_cast<uint16_t>(LeN(bytes, offset, 2));
}

inline uint32_t Le32(const Bytes& bytes, size_t offset)
{
    return LeN(bytes, offset, 4);
}

// Appends value as a width-byte little-endian number.
inline void PutLe(Bytes& out, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace vandrilo::testing
