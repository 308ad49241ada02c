#include "biff/rk_number.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace vandrilo {

namespace {

constexpr double kIntegerLimit = 536870912.0; // 2^29

uint64_t Bits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

bool EncodeRK(double value, uint32_t& rk)
{
    if (!(std::fabs(value) < 2147483648.0)) return false; // also refuses NaN
    // Negative zero would come back as +0 through the integer forms; its
    // double bits encode exactly.
    if (value == 0 && std::signbit(value)) {
        rk = 0x80000000u;
        return true;
    }
    const double whole = std::trunc(value);
    if (whole == value && whole >= -kIntegerLimit && whole < kIntegerLimit) {
        rk = static_cast<uint32_t>(static_cast<int32_t>(whole) * 4 + 2);
        return true;
    }
    const double hundredths = std::nearbyint(value * 100.0);
    if (hundredths / 100.0 == value && hundredths >= -kIntegerLimit && hundredths < kIntegerLimit) {
        rk = static_cast<uint32_t>(static_cast<int32_t>(hundredths) * 4 + 3);
        return true;
    }
    const uint64_t bits = Bits(value);
    if ((bits & 0x3FFFFFFFFull) == 0) {
        rk = static_cast<uint32_t>(bits >> 32) & ~3u;
        return true;
    }
    // value x 100 must be exact: the fused multiply-add sees any rounding.
    const double scaled = value * 100.0;
    const uint64_t scaledBits = Bits(scaled);
    if ((scaledBits & 0x3FFFFFFFFull) == 0 && std::fma(value, 100.0, -scaled) == 0.0) {
        rk = (static_cast<uint32_t>(scaledBits >> 32) & ~3u) + 1;
        return true;
    }
    return false;
}

// Bit 0 divides by 100, bit 1 marks a 30-bit integer, else the top 30
// bits of a double.
double DecodeRK(uint32_t rk)
{
    const double value = (rk & 0x2) ? static_cast<double>(static_cast<int32_t>(rk) >> 2)
                                    : std::bit_cast<double>(uint64_t{rk & 0xFFFFFFFCu} << 32);
    return (rk & 0x1) ? value / 100.0 : value;
}

} // namespace vandrilo
