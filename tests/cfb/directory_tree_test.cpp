#include "base/wide_string.h"
#include "cfb/compound_layout.h"
#include "cfb/directory_tree.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace vandrilo {
namespace {

TEST(DirectoryTree, NamesCompareByLengthThenUpperCase)
{
    struct Case {
        std::u16string a, b;
        int sign;
    };
    const Case cases[] = {
        {u"Z", u"aa", -1},                 // shorter first, whatever the letters
        {u"Workbook", u"WORKBOOK", 0},
        {u"abc", u"ABD", -1},
        {u"_", u"a", 1},                   // letters compare upper-cased: 'A' (0x41) < '_' (0x5F)
        {u"\u00E9t\u00E9", u"\u00C9T\u00C9", 0}, // Latin-1 letters
        {u"\u00FF", u"\u0178", 0},         // y with diaeresis has its capital outside Latin-1
        {u"\u0142", u"\u0141", 0},         // Latin Extended-A pair
        {u"\u0131", u"I", 0},              // dotless i
        {u"\u03C3\u03C2", u"\u03A3\u03A3", 0}, // both sigmas
        {u"\u044F", u"\u042F", 0},         // Cyrillic
        {u"Z", u"\u00E9", -1},             // 'Z' before capital E acute
    };
    for (const Case& c : cases) {
        const int forward = CompareEntryNames(c.a, c.b);
        const int backward = CompareEntryNames(c.b, c.a);
        EXPECT_EQ((forward > 0) - (forward < 0), c.sign);
        EXPECT_EQ((backward > 0) - (backward < 0), -c.sign);
    }
}

TEST(DirectoryTree, ValidNames)
{
    const std::u16string longest(31, u'x');
    EXPECT_TRUE(IsValidEntryName(u"Workbook"));
    EXPECT_TRUE(IsValidEntryName(u"\u0005SummaryInformation"));
    EXPECT_TRUE(IsValidEntryName(longest));
    const std::u16string refused[] = {u"", longest + u"x", u"a/b", u"a\\b", u"a:b", u"a!b",
                                      std::u16string(u"a\0b", 3)};
    for (const auto& name : refused) EXPECT_FALSE(IsValidEntryName(name)) << name.size();
}

// The tree must be a search tree in name order holding every entry once,
// and balanced: no deeper than a complete tree of the same size.
TEST(DirectoryTree, SiblingsFormABalancedSearchTree)
{
    for (size_t count : {0u, 1u, 2u, 3u, 7u, 8u, 100u}) {
        std::vector<std::u16string> owned;
        for (size_t i = 0; i < count; ++i) {
            const auto letter = static_cast<char16_t>(u'a' + i % 26);
            owned.push_back(u"S" + std::u16string(i % 5 + 1, letter) + UIntToWide(uint32_t(i)));
        }
        std::vector<std::u16string_view> names(owned.begin(), owned.end());
        std::vector<TSiblingLinks> links;
        const uint32_t top = LinkSiblings(names, 1, links);
        ASSERT_EQ(links.size(), count);

        std::vector<uint32_t> inOrder;
        size_t depth = 0;
        std::function<void(uint32_t, size_t)> walk = [&](uint32_t id, size_t level) {
            if (id == kNoStream) return;
            ASSERT_GE(id, 1u);
            ASSERT_LE(id, count);
            depth = std::max(depth, level);
            walk(links[id - 1].left, level + 1);
            inOrder.push_back(id);
            walk(links[id - 1].right, level + 1);
        };
        walk(top, 1);
        ASSERT_EQ(inOrder.size(), count);
        for (size_t i = 1; i < inOrder.size(); ++i)
            EXPECT_LT(CompareEntryNames(names[inOrder[i - 1] - 1], names[inOrder[i] - 1]), 0);
        size_t complete = 0;
        while ((size_t{1} << complete) - 1 < count) ++complete;
        EXPECT_EQ(depth, complete) << count;
    }
}

} // namespace
} // namespace vandrilo
