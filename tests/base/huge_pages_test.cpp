// Slab arenas and large allocations: every piece is aligned, writable and
// apart from every other, across slabs of growing size and for pieces too
// large for a slab.
#include "base/huge_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace vandrilo {
namespace {

TEST(SlabArena, PiecesAreAlignedAndApart)
{
    TSlabArena arena;
    std::vector<std::pair<uintptr_t, size_t>> pieces;
    // Small pieces over several slabs, and pieces too large for a slab.
    const size_t sizes[] = {1, 16, 100, 4000, 40000, 300000, 3'000'000};
    for (int round = 0; round < 60; ++round) {
        for (const size_t size : sizes) {
            void* piece = arena.Allocate(size);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(piece) % alignof(std::max_align_t), 0u);
            std::memset(piece, round, size);
            pieces.emplace_back(reinterpret_cast<uintptr_t>(piece), size);
        }
    }
    std::sort(pieces.begin(), pieces.end());
    for (size_t k = 1; k < pieces.size(); ++k)
        ASSERT_LE(pieces[k - 1].first + pieces[k - 1].second, pieces[k].first);

    TSlabArena moved(std::move(arena));
    EXPECT_NE(moved.Allocate(8), nullptr);
    moved.Clear();
    EXPECT_NE(moved.Allocate(8), nullptr);
}

TEST(LargeVector, GrowsPastAHugePageKeepingItsValues)
{
    TLargeVector<uint32_t> values;
    for (uint32_t k = 0; k < 1'500'000; ++k)
        values.push_back(k);
    EXPECT_EQ(values[0], 0u);
    EXPECT_EQ(values[1'499'999], 1'499'999u);
}

} // namespace
} // namespace vandrilo
