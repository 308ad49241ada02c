#include "cfb/file_bytes.h"

#include "base/huge_pages.h"

#include <cstring>
#include <new>

namespace vandrilo {

TFileBytes::TFileBytes(std::vector<uint8_t>&& bytes)
    : vector_(std::move(bytes)), data_(vector_.data()), size_(vector_.size()),
      capacity_(vector_.size())
{
}

void TFileBytes::Reserve(size_t capacity)
{
    if (capacity <= capacity_)
        return;
    std::unique_ptr<uint8_t, TFree> block(static_cast<uint8_t*>(AllocateLarge(capacity)));
    if (!block)
        throw std::bad_alloc();
    if (size_ > 0)
        std::memcpy(block.get(), data_, size_);
    block_ = std::move(block);
    vector_ = {};
    data_ = block_.get();
    capacity_ = capacity;
}

} // namespace vandrilo
