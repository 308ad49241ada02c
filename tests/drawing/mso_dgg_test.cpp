/*
 * Checks how shape ids are handed out in clusters of 1024 and how the resulting table is written.
 * A drawing is registered first; its number then goes to GetShapeId, which opens a cluster on
 * first use and a further one once 1024 ids are gone. ClustersOf reads the table back as pairs, so
 * a test can compare order and fill counts in one step. Every test builds its own table, because
 * an id depends on all the calls made before it.
 */
#include "drawing/mso_dgg.h"
#include "drawing/mso_test_bytes.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::Written;

using Clusters = std::vector<std::pair<uint32_t, uint32_t>>; // drawing id, ids handed out

// Keeps the table order, since the place of an entry decides its ids: the entry at index i covers
// the 1024 ids from (i + 1) * 1024.
Clusters ClustersOf(const TMsoFbtDGG& dgg)
{
    Clusters clusters;
    for (uint32_t i = 0; i < dgg.Count(); ++i)
        clusters.emplace_back(dgg.List().Entries(i)->DgId(), dgg.List().Entries(i)->SpidCur());
    return clusters;
}

TEST(MsoFbtDGG, WithoutClustersWritesNothing)
{
    TMsoFbtDGG dgg;
    EXPECT_EQ(dgg.RegisterDrawing(), 1u) << "registering alone opens no cluster";
    EXPECT_EQ(dgg.Size(), 0u);
    EXPECT_EQ(dgg.GetData(), nullptr);
}

TEST(MsoFbtDGG, OneDrawingWithTwoShapes)
{
    TMsoFbtDGG dgg;
    const uint32_t drawing = dgg.RegisterDrawing();
    EXPECT_EQ(dgg.GetShapeId(drawing), 1024u);
    EXPECT_EQ(dgg.GetShapeId(drawing), 1025u);
    EXPECT_EQ(dgg.Size(), 32u);
    // cidcl is one more than the number of clusters, so a single cluster gives 2. The length of 24
    // is 16 bytes of counts plus 8 for the cluster.
    EXPECT_EQ(Written(dgg), (Bytes{0x00, 0x00, 0x06, 0xF0, 24, 0, 0, 0,
                                   0x02, 0x04, 0, 0, // spidMax 1026
                                   2, 0, 0, 0,       // cidcl
                                   2, 0, 0, 0,       // cspSaved
                                   1, 0, 0, 0,       // cdgSaved
                                   1, 0, 0, 0, 2, 0, 0, 0}));
}

TEST(MsoFbtDGG, TwoDrawingsGetClustersInRegistrationOrder)
{
    TMsoFbtDGG dgg;
    const uint32_t first = dgg.RegisterDrawing();
    dgg.GetShapeId(first);
    dgg.GetShapeId(first);
    const uint32_t second = dgg.RegisterDrawing();
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(dgg.GetShapeId(second), 2048u);
    EXPECT_EQ(dgg.GetShapeId(second), 2049u);
    EXPECT_EQ(ClustersOf(dgg), (Clusters{{1, 2}, {2, 2}}));
    const Bytes bytes = Written(dgg);
    ASSERT_EQ(bytes.size(), 40u);
    // Leaves out the header and the clusters: spidMax 2050, cidcl 3, four shapes, two drawings.
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 24),
              (Bytes{0x02, 0x08, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0}));
}

TEST(MsoFbtDGG, AFullClusterContinuesInANewOneAtTheEnd)
{
    struct Case {
        const char* name;
        bool otherDrawingBetween;
        uint32_t id1025;
        Clusters clusters;
    };
    const Case cases[] = {
        {"alone", false, 2048, {{1, 1024}, {1, 1}}},
        {"after another drawing's cluster", true, 3072, {{1, 1024}, {2, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMsoFbtDGG dgg;
        const uint32_t drawing = dgg.RegisterDrawing();
        // Uses up ids 1024 to 2047, so the next request has to open a cluster.
        for (uint32_t i = 0; i < 1024; ++i)
            ASSERT_EQ(dgg.GetShapeId(drawing), 1024 + i);
        if (c.otherDrawingBetween)
            dgg.GetShapeId(dgg.RegisterDrawing());
        EXPECT_EQ(dgg.GetShapeId(drawing), c.id1025);
        EXPECT_EQ(ClustersOf(dgg), c.clusters);
        // SpidMax is the highest id handed out, 2048 or 3072; the written field holds one more, as
        // 1026 after id 1025 shows.
        EXPECT_EQ(dgg.SpidMax(), c.id1025 > 2048 ? c.id1025 : 2048u);
        EXPECT_EQ(dgg.SpSaved(), c.otherDrawingBetween ? 1026u : 1025u);
    }
}

TEST(MsoFbtDGG, UnregisteringForgetsTheFirstClusterAndOneDrawing)
{
    TMsoFbtDGG dgg;
    for (int i = 0; i < 3; ++i)
        dgg.GetShapeId(dgg.RegisterDrawing());
    dgg.UnregisterDrawing(2);
    EXPECT_EQ(ClustersOf(dgg), (Clusters{{1, 1}, {3, 1}}));
    EXPECT_EQ(dgg.DgSaved(), 2u);

    // Drawing numbers start at 1, so 0 matches nothing and neither count moves.
    dgg.UnregisterDrawing(0);
    EXPECT_EQ(dgg.Count(), 2u);
    EXPECT_EQ(dgg.DgSaved(), 2u);

    dgg.UnregisterDrawing(7); // no cluster of its own: only the count drops
    EXPECT_EQ(dgg.Count(), 2u);
    EXPECT_EQ(dgg.DgSaved(), 1u);

    TMsoFbtDGG registeredOnly;
    registeredOnly.RegisterDrawing();
    registeredOnly.UnregisterDrawing(1);
    EXPECT_EQ(registeredOnly.DgSaved(), 1u) << "without clusters nothing happens";
}

} // namespace
} // namespace vandrilo
