#include "cfb/byte_sink.h"

#include <algorithm>
#include <array>
#include <new>

namespace vandrilo {

bool TByteSink::PutZeros(size_t count)
{
    static constexpr std::array<uint8_t, 512> kZeros{};
    while (count > 0) {
        const size_t chunk = std::min(count, kZeros.size());
        if (!Put(kZeros.data(), chunk)) return false;
        count -= chunk;
    }
    return true;
}

bool TVectorSink::Put(const uint8_t* data, size_t count)
{
    try {
        bytes_.insert(bytes_.end(), data, data + count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace vandrilo
