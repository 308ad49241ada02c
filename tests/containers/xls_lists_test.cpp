/*
 * Exercises two indexed lists that can also be searched by text. The string list returns the
 * position of a known text or appends it, and can be filled by position as well; the object list
 * owns named entries and lets a new one take over the slot of its namesake. Callers hold on to the
 * returned positions, so a replacement leaves the other entries where they are.
 */
#include "containers/xls_obj_list.h"
#include "containers/xls_string_list.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

TEST(XLSStringList, AddValueFindsBeforeAppending)
{
    TXLSStringList list;
    EXPECT_EQ(list.AddValue(u"Sheet1"), 0);
    EXPECT_EQ(list.AddValue(u"Sheet2"), 1);
    EXPECT_EQ(list.AddValue(u"Sheet1"), 0);
    EXPECT_EQ(list.AddValue(u"sheet1"), 2);
    EXPECT_EQ(list.ListSize(), 3);
    EXPECT_EQ(list.GetIndex(u"Sheet2"), 1);
    // 0 is also the position of "Sheet1", so GetIndex alone cannot show that a text is absent;
    // KeyExist can.
    EXPECT_EQ(list.GetIndex(u"absent"), 0);
    EXPECT_TRUE(list.KeyExist(u"Sheet1"));
    EXPECT_FALSE(list.KeyExist(u"absent"));
    for (int32_t outside : {-1, 3, 1000}) EXPECT_EQ(list.GetItem(outside), u"") << outside;
}

TEST(XLSStringList, SetItemLengthensIgnoresNegativeAndKeepsOldMappings)
{
    TXLSStringList list;
    list.SetItem(-1, u"never");
    EXPECT_EQ(list.ListSize(), 0);
    EXPECT_FALSE(list.KeyExist(u"never"));

    // Writing position 4 of an empty list creates 0 to 3 as empty strings. AddValue below appends
    // at 5 and does not fill one of these gaps.
    list.SetIndex(u"four", 4);
    EXPECT_EQ(list.ListSize(), 5);
    EXPECT_EQ(list.GetItem(2), u"");
    EXPECT_EQ(list.GetIndex(u"four"), 4);

    list.SetItem(4, u"other"); // "four" leaves the slot but not the hash
    EXPECT_EQ(list.GetItem(4), u"other");
    EXPECT_EQ(list.GetIndex(u"four"), 4);
    list.SetItem(1, u"other"); // the latest mapping wins
    EXPECT_EQ(list.GetIndex(u"other"), 1);
    EXPECT_EQ(list.AddValue(u"new"), 5);
}

// Adds to the test's counter when destroyed. The counter has to outlive the list, so the tests
// declare it first.
struct Named : TXLSObjEntry {
    Named(std::u16string key, int* deaths) : TXLSObjEntry(std::move(key)), deaths(deaths) {}
    ~Named() override { ++*deaths; }
    int* deaths;
};

TEST(XLSObjList, AddItemAppendsOrTakesTheSlotOfTheSameName)
{
    int deaths = 0;
    TXLSObjList list;
    EXPECT_EQ(list.AddItem(std::make_unique<Named>(u"a", &deaths)), 1);
    EXPECT_EQ(list.AddItem(std::make_unique<Named>(u"b", &deaths)), 2);

    auto replacement = std::make_unique<Named>(u"a", &deaths);
    replacement->FIndex = 77;
    Named* kept = replacement.get();
    EXPECT_EQ(list.AddItem(std::move(replacement)), 1);
    EXPECT_EQ(deaths, 1); // the entry it replaced
    EXPECT_EQ(list.ListSize(), 2);
    EXPECT_EQ(list.GetItem(1), kept);
    EXPECT_EQ(kept->FIndex, 77); // not renumbered
    EXPECT_EQ(list.GetItembyName(u"b"), list.GetItem(2));
    EXPECT_EQ(list.GetItembyName(u"B"), nullptr);
    for (int32_t outside : {0, 3, -1}) EXPECT_EQ(list.GetItem(outside), nullptr) << outside;

    // The replacement caused one death, and the two entries still held bring the count to 3.
    list._Clear();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(list.ListSize(), 0);
    EXPECT_EQ(list.GetItembyName(u"a"), nullptr);
    EXPECT_EQ(list.AddItem(std::make_unique<Named>(u"b", &deaths)), 1);
}

TEST(XLSObjList, ZeroBasedListFindsAndReplacesItsFirstEntry)
{
    int deaths = 0;
    TXLSObjList list(0);
    EXPECT_EQ(list.AddItem(std::make_unique<Named>(u"03", &deaths)), 0);
    EXPECT_EQ(list.AddItem(std::make_unique<Named>(u"04", &deaths)), 1);
    EXPECT_EQ(list.GetItembyName(u"03"), list.GetItem(0));
    // 0 is a real position here: a lookup that took it for "absent" would append a third entry
    // instead of replacing the first.
    EXPECT_EQ(list.AddItem(std::make_unique<Named>(u"03", &deaths)), 0);
    EXPECT_EQ(list.ListSize(), 2);
    EXPECT_EQ(deaths, 1);
}

} // namespace
} // namespace vandrilo
