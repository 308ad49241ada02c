#include "drawing/md4.h"

#include <bit>
#include <cstring>

namespace vandrilo {

namespace {

uint32_t LoadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLE32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

constexpr uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
constexpr uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); }
constexpr uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }

} // namespace

void TMD4Hash::Init()
{
    FState = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    FBitCount = 0;
}

void TMD4Hash::Transform(const uint8_t* block)
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLE32(block + 4 * i);

    uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];

    // Round 1: word order 0..15, shifts 3, 7, 11, 19.
    static constexpr int s1[4] = {3, 7, 11, 19};
    for (int i = 0; i < 16; ++i) {
        const uint32_t t = std::rotl(a + F(b, c, d) + x[i], s1[i % 4]);
        a = d;
        d = c;
        c = b;
        b = t;
    }
    // Round 2: word order by columns, shifts 3, 5, 9, 13.
    static constexpr int s2[4] = {3, 5, 9, 13};
    static constexpr int k2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int i = 0; i < 16; ++i) {
        const uint32_t t = std::rotl(a + G(b, c, d) + x[k2[i]] + 0x5A827999u, s2[i % 4]);
        a = d;
        d = c;
        c = b;
        b = t;
    }
    // Round 3: bit-reversed word order, shifts 3, 9, 11, 15.
    static constexpr int s3[4] = {3, 9, 11, 15};
    static constexpr int k3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 16; ++i) {
        const uint32_t t = std::rotl(a + H(b, c, d) + x[k3[i]] + 0x6ED9EBA1u, s3[i % 4]);
        a = d;
        d = c;
        c = b;
        b = t;
    }

    FState[0] += a;
    FState[1] += b;
    FState[2] += c;
    FState[3] += d;
}

void TMD4Hash::Update(const void* data, size_t count)
{
    auto* in = static_cast<const uint8_t*>(data);
    size_t used = size_t(FBitCount / 8 % 64);
    FBitCount += uint64_t(count) * 8;

    if (used > 0) {
        const size_t take = count < 64 - used ? count : 64 - used;
        std::memcpy(FBuffer.data() + used, in, take);
        used += take;
        in += take;
        count -= take;
        if (used < 64)
            return;
        Transform(FBuffer.data());
    }
    for (; count >= 64; in += 64, count -= 64)
        Transform(in);
    if (count > 0)
        std::memcpy(FBuffer.data(), in, count);
}

TMD4Hash::TDigest TMD4Hash::MDFinal()
{
    // Padding: one 1 bit, zeros up to 56 bytes mod 64, then the message
    // length in bits as a little-endian 64-bit value.
    uint8_t length[8];
    StoreLE32(length, uint32_t(FBitCount));
    StoreLE32(length + 4, uint32_t(FBitCount >> 32));
    static constexpr uint8_t padding[64] = {0x80};
    const size_t used = size_t(FBitCount / 8 % 64);
    Update(padding, used < 56 ? 56 - used : 120 - used);
    Update(length, 8);

    TDigest digest;
    for (int i = 0; i < 4; ++i)
        StoreLE32(digest.data() + 4 * i, FState[i]);
    Init();
    return digest;
}

TMD4Hash::TDigest TMD4Hash::Digest(std::span<const uint8_t> data)
{
    TMD4Hash hash;
    hash.Update(data);
    return hash.MDFinal();
}

} // namespace vandrilo
