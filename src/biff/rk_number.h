#pragma once

#include <cstdint>

namespace vandrilo {

// The RK form of a number, BIFF's compact 32-bit encoding: an integer or the
// high 30 bits of a double, optionally divided by 100. Answers false when the
// value has no exact RK form.
bool EncodeRK(double value, uint32_t& rk);
// The number an RK value stands for.
double DecodeRK(uint32_t rk);

} // namespace vandrilo
