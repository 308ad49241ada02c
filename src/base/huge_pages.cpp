#include "base/huge_pages.h"

#include <algorithm>

#include <sys/mman.h>

namespace vandrilo {

void* AllocateLarge(size_t bytes)
{
    if (bytes < kHugePageSize)
        return std::malloc(bytes == 0 ? 1 : bytes);
    if (bytes > SIZE_MAX - kHugePageSize)
        return nullptr;
    const size_t rounded = (bytes + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    void* memory = std::aligned_alloc(kHugePageSize, rounded);
    if (memory)
        ::madvise(memory, rounded, MADV_HUGEPAGE); // advice only: ignored where unsupported
    return memory;
}

void* TSlabArena::Allocate(size_t bytes)
{
    constexpr size_t kAlign = alignof(std::max_align_t);
    bytes = (bytes + kAlign - 1) / kAlign * kAlign;
    FSlabs.reserve(FSlabs.size() + 1); // so that recording a slab cannot throw and lose it
    if (bytes > FSlabSize / 4) {
        // A large piece gets memory of its own, so that it wastes no slab's
        // rest; an arena asked for large pieces is a large store, whose
        // next slabs may be large too.
        void* own = AllocateLarge(bytes);
        if (!own)
            throw std::bad_alloc();
        FSlabs.push_back(own);
        FSlabSize = std::min(2 * FSlabSize, kHugePageSize);
        return own;
    }
    if (bytes > FLeft) {
        void* slab = AllocateLarge(FSlabSize);
        if (!slab)
            throw std::bad_alloc();
        FSlabs.push_back(slab);
        FNext = static_cast<char*>(slab);
        FLeft = FSlabSize;
        FSlabSize = std::min(2 * FSlabSize, kHugePageSize);
    }
    void* piece = FNext;
    FNext += bytes;
    FLeft -= bytes;
    return piece;
}

void TSlabArena::Clear()
{
    for (void* slab : FSlabs)
        std::free(slab);
    FSlabs.clear();
    FNext = nullptr;
    FLeft = 0;
    FSlabSize = kFirstSlabSize;
}

} // namespace vandrilo
