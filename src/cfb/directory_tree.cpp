#include "cfb/directory_tree.h"

#include "cfb/compound_layout.h"

#include <algorithm>
#include <numeric>

namespace vandrilo {

namespace {

// Simple (one unit to one unit) upper-case mapping for the scripts stream
// names are written in: Latin with its Latin-1 and Extended-A letters,
// Greek, Cyrillic and fullwidth Latin. Other units compare as they are.
char16_t SimpleUpper(char16_t c)
{
    const auto minus = [c](int delta) { return static_cast<char16_t>(c - delta); };
    // Ranges where the lower-case letter sits at an odd (or even) unit right
    // after its capital.
    const auto pairedLower = [c](char16_t first, char16_t last, bool lowerIsOdd) {
        return c >= first && c <= last && ((c & 1) != 0) == lowerIsOdd;
    };

    if (c < 0x80) return c >= u'a' && c <= u'z' ? minus(0x20) : c;
    if (c <= 0xFF) {
        if (c == 0xB5) return 0x039C;               // micro sign -> capital mu
        if (c == 0xFF) return 0x0178;               // y with diaeresis
        if (c >= 0xE0 && c != 0xF7) return minus(0x20);
        return c;
    }
    if (c <= 0x17F) {
        if (c == 0x131) return u'I';                // dotless i
        if (c == 0x17F) return u'S';                // long s
        if (pairedLower(0x100, 0x137, true) && c != 0x131) return minus(1);
        if (pairedLower(0x139, 0x148, false)) return minus(1);
        if (pairedLower(0x14A, 0x177, true)) return minus(1);
        if (pairedLower(0x179, 0x17E, false)) return minus(1);
        return c;
    }
    if (c >= 0x3AC && c <= 0x3CE) {
        if (c == 0x3AC) return 0x386;
        if (c <= 0x3AF) return minus(37);
        if (c == 0x3C2) return 0x3A3;               // final sigma
        if (c >= 0x3B1 && c <= 0x3CB) return minus(0x20);
        if (c == 0x3CC) return 0x38C;
        if (c >= 0x3CD) return minus(63);
        return c;
    }
    if (c >= 0x430 && c <= 0x44F) return minus(0x20);
    if (c >= 0x450 && c <= 0x45F) return minus(0x50);
    if (c >= 0xFF41 && c <= 0xFF5A) return minus(0x20);
    return c;
}

// Links names[order[lo..hi)] under their middle element; answers its id.
uint32_t LinkRange(const std::vector<uint32_t>& order, size_t lo, size_t hi, uint32_t firstId,
                   std::vector<TSiblingLinks>& links)
{
    if (lo == hi) return kNoStream;
    const size_t mid = lo + (hi - lo) / 2;
    const uint32_t index = order[mid];
    links[index].left = LinkRange(order, lo, mid, firstId, links);
    links[index].right = LinkRange(order, mid + 1, hi, firstId, links);
    return firstId + index;
}

} // namespace

int CompareEntryNames(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t ua = SimpleUpper(a[i]);
        const char16_t ub = SimpleUpper(b[i]);
        if (ua != ub) return ua < ub ? -1 : 1;
    }
    return 0;
}

bool IsValidEntryName(std::u16string_view name)
{
    if (name.empty() || name.size() > kMaxEntryNameLength) return false;
    return name.find_first_of(std::u16string_view(u"\0/\\:!", 5)) == std::u16string_view::npos;
}

uint32_t LinkSiblings(std::span<const std::u16string_view> names, uint32_t firstId,
                      std::vector<TSiblingLinks>& links)
{
    links.assign(names.size(), TSiblingLinks{kNoStream, kNoStream});
    std::vector<uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
        return CompareEntryNames(names[x], names[y]) < 0;
    });
    return LinkRange(order, 0, order.size(), firstId, links);
}

} // namespace vandrilo
