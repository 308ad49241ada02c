#pragma once

#include "base/huge_pages.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vandrilo {

// The texts of the shared string table, packed one after another into
// chunks of 64 Ki UTF-16 code units. A text (at most 32,767 units) never
// straddles two chunks, so it is one view; chunks never move, so adding a
// text copies only that text, and a million short texts cost their code
// units and a few bytes each instead of a heap block each.
//
// Texts are not freed one by one: a released text only counts as waste,
// and the owner compacts (copies the live texts into a fresh store) when
// the waste outgrows what is alive.
class TXLSTextStore {
public:
    static constexpr uint32_t kChunkUnits = 65536;
    // The longest text a store holds.
    static constexpr size_t kMaxLength = kChunkUnits / 2 - 1;

    // Copies the text in and answers where it starts. text must not be
    // longer than kMaxLength.
    uint32_t Add(std::u16string_view text);
    // The text of length units at position.
    std::u16string_view Get(uint32_t position, uint32_t length) const
    {
        return {FChunks[position / kChunkUnits] + position % kChunkUnits, length};
    }
    // Counts length units as no longer used.
    void Release(uint32_t length) { FWaste += length; }

    // Units taken by texts, released ones included.
    uint64_t Used() const { return FUsed; }
    // Units of released texts.
    uint64_t Waste() const { return FWaste; }

private:
    std::vector<char16_t*> FChunks; // in FArena
    TSlabArena FArena;
    uint32_t FFree = 0; // units left in the last chunk
    uint64_t FUsed = 0;
    uint64_t FWaste = 0;
};

} // namespace vandrilo
