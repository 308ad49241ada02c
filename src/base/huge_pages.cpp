#include "base/huge_pages.h"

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
    if (bytes > kHugePageSize / 4) {
        // A large piece gets its own slab, so that it wastes no slab's rest.
        void* own = AllocateLarge(bytes);
        if (!own)
            throw std::bad_alloc();
        FSlabs.push_back(own);
        return own;
    }
    if (bytes > FLeft) {
        void* slab = AllocateLarge(kHugePageSize);
        if (!slab)
            throw std::bad_alloc();
        FSlabs.push_back(slab);
        FNext = static_cast<char*>(slab);
        FLeft = kHugePageSize;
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
}

} // namespace vandrilo
