#include "cfb/file_bytes.h"

#include <cstring>
#include <new>
#include <sys/mman.h>

namespace vandrilo {

namespace {

// The size of a transparent huge page on the machines we run on. Below it
// advice is pointless, and a smaller file is read into ordinary memory.
constexpr size_t kHugePage = size_t{2} << 20;

uint8_t* AllocateBlock(size_t capacity, size_t& allocated)
{
    if (capacity < kHugePage) {
        allocated = capacity;
        return static_cast<uint8_t*>(std::malloc(capacity == 0 ? 1 : capacity));
    }
    allocated = (capacity + kHugePage - 1) / kHugePage * kHugePage;
    auto* block = static_cast<uint8_t*>(std::aligned_alloc(kHugePage, allocated));
    if (block != nullptr)
        ::madvise(block, allocated, MADV_HUGEPAGE); // advice only: ignored where unsupported
    return block;
}

} // namespace

TFileBytes::TFileBytes(std::vector<uint8_t>&& bytes)
    : vector_(std::move(bytes)), data_(vector_.data()), size_(vector_.size()),
      capacity_(vector_.size())
{
}

void TFileBytes::Reserve(size_t capacity)
{
    if (capacity <= capacity_)
        return;
    size_t allocated = 0;
    std::unique_ptr<uint8_t, TFree> block(AllocateBlock(capacity, allocated));
    if (!block)
        throw std::bad_alloc();
    if (size_ > 0)
        std::memcpy(block.get(), data_, size_);
    block_ = std::move(block);
    vector_ = {};
    data_ = block_.get();
    capacity_ = allocated;
}

} // namespace vandrilo
