#pragma once

#include "cfb/compound_reader.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vandrilo {

class TCompoundFile;

// A storage of a document read, kept whole to be written into another
// document unchanged: every storage and stream below it with its name,
// class id, state bits and bytes. Entries come in the reader's order, a
// storage before what it holds; Parent is the index of the holding storage
// in Entries, kTop for the kept storage itself.
class TKeptStorage {
public:
    static constexpr size_t kTop = SIZE_MAX;

    struct TEntry {
        std::u16string Name;
        size_t Parent = kTop;
        bool Storage = false;
        std::array<uint8_t, 16> ClassId{};
        uint32_t StateBits = 0;
        std::vector<uint8_t> Data; // streams only

        bool operator==(const TEntry&) const = default;
    };

    // Reads the root's storage of that name and everything below it; an
    // error when it is missing, is a stream, or a stream in it cannot be
    // read.
    [[nodiscard]] TCompoundResult Read(const TCompoundReader& reader, std::u16string_view name);
    // Creates the same tree in the root of document; false when the
    // document refuses an entry or a write falls short.
    [[nodiscard]] bool Write(TCompoundFile& document) const;

    const std::vector<TEntry>& Entries() const { return FEntries; }

private:
    std::vector<TEntry> FEntries;
};

} // namespace vandrilo
