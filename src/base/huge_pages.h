#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace vandrilo {

// Large buffers in memory the kernel may back with transparent huge pages.
//
// Every fresh page a process touches costs a fault, and for buffers of many
// megabytes (a file read whole, a table of a million buckets, the slabs of
// the cell and string stores) those faults take more time than the work
// done in them. Memory aligned to a huge page and advised for huge pages
// takes one fault per 2 MiB instead of one per 4 KiB where the system
// allows it, and plain pages elsewhere.

// The size of a transparent huge page on the machines we run on; buffers
// smaller than it are not worth the advice.
inline constexpr size_t kHugePageSize = size_t{2} << 20;

// bytes of memory (at least one), aligned to and advised for huge pages
// when bytes is kHugePageSize or more, else from malloc; free it with
// std::free. nullptr when there is no memory.
void* AllocateLarge(size_t bytes);

// A standard allocator that takes its memory from AllocateLarge, for the
// vectors that grow to megabytes.
template <class T> struct TLargeAllocator {
    using value_type = T;

    TLargeAllocator() = default;
    template <class U> TLargeAllocator(const TLargeAllocator<U>&) noexcept {}

    T* allocate(size_t count)
    {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        void* memory = AllocateLarge(count * sizeof(T));
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t) noexcept { std::free(memory); }

    template <class U> bool operator==(const TLargeAllocator<U>&) const noexcept { return true; }
};

template <class T> using TLargeVector = std::vector<T, TLargeAllocator<T>>;

// Pieces of memory that live as long as the arena, cut from slabs that
// double from 64 KiB up to kHugePageSize: a small store (a sheet of a few
// cells) takes little, a large one huge pages. A piece of over a quarter
// of the slab gets memory of its own. All go back at once when the arena
// is destroyed or cleared.
class TSlabArena {
public:
    TSlabArena() = default;
    TSlabArena(TSlabArena&& other) noexcept { Swap(other); }
    TSlabArena& operator=(TSlabArena&& other) noexcept
    {
        TSlabArena gone(std::move(other));
        Swap(gone);
        return *this;
    }
    ~TSlabArena() { Clear(); }

    // bytes of memory aligned for any object; throws std::bad_alloc.
    void* Allocate(size_t bytes);
    // Gives every piece back.
    void Clear();

private:
    char* NewSlab(size_t bytes);
    void Swap(TSlabArena& other) noexcept
    {
        FSlabs.swap(other.FSlabs);
        std::swap(FNext, other.FNext);
        std::swap(FLeft, other.FLeft);
        std::swap(FSlabSize, other.FSlabSize);
    }

    static constexpr size_t kFirstSlabSize = size_t{64} << 10;

    std::vector<void*> FSlabs;
    char* FNext = nullptr;
    size_t FLeft = 0;
    size_t FSlabSize = kFirstSlabSize;
};

} // namespace vandrilo
