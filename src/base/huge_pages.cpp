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
    // A large piece gets memory of its own, so that it wastes no slab's
    // rest.
    if (bytes > FSlabSize / 4)
        return NewSlab(bytes);
    if (bytes > FLeft) {
        FLeft = FSlabSize;
        FNext = NewSlab(FSlabSize);
    }
    void* piece = FNext;
    FNext += bytes;
    FLeft -= bytes;
    return piece;
}

// Memory of its own for a slab or a large piece, kept for Clear. Either
// way the store is growing, so the next slab may be larger.
char* TSlabArena::NewSlab(size_t bytes)
{
    FSlabs.push_back(nullptr); // room first: recording the memory cannot throw and lose it
    void* memory = AllocateLarge(bytes);
    if (!memory) {
        FSlabs.pop_back();
        throw std::bad_alloc();
    }
    FSlabs.back() = memory;
    FSlabSize = std::min(2 * FSlabSize, kHugePageSize);
    return static_cast<char*>(memory);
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
