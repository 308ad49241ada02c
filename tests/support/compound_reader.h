#pragma once

// Test-side readers: a minimal compound-document reader (enough to pull a
// stream out of what the library wrote, independent of the writer's own
// layout code) and a BIFF record splitter.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace vandrilo::testing {

using Bytes = std::vector<uint8_t>;

inline uint32_t Le32(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

inline uint16_t Le16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// The named stream of a version-3 compound document, or nothing.
inline std::optional<Bytes> ReadCompoundStream(const Bytes& file, const std::u16string& name)
{
    constexpr uint32_t kEnd = 0xFFFFFFFE;
    if (file.size() < 512 || Le32(file, 0) != 0xE011CFD0u) return std::nullopt;
    const auto sector = [&](uint32_t id) { return 512 + size_t{id} * 512; };
    // FAT sector list: 109 in the header, more through the DIFAT chain.
    std::vector<uint32_t> fatSectors;
    for (int k = 0; k < 109; ++k) fatSectors.push_back(Le32(file, 76 + 4 * k));
    for (uint32_t d = Le32(file, 68), n = Le32(file, 72); n > 0 && d < kEnd; --n) {
        for (int k = 0; k < 127; ++k) fatSectors.push_back(Le32(file, sector(d) + 4 * k));
        d = Le32(file, sector(d) + 508);
    }
    fatSectors.resize(Le32(file, 44));
    std::vector<uint32_t> fat;
    for (const uint32_t s : fatSectors)
        for (int k = 0; k < 128; ++k) fat.push_back(Le32(file, sector(s) + 4 * k));
    const auto chain = [&](uint32_t start) {
        Bytes out;
        for (uint32_t s = start; s < kEnd && out.size() < file.size(); s = fat.at(s))
            out.insert(out.end(), file.begin() + sector(s), file.begin() + sector(s) + 512);
        return out;
    };
    const Bytes directory = chain(Le32(file, 48));
    const Bytes root = chain(Le32(directory, 116));
    std::vector<uint32_t> miniFat;
    if (Le32(file, 64) > 0) {
        const Bytes mf = chain(Le32(file, 60));
        for (size_t k = 0; k + 4 <= mf.size(); k += 4) miniFat.push_back(Le32(mf, k));
    }
    for (size_t e = 0; e + 128 <= directory.size(); e += 128) {
        const uint16_t nameBytes = Le16(directory, e + 64);
        if (directory[e + 66] != 2 || nameBytes < 2) continue;
        std::u16string entryName;
        for (size_t k = 0; k + 2 < nameBytes; k += 2)
            entryName.push_back(static_cast<char16_t>(Le16(directory, e + k)));
        if (entryName != name) continue;
        const uint32_t start = Le32(directory, e + 116);
        const uint32_t size = Le32(directory, e + 120);
        Bytes data;
        if (size < 4096) {
            for (uint32_t s = start; s < kEnd && data.size() < size; s = miniFat.at(s))
                data.insert(data.end(), root.begin() + size_t{s} * 64, root.begin() + size_t{s} * 64 + 64);
        } else {
            data = chain(start);
        }
        data.resize(size);
        return data;
    }
    return std::nullopt;
}

struct BiffRecord {
    uint16_t id;
    Bytes body;
    uint32_t position; // stream position of the record's header
};

// Splits a BIFF stream into records up to the end of the data (zero padding
// after the last EOF is skipped).
inline std::vector<BiffRecord> SplitBiff(const Bytes& stream)
{
    std::vector<BiffRecord> records;
    size_t at = 0;
    while (at + 4 <= stream.size()) {
        const uint16_t id = Le16(stream, at);
        const uint16_t length = Le16(stream, at + 2);
        if (id == 0 && length == 0) break;
        if (at + 4 + length > stream.size()) break;
        records.push_back({id, Bytes(stream.begin() + at + 4, stream.begin() + at + 4 + length),
                           static_cast<uint32_t>(at)});
        at += 4 + length;
    }
    return records;
}

} // namespace vandrilo::testing
