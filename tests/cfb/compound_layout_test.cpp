#include "cfb/compound_layout.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

// With one regular stream of k sectors the file holds F FAT sectors, D
// DIFAT sectors, one directory sector and the k data sectors, and F*128
// FAT entries must cover all of them. 13842 sectors is the most that 109
// FAT sectors can map (109*128 = 109 + 1 + 13842); one byte more needs a
// 110th FAT sector and with it the first DIFAT sector. 236 FAT sectors fill
// the header and one DIFAT sector; the 237th needs a second DIFAT sector.
TEST(CompoundLayout, SectorCountsAtTheFatAndDifatBoundaries)
{
    struct Case {
        std::vector<uint64_t> sizes;
        uint32_t fat, difat, directory, miniFat, miniStream;
        uint64_t fileSize;
    };
    const std::vector<uint64_t> thousandTiny(1000, 1);
    const Case cases[] = {
        {{}, 1, 0, 1, 0, 0, 3 * 512},
        {{0}, 1, 0, 1, 0, 0, 3 * 512},
        {{1}, 1, 0, 1, 1, 1, 5 * 512},
        {{4095}, 1, 0, 1, 1, 8, 12 * 512},
        {{4096}, 1, 0, 1, 0, 0, 11 * 512},
        {{100000}, 2, 0, 1, 0, 0, 200 * 512},
        {{13842 * 512}, 109, 0, 1, 0, 0, 13953 * 512},
        {{13842 * 512 + 1}, 110, 1, 1, 0, 0, 13956 * 512},
        {{29970 * 512}, 236, 1, 1, 0, 0, 30209 * 512},
        {{29970 * 512 + 1}, 237, 2, 1, 0, 0, 30212 * 512},
        // 1001 entries in 251 directory sectors, 1000 mini sectors in 8 mini
        // FAT sectors and 125 mini stream sectors, 4 FAT sectors.
        {thousandTiny, 4, 0, 251, 8, 125, 389 * 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizes.empty() ? 0 : c.sizes[0]);
        const auto layout = TCompoundLayout::Plan(c.sizes);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->FatSectors(), c.fat);
        EXPECT_EQ(layout->DifatSectors(), c.difat);
        EXPECT_EQ(layout->DirectorySectors(), c.directory);
        EXPECT_EQ(layout->MiniFatSectors(), c.miniFat);
        EXPECT_EQ(layout->MiniStreamSectors(), c.miniStream);
        EXPECT_EQ(layout->FileSize(), c.fileSize);
        EXPECT_EQ(layout->FatLocations().size(), c.fat);
        EXPECT_EQ(layout->FirstDifatSector(), c.difat ? c.fat : kEndOfChain);
    }
}

TEST(CompoundLayout, FatMarksItsOwnSectorsAndChainsEveryRegion)
{
    // 110 FAT sectors, one DIFAT sector, the directory, then the stream.
    const uint64_t sizes[] = {13842 * 512 + 1, 10};
    const auto layout = TCompoundLayout::Plan(sizes);
    ASSERT_TRUE(layout);
    const std::vector<uint32_t> fat = layout->Fat();
    ASSERT_EQ(fat.size(), 110u * 128);
    EXPECT_EQ(fat[0], kFatSect);
    EXPECT_EQ(fat[109], kFatSect);
    EXPECT_EQ(fat[110], kDifSect);
    EXPECT_EQ(layout->FirstDirectorySector(), 111u);
    EXPECT_EQ(fat[111], kEndOfChain);           // one directory sector
    EXPECT_EQ(layout->FirstMiniFatSector(), 112u);
    EXPECT_EQ(fat[112], kEndOfChain);           // one mini FAT sector
    EXPECT_EQ(layout->FirstMiniStreamSector(), 113u);
    EXPECT_EQ(fat[113], kEndOfChain);           // 10 bytes: one mini stream sector
    EXPECT_EQ(layout->StreamStart(0), 114u);
    EXPECT_EQ(fat[114], 115u);
    const uint32_t last = 114 + 13843 - 1;
    EXPECT_EQ(fat[last - 1], last);
    EXPECT_EQ(fat[last], kEndOfChain);
    EXPECT_EQ(layout->SectorCount(), last + 1);
    for (size_t i = last + 1; i < fat.size(); ++i) ASSERT_EQ(fat[i], kFreeSect) << i;

    EXPECT_TRUE(layout->IsMini(1));
    EXPECT_EQ(layout->StreamStart(1), 0u);
    EXPECT_EQ(layout->MiniStreamSize(), 64u);
    const std::vector<uint32_t> miniFat = layout->MiniFat();
    ASSERT_EQ(miniFat.size(), 128u);
    EXPECT_EQ(miniFat[0], kEndOfChain);
    EXPECT_EQ(miniFat[1], kFreeSect);
}

TEST(CompoundLayout, EmptyStreamsTakeNoSpace)
{
    const uint64_t sizes[] = {0, 0};
    const auto layout = TCompoundLayout::Plan(sizes);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->StreamStart(0), kEndOfChain);
    EXPECT_EQ(layout->StreamStart(1), kEndOfChain);
    EXPECT_EQ(layout->FirstMiniFatSector(), kEndOfChain);
    EXPECT_EQ(layout->FirstMiniStreamSector(), kEndOfChain);
    EXPECT_EQ(layout->MiniStreamSize(), 0u);
}

TEST(CompoundLayout, RefusesFilesOverTwoGibibytes)
{
    constexpr uint64_t kGiB = uint64_t{1} << 30;
    const std::vector<uint64_t> tooLarge[] = {
        {2 * kGiB}, {kGiB, kGiB}, {2 * kGiB - 4096}, {uint64_t{1} << 40}, {~uint64_t{0}}};
    for (const auto& sizes : tooLarge) EXPECT_FALSE(TCompoundLayout::Plan(sizes)) << sizes[0];

    const uint64_t fits[] = {2 * kGiB - 32 * 1024 * 1024};
    const auto layout = TCompoundLayout::Plan(fits);
    ASSERT_TRUE(layout);
    EXPECT_LE(layout->FileSize(), 2 * kGiB);
}

} // namespace
} // namespace vandrilo
