#include "containers/hash.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using Keys = std::vector<std::u16string>;

TEST(Hash, HashKeyMultipliesBy33AndFoldsDown)
{
    struct Case {
        std::u16string key;
        uint32_t hash;
    };
    const Case cases[] = {
        {u"", 0},
        {u"A", 67},
        {u"AB", 2280},
        {u"Arial", 83839941},
        {u"arial", 122975334},
        {u"00C87FFF0000000000000Arial", 337754633}, // wraps modulo 2^32
    };
    for (const auto& c : cases) EXPECT_EQ(THash::HashKey(c.key), c.hash) << c.hash;
}

// Keys chosen so that all of them share bucket 3 of 8; AE, AU, BC, BS and CA
// move to bucket 11 when the table doubles, the others stay.
const char16_t* const kBucket3[] = {u"AE", u"AM", u"AU", u"BC", u"BK", u"BS", u"CA", u"CI"};

TEST(Hash, DoublesBeforeThe9thKeyAndRedistributesInOrder)
{
    THashInteger table;
    EXPECT_EQ(table.FieldMaxValue(), 7);
    int32_t value = 0;
    for (const char16_t* key : kBucket3) table.SetValue(key, ++value);
    EXPECT_EQ(table.FieldMaxValue(), 7);
    EXPECT_EQ(table.Keys(), (Keys{u"CI", u"CA", u"BS", u"BK", u"BC", u"AU", u"AM", u"AE"}));

    table.SetValue(u"CY", 9);
    EXPECT_EQ(table.FieldMaxValue(), 15);
    EXPECT_EQ(table.Count(), 9);
    // Staying entries keep their order; movers are pushed one by one onto
    // the head of bucket 11; the new key then goes to the head of bucket 3.
    EXPECT_EQ(table.Keys(), (Keys{u"CY", u"CI", u"BK", u"AM", u"AE", u"AU", u"BC", u"BS", u"CA"}));
    value = 0;
    for (const char16_t* key : kBucket3) EXPECT_EQ(table.GetValue(key), ++value);
}

TEST(Hash, MaxCapacityKeepsBucketsButFindsEveryKey)
{
    THashInteger table;
    table.SetMaxCapacity(8);
    for (int32_t i = 0; i < 1000; ++i) table.SetValue(TNumberKey(i), i * 3);
    EXPECT_EQ(table.FieldMaxValue(), 7);
    EXPECT_EQ(table.Count(), 1000);
    for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(table.GetValue(TNumberKey(i)), i * 3) << i;
}

TEST(Hash, KeysAreCaseSensitiveAndExact)
{
    THashString table;
    table.SetValue(u"Arial", u"upper");
    table.SetValue(u"arial", u"lower");
    table.SetValue(u"Arial", u"again"); // overwrites, does not add
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.GetValue(u"Arial"), u"again");
    EXPECT_EQ(table.GetValue(u"arial"), u"lower");
    EXPECT_FALSE(table.KeyExists(u"ARIAL"));
    EXPECT_FALSE(table.KeyExists(u"Arial "));
    EXPECT_FALSE(table.KeyExists(std::u16string(u"Arial\0", 6)));
}

TEST(Hash, MissingKeysReadAsTheTablesMissingValue)
{
    EXPECT_EQ(THashInteger().GetValue(u"x"), 0);
    EXPECT_EQ(TIntegerArray().GetValue(7), -1);
    EXPECT_EQ(THashString().GetValue(u"x"), u"");
    EXPECT_EQ(TWideStringArray().GetValue(7), u"");
    EXPECT_FALSE(THashBool().GetValue(u"x"));
    EXPECT_FALSE(TBoolArray().GetValue(7));
    EXPECT_EQ(THashObject<int>().GetValue(u"x"), nullptr);
    EXPECT_EQ(TObjectArray<int>().GetValue(7), nullptr);
}

TEST(Hash, NumberKeysAreUnsignedDecimalText)
{
    TIntegerArray table;
    table.SetValue(-1, 5);
    table.SetValue(0, 6);
    table.SetValue(1234567890, 7);
    EXPECT_EQ(table.Keys(u"4"), (Keys{u"4294967295"}));
    EXPECT_TRUE(table.KeyExists(0));
    EXPECT_TRUE(table.THashInteger::KeyExists(u"1234567890"));
    EXPECT_EQ(table.GetValue(-1), 5);
    EXPECT_TRUE(table.Delete(-1));
    EXPECT_FALSE(table.Delete(-1));
    EXPECT_EQ(table.GetValue(-1), -1);
    EXPECT_EQ(table.Count(), 2);
}

TEST(Hash, DeleteKeyUnlinksFromAnywhereInTheChain)
{
    THashBool table;
    table.SetMaxCapacity(8); // all eight keys in one chain
    for (const char16_t* key : kBucket3) table.SetValue(key, true);
    for (const char16_t* key : {u"CI", u"BK", u"AE"}) EXPECT_TRUE(table.DeleteKey(key)); // head, middle, tail
    EXPECT_FALSE(table.DeleteKey(u"CI"));
    EXPECT_EQ(table.Count(), 5);
    EXPECT_EQ(table.Keys(), (Keys{u"CA", u"BS", u"BC", u"AU", u"AM"}));
}

TEST(Hash, KeysWithPrefixAndClear)
{
    THashInteger table;
    for (const char16_t* key : {u"XXNormal", u"XXTitle", u"03", u"X"}) table.SetValue(key, 1);
    Keys prefixed = table.Keys(u"XX");
    std::sort(prefixed.begin(), prefixed.end());
    EXPECT_EQ(prefixed, (Keys{u"XXNormal", u"XXTitle"}));
    EXPECT_EQ(table.Keys(u"XXX"), Keys{});

    for (int32_t i = 0; i < 20; ++i) table.SetValue(TNumberKey(i), i);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.FieldMaxValue(), 7);
    EXPECT_FALSE(table.KeyExists(u"03"));
}

// Counts its destructions so that ownership can be observed.
struct Tracked {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() { ++*deaths; }
    int* deaths;
};

TEST(Hash, OwningObjectTableFreesReplacedDeletedAndRemainingObjects)
{
    int deaths = 0;
    {
        THashObject<Tracked> table;
        EXPECT_TRUE(table.FreeOnDestroy());
        auto* first = new Tracked(&deaths);
        table.SetValue(u"a", first);
        table.SetValue(u"a", first); // storing the same object again keeps it
        EXPECT_EQ(deaths, 0);
        table.SetValue(u"a", new Tracked(&deaths)); // replaces and frees first
        EXPECT_EQ(deaths, 1);
        table.SetValue(u"b", new Tracked(&deaths));
        EXPECT_TRUE(table.DeleteKey(u"b"));
        EXPECT_EQ(deaths, 2);

        // The owning flag is taken per entry when it is made.
        table.SetFreeOnDestroy(false);
        Tracked borrowed(&deaths);
        table.SetValue(u"c", &borrowed);
        table.SetValue(u"c", nullptr);
        EXPECT_EQ(deaths, 2);
    }
    EXPECT_EQ(deaths, 4); // borrowed going out of scope, "a" with the table
}

TEST(Hash, NonOwningObjectArrayNeverFrees)
{
    int deaths = 0;
    Tracked kept(&deaths);
    {
        TObjectArray<Tracked> table(false);
        table.SetValue(3, &kept);
        EXPECT_EQ(table.GetValue(3), &kept);
        table.SetValue(3, nullptr);
        table.SetValue(4, &kept);
        table.Delete(4);
    }
    EXPECT_EQ(deaths, 0);
}

} // namespace
} // namespace vandrilo
