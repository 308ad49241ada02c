#include "drawing/md4.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vandrilo {
namespace {

std::string Hex(const TMD4Hash::TDigest& digest)
{
    std::string text;
    char pair[3];
    for (uint8_t b : digest) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

std::span<const uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The test suite of RFC 1320, appendix A.5.
TEST(MD4Test, RfcTestSuite)
{
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(TMD4Hash::Digest(Bytes(c.message))), c.digest) << '"' << c.message << '"';
}

// Feeding a message in pieces of every size that crosses the 64-byte block
// and the 56-byte padding boundary gives the digest of the whole message, and
// MDFinal leaves the hash ready for the next message.
TEST(MD4Test, PiecewiseUpdatesMatchOneShot)
{
    std::vector<uint8_t> message(200);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = uint8_t(i * 7 + 3);

    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 200u}) {
        const std::span<const uint8_t> whole(message.data(), length);
        const auto expected = TMD4Hash::Digest(whole);
        for (size_t piece : {1u, 3u, 17u, 64u}) {
            TMD4Hash hash;
            for (size_t at = 0; at < length; at += piece)
                hash.Update(whole.subspan(at, std::min(piece, length - at)));
            EXPECT_EQ(hash.MDFinal(), expected) << "length " << length << " piece " << piece;
            hash.Update(Bytes("abc"));
            EXPECT_EQ(Hex(hash.MDFinal()), "a448017aaf21d8525fc10ae87aa6729d");
        }
    }
}

} // namespace
} // namespace vandrilo
