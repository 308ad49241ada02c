/*
 * Exercises a list of keyed entries that hands out positions and counts the users of each. A user
 * calls SetKey with its present position and the wanted key, then moves to the position returned;
 * IncReferredCount and ReplaceIndex change the counts directly. CreateReferredList numbers the
 * entries to save from those counts, so it runs after the counting, and GetSaveIndex reads its
 * result. Entries within the default count take no part in the counting.
 */
#include "containers/xls_key_list.h"

#include <functional>
#include <gtest/gtest.h>

namespace vandrilo {
namespace {

// A zero-based list whose first `defaults` entries are built in, all with
// the key "D" (as the font table lays down its four identical defaults),
// and "D" mapped to index 0.
std::unique_ptr<TXLSKeyList> ListWithDefaults(int32_t defaults)
{
    // The default count is set before the entries are laid down, because SetKeyItem gives an entry
    // beyond the defaults a count of 1, while these have to start at 0.
    auto list = std::make_unique<TXLSKeyList>();
    list->SetStartIndex(0);
    list->SetDefaultCount(defaults);
    list->SetDefaultKey(u"default");
    for (int32_t i = 0; i < defaults; ++i) list->SetKeyItem(i, u"D");
    list->SetKeyIndex(u"D", 0);
    return list;
}

// Valid for positions inside the list only, since GetItem answers null for others.
int32_t Count(const TXLSKeyList& list, int32_t index) { return list.GetItem(index)->FRefCount; }

TEST(XLSKeyList, DefaultsAreLaidDownUncounted)
{
    auto list = ListWithDefaults(21);
    EXPECT_EQ(list->ListSize(), 21);
    EXPECT_EQ(list->ReferredCount(), 0);
    EXPECT_EQ(Count(*list, 20), 0);
    EXPECT_EQ(list->GetKey(20), u"D");
    for (int32_t outside : {-1, 21}) {
        EXPECT_EQ(list->GetItem(outside), nullptr);
        EXPECT_EQ(list->GetKey(outside), u"default");
    }
}

TEST(XLSKeyList, SetKeyAppendsFindsAndReleases)
{
    auto list = ListWithDefaults(21);
    const int32_t k = list->SetKey(0, u"K");
    EXPECT_EQ(k, 21);
    EXPECT_EQ(Count(*list, k), 1);
    EXPECT_EQ(list->ReferredCount(), 1);

    EXPECT_EQ(list->SetKey(k, u"K"), k); // unchanged key: nothing moves
    EXPECT_EQ(Count(*list, k), 1);

    const int32_t k2 = list->SetKey(k, u"K2");
    EXPECT_EQ(k2, 22);
    EXPECT_EQ(Count(*list, k), 0);
    EXPECT_EQ(Count(*list, k2), 1);
    EXPECT_EQ(list->ReferredCount(), 1);

    EXPECT_EQ(list->SetKey(15, u"K"), k); // found again; a default gives nothing up
    EXPECT_EQ(Count(*list, k), 1);
    // K2 loses its one user and K gains a second, leaving one non-default entry in use. An unused
    // entry keeps its place, so the size stays at 21 defaults plus K and K2.
    EXPECT_EQ(list->SetKey(k2, u"K"), k);
    EXPECT_EQ(Count(*list, k), 2);
    EXPECT_EQ(Count(*list, k2), 0);
    EXPECT_EQ(list->ReferredCount(), 1);
    EXPECT_EQ(list->ListSize(), 23);
}

// SetKey treats a key mapped to position 0 like a missing one, so the mapping made by the helper
// is not used. With four defaults, "B" goes to 4 and the returning "D" to 5.
TEST(XLSKeyList, KeyMappedToZeroCountsAsAbsent)
{
    auto list = ListWithDefaults(4);
    const int32_t bold = list->SetKey(0, u"B");
    EXPECT_EQ(bold, 4);
    // Back to the default key: appended, not answered with index 0 ...
    const int32_t again = list->SetKey(bold, u"D");
    EXPECT_EQ(again, 5);
    EXPECT_EQ(Count(*list, bold), 0);
    // ... and from then on the default key is found there.
    EXPECT_EQ(list->SetKey(0, u"D"), 5);
    EXPECT_EQ(Count(*list, 5), 2);
    // Position 0 holds the same key, yet the answer is 5: the mapping decides, not the key stored
    // at the given position.
    EXPECT_EQ(list->SetKey(0, u"D"), 5);
    EXPECT_EQ(list->ListSize(), 6);
}

TEST(XLSKeyList, OneBasedListKeepsAnUnchangedKeyInPlace)
{
    TXLSKeyList list; // start index 1, no defaults
    EXPECT_EQ(list.SetKey(0, u"A"), 1);
    EXPECT_EQ(list.SetKey(0, u"B"), 2);
    // An unchanged key adds no second count: "B" keeps the 1 from its append and reaches 2 only
    // when the user of "A" moves over.
    EXPECT_EQ(list.SetKey(2, u"B"), 2);
    EXPECT_EQ(list.SetKey(1, u"B"), 2);
    EXPECT_EQ(Count(list, 1), 0);
    EXPECT_EQ(Count(list, 2), 2);
    EXPECT_EQ(list.GetItem(0), nullptr);
    EXPECT_EQ(list.GetKey(1), u"A");
}

TEST(XLSKeyList, CountingTouchesOnlyExistingNonDefaultEntries)
{
    auto list = ListWithDefaults(4);
    const int32_t a = list->SetKey(0, u"A"); // 4
    const int32_t b = list->SetKey(0, u"B"); // 5
    struct Step {
        const char* what;
        std::function<void()> run;
        int32_t countA, countB, referred;
    };
    // The steps share one list, and each starts from the counts left by the one before; both
    // entries begin at 1. The last column counts entries in use, not users. Moving away from an
    // unused entry leaves it at 0 but still adds to the target.
    const Step steps[] = {
        {"inc a", [&] { list->IncReferredCount(a); }, 2, 1, 2},
        {"inc default", [&] { list->IncReferredCount(2); }, 2, 1, 2},
        {"inc outside", [&] { list->IncReferredCount(99); }, 2, 1, 2},
        {"a to b", [&] { list->ReplaceIndex(a, b); }, 1, 2, 2},
        {"a to b", [&] { list->ReplaceIndex(a, b); }, 0, 3, 1},
        {"a (unused) to b", [&] { list->ReplaceIndex(a, b); }, 0, 4, 1},
        {"default to a", [&] { list->ReplaceIndex(1, a); }, 1, 4, 2},
        {"clear", [&] { list->ClearAllReferredCount(); }, 0, 0, 0},
    };
    for (const auto& step : steps) {
        step.run();
        EXPECT_EQ(Count(*list, a), step.countA) << step.what;
        EXPECT_EQ(Count(*list, b), step.countB) << step.what;
        EXPECT_EQ(list->ReferredCount(), step.referred) << step.what;
    }
}

TEST(XLSKeyList, CompactionKeepsDefaultsAndEntriesInUseInListOrder)
{
    auto list = ListWithDefaults(4);
    const int32_t unused = list->SetKey(0, u"A");
    const int32_t used = list->SetKey(0, u"B");
    list->IncReferredCount(used);
    list->SetKey(unused, u"C"); // entry 6, then given up again below
    list->SetKey(6, u"B");
    ASSERT_EQ(Count(*list, unused), 0);
    ASSERT_EQ(Count(*list, used), 3);
    ASSERT_EQ(Count(*list, 6), 0);

    // The four defaults are kept although their counts are 0, and position 5 follows them. Save
    // numbers start at 1 even in this zero-based list, which leaves 0 free to mean "not saved".
    list->CreateReferredList();
    EXPECT_EQ(list->ReferredCount(), 5);
    const auto& referred = list->RefferedList();
    ASSERT_EQ(referred.size(), 5u);
    const int32_t positions[] = {0, 1, 2, 3, 5};
    for (int32_t n = 0; n < 5; ++n) {
        EXPECT_EQ(referred[n]->FOrigIndex, positions[n]);
        EXPECT_EQ(referred[n]->FIndex, n + 1);
        EXPECT_EQ(list->GetSaveIndex(positions[n]), n + 1);
    }
    EXPECT_EQ(list->GetSaveIndex(unused), 0);
    EXPECT_EQ(list->GetSaveIndex(6), 0);
    EXPECT_EQ(list->GetSaveIndex(-1), 0);
    EXPECT_EQ(list->GetSaveIndex(7), 0);

    // A later compaction starts from the counts again.
    list->ClearAllReferredCount();
    // Now "A" is in use and "B" is not, so position 4 takes save number 5 and position 5 falls
    // back to 0.
    list->IncReferredCount(unused);
    list->CreateReferredList();
    EXPECT_EQ(list->GetSaveIndex(unused), 5);
    EXPECT_EQ(list->GetSaveIndex(used), 0);
}

TEST(XLSKeyList, SetKeyItemBeyondTheEndFillsGapsAndCountsOutsideDefaults)
{
    auto list = ListWithDefaults(2);
    // Positions 2 to 4 come into being as gaps with empty keys and no count, so one entry is in
    // use, not four.
    list->SetKeyItem(5, u"loaded");
    EXPECT_EQ(list->ListSize(), 6);
    EXPECT_EQ(list->GetKey(3), u"");
    EXPECT_EQ(Count(*list, 5), 1);
    EXPECT_EQ(list->ReferredCount(), 1);
    EXPECT_EQ(list->SetKey(0, u"loaded"), 5);
    list->SetKeyItem(5, u"reloaded"); // a fresh entry: the old users are gone
    EXPECT_EQ(Count(*list, 5), 1);
    EXPECT_EQ(list->ReferredCount(), 1);
    list->SetKeyItem(-1, u"ignored");
    EXPECT_EQ(list->ListSize(), 6);
}

TEST(XLSKeyList, ClearEmptiesListHashAndReferredList)
{
    auto list = ListWithDefaults(4);
    list->SetKey(0, u"A");
    list->CreateReferredList();
    list->_Clear();
    EXPECT_EQ(list->ListSize(), 0);
    EXPECT_EQ(list->ReferredCount(), 0);
    EXPECT_TRUE(list->RefferedList().empty());
    // "A" stood at position 4 before the clear, so the answer 0 shows that its old mapping is gone
    // too.
    EXPECT_EQ(list->SetKey(0, u"A"), 0); // appended afresh, now at position 0
}

} // namespace
} // namespace vandrilo
