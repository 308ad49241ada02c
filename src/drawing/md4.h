#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vandrilo {

// MD4 message digest (RFC 1320). The picture store identifies every stored
// picture by the MD4 digest of its bytes; the file format carries that digest
// as the picture's identifier, so it must be the standard MD4 value.
class TMD4Hash {
public:
    using TDigest = std::array<uint8_t, 16>;

    TMD4Hash() { Init(); }

    // Starts a new message.
    void Init();
    // Adds count bytes to the message.
    void Update(const void* data, size_t count);
    void Update(std::span<const uint8_t> data) { Update(data.data(), data.size()); }
    // Finishes the message and answers its digest; the hash then starts a new
    // message, as after Init.
    TDigest MDFinal();

    // The digest of one whole message.
    static TDigest Digest(std::span<const uint8_t> data);

private:
    void Transform(const uint8_t* block);

    std::array<uint32_t, 4> FState{};
    uint64_t FBitCount = 0;
    std::array<uint8_t, 64> FBuffer{};
};

} // namespace vandrilo
