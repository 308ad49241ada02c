#include "cfb/stream_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vandrilo {

namespace {

constexpr size_t kFirstBlock = 4096;
constexpr size_t kLargestBlock = size_t{1} << 20;

} // namespace

size_t TStreamBuffer::Append(const uint8_t* data, size_t count)
{
    size_t taken = 0;
    while (taken < count) {
        if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) {
            const size_t capacity =
                std::clamp(static_cast<size_t>(size_), kFirstBlock, kLargestBlock);
            Block block;
            block.owned.reset(new (std::nothrow) uint8_t[capacity]);
            if (!block.owned) break;
            block.bytes = block.owned.get();
            block.capacity = capacity;
            try {
                blocks_.push_back(std::move(block));
            } catch (const std::bad_alloc&) {
                break;
            }
        }
        Block& block = blocks_.back();
        const size_t chunk = std::min(count - taken, block.capacity - block.used);
        std::memcpy(block.bytes + block.used, data + taken, chunk);
        block.used += chunk;
        taken += chunk;
    }
    size_ += taken;
    return taken;
}

bool TStreamBuffer::Adopt(std::vector<uint8_t> bytes, size_t count)
{
    Block block;
    block.adopted = std::move(bytes);
    block.bytes = block.adopted.data();
    block.capacity = block.used = count;
    try {
        blocks_.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        return false;
    }
    size_ += count;
    return true;
}

bool TStreamBuffer::Drain(TByteSink& sink)
{
    bool ok = true;
    for (Block& block : blocks_) {
        ok = ok && sink.Put(block.bytes, block.used);
        block.owned.reset();
        block.adopted = {};
    }
    blocks_.clear();
    size_ = 0;
    return ok;
}

} // namespace vandrilo
