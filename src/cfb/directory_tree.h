#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vandrilo {

// The longest entry name, in UTF-16 units; the directory entry keeps one more
// for the terminating zero.
inline constexpr size_t kMaxEntryNameLength = 31;

// The order of sibling entries in a directory tree: a shorter name comes
// first; names of equal length compare unit by unit after simple upper-case
// mapping. Answers <0, 0 or >0. Two names comparing equal are the same name
// to every reader, so they cannot be siblings.
int CompareEntryNames(std::u16string_view a, std::u16string_view b);

// A name a directory entry can carry: 1 to 31 units, none of them zero or
// one of '/', '\\', ':' and '!'.
bool IsValidEntryName(std::u16string_view name);

// The sibling pointers of one directory entry.
struct TSiblingLinks {
    uint32_t left;
    uint32_t right;
};

// Arranges sibling entries into a balanced binary search tree in entry-name
// order. names[i] belongs to the entry with id firstId + i; links receives
// one pair per name. Answers the id of the tree's top entry (the parent's
// child pointer), or kNoStream when there are no names. The entries are
// all coloured black, which the format allows for any valid search tree;
// balancing keeps lookups short all the same.
uint32_t LinkSiblings(std::span<const std::u16string_view> names, uint32_t firstId,
                      std::vector<TSiblingLinks>& links);

} // namespace vandrilo
