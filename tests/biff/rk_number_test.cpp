#include "biff/rk_number.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace vandrilo {
namespace {

TEST(RKNumber, EncodesExactlyOrRefuses)
{
    struct Case {
        double value;
        bool encodable;
        uint32_t rk;
    };
    const Case cases[] = {
        {1.0, true, 0x00000006},
        {1.5, true, 0x0000025B},
        {0.5, true, 0x000000CB},
        {0.01, true, 0x00000007},
        {0.125, true, 0x3FC00000},
        {-1.0, true, 0xFFFFFFFE},
        {-0.0, true, 0x80000000}, // keeps its sign
        {536870912.0, true, 0x41C00000}, // 2^29: not an RK integer
        {1e10, false, 0},
        {2147483648.0, false, 0},
        {0.1 + 0.2, false, 0},
        {std::numeric_limits<double>::quiet_NaN(), false, 0},
        {std::numeric_limits<double>::infinity(), false, 0},
    };
    for (const auto& c : cases) {
        uint32_t rk = 0;
        EXPECT_EQ(EncodeRK(c.value, rk), c.encodable) << c.value;
        if (c.encodable) {
            EXPECT_EQ(rk, c.rk) << c.value;
        }
    }
}

TEST(RKNumber, DecodedValueIsTheOriginal)
{
    // Decoding per the format: integer or high double bits, then /100.
    const auto decode = [](uint32_t rk) {
        double value;
        if (rk & 2) {
            value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
        } else {
            const uint64_t bits = uint64_t{rk & ~3u} << 32;
            std::memcpy(&value, &bits, sizeof value);
        }
        return (rk & 1) ? value / 100 : value;
    };
    for (const double value : {3.25, -7.75, 12345.67, 1.0 / 1024, 65536.5, -0.0}) {
        uint32_t rk;
        ASSERT_TRUE(EncodeRK(value, rk)) << value;
        EXPECT_EQ(decode(rk), value) << value;
        EXPECT_EQ(std::signbit(decode(rk)), std::signbit(value)) << value;
    }
}

} // namespace
} // namespace vandrilo
