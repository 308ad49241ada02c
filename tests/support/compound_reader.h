#pragma once

// The tests' one reader of compound documents: a strict reader of version 3
// files that takes nothing from the writer. It checks the header, follows
// the DIFAT, FAT and mini FAT, requires every sector of the file to belong
// to exactly one chain or table, walks the directory tree in order, and
// hands back each stream's bytes. The first fault found is thrown as
// std::runtime_error; ReadCompoundStream turns it into a test failure.

#include "support/little_endian.h"
#include "support/test_failure.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandrilo::testing {

inline constexpr uint32_t kEnd = 0xFFFFFFFE;
inline constexpr uint32_t kFree = 0xFFFFFFFF;
inline constexpr uint32_t kFatMark = 0xFFFFFFFD;
inline constexpr uint32_t kDifatMark = 0xFFFFFFFC;

struct Entry {
    std::u16string name;
    uint8_t type = 0;
    uint8_t color = 0;
    uint32_t left = 0, right = 0, child = 0, start = 0;
    uint64_t size = 0;
};

struct Document {
    uint32_t fatSectors = 0;
    uint32_t firstDirectory = 0;
    uint32_t firstMiniFat = 0;
    uint32_t miniFatSectors = 0;
    uint32_t firstDifat = 0;
    uint32_t difatSectors = 0;
    std::vector<Entry> entries;            // every entry, unused ones too
    std::vector<std::u16string> treeOrder; // stream names, in-order walk
    std::map<std::u16string, std::vector<uint8_t>> streams;
};

inline void Require(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// Length first, then ASCII letters without case: enough for the names the
// tests give the tree.
inline int CompareAsciiNames(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
        if (up(a[i]) != up(b[i]))
            return up(a[i]) < up(b[i]) ? -1 : 1;
    }
    return 0;
}

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : b_(bytes) {}

    Document Read()
    {
        ReadHeader();
        ReadFat();
        ReadDirectory();
        ReadMiniStream();
        WalkTree();
        for (size_t s = 0; s < owned_.size(); ++s)
            Require(owned_[s], "sector " + std::to_string(s) + " belongs to nothing");
        return doc_;
    }

private:
    uint16_t U16(size_t at) const
    {
        Require(at + 2 <= b_.size(), "read past the end");
        return Le16(b_, at);
    }
    uint32_t U32(size_t at) const
    {
        Require(at + 4 <= b_.size(), "read past the end");
        return Le32(b_, at);
    }
    size_t SectorOffset(uint32_t sector) const
    {
        Require(sector < sectorCount_, "sector id " + std::to_string(sector) + " outside the file");
        return (size_t{sector} + 1) * 512;
    }
    void Own(uint32_t sector)
    {
        Require(sector < sectorCount_ && !owned_[sector],
                "sector " + std::to_string(sector) + " used twice or outside the file");
        owned_[sector] = true;
    }

    void ReadHeader()
    {
        static const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        Require(b_.size() >= 3 * 512 && b_.size() % 512 == 0, "file size not whole sectors");
        Require(std::memcmp(b_.data(), kSignature, 8) == 0, "signature");
        for (size_t i = 0x08; i < 0x18; ++i)
            Require(b_[i] == 0, "header class id");
        Require(U16(0x18) == 0x003E && U16(0x1A) == 3, "version");
        Require(U16(0x1C) == 0xFFFE && U16(0x1E) == 9 && U16(0x20) == 6, "byte order or shifts");
        for (size_t i = 0x22; i < 0x2C; ++i)
            Require(b_[i] == 0, "reserved or directory count");
        Require(U32(0x34) == 0 && U32(0x38) == 4096, "transaction or cutoff");
        sectorCount_ = static_cast<uint32_t>(b_.size() / 512 - 1);
        owned_.assign(sectorCount_, false);
        doc_.fatSectors = U32(0x2C);
        doc_.firstDirectory = U32(0x30);
        doc_.firstMiniFat = U32(0x3C);
        doc_.miniFatSectors = U32(0x40);
        doc_.firstDifat = U32(0x44);
        doc_.difatSectors = U32(0x48);
    }

    void ReadFat()
    {
        std::vector<uint32_t> locations;
        for (uint32_t i = 0; i < 109; ++i) {
            const uint32_t id = U32(0x4C + 4 * i);
            if (i < doc_.fatSectors)
                locations.push_back(id);
            else
                Require(id == kFree, "unused header DIFAT slot not free");
        }
        std::vector<uint32_t> difat;
        uint32_t next = doc_.firstDifat;
        for (uint32_t d = 0; d < doc_.difatSectors; ++d) {
            const size_t at = SectorOffset(next);
            difat.push_back(next);
            for (uint32_t k = 0; k < 127; ++k) {
                const uint32_t id = U32(at + 4 * k);
                if (locations.size() < doc_.fatSectors)
                    locations.push_back(id);
                else
                    Require(id == kFree, "unused DIFAT slot not free");
            }
            next = U32(at + 508);
        }
        Require(next == kEnd, "DIFAT chain does not end in ENDOFCHAIN");
        Require(locations.size() == doc_.fatSectors, "DIFAT lists too few FAT sectors");

        for (const uint32_t location : locations) {
            const size_t at = SectorOffset(location);
            for (uint32_t k = 0; k < 128; ++k)
                fat_.push_back(U32(at + 4 * k));
        }
        Require(fat_.size() >= sectorCount_, "FAT shorter than the file");
        for (size_t s = sectorCount_; s < fat_.size(); ++s)
            Require(fat_[s] == kFree, "FAT entry past the file not free");
        for (const uint32_t location : locations) {
            Require(fat_[location] == kFatMark, "FAT sector not marked FATSECT");
            Own(location);
        }
        for (const uint32_t sector : difat) {
            Require(fat_[sector] == kDifatMark, "DIFAT sector not marked DIFSECT");
            Own(sector);
        }
    }

    // The sectors of a chain in the FAT, each claimed.
    std::vector<uint32_t> Chain(uint32_t first)
    {
        std::vector<uint32_t> sectors;
        for (uint32_t s = first; s != kEnd; s = fat_[s]) {
            Own(s);
            sectors.push_back(s);
        }
        return sectors;
    }

    std::vector<uint8_t> ChainBytes(uint32_t first, uint64_t size)
    {
        std::vector<uint8_t> out;
        for (const uint32_t s : Chain(first)) {
            const size_t at = SectorOffset(s);
            out.insert(out.end(), b_.begin() + at, b_.begin() + at + 512);
        }
        Require(out.size() >= size && out.size() - size < 512, "chain length does not fit size");
        out.resize(size);
        return out;
    }

    void ReadDirectory()
    {
        for (const uint32_t s : Chain(doc_.firstDirectory)) {
            for (size_t at = SectorOffset(s); at < SectorOffset(s) + 512; at += 128) {
                Entry e;
                const uint16_t nameBytes = U16(at + 0x40);
                e.type = b_[at + 0x42];
                e.color = b_[at + 0x43];
                e.left = U32(at + 0x44);
                e.right = U32(at + 0x48);
                e.child = U32(at + 0x4C);
                e.start = U32(at + 0x74);
                e.size = U32(at + 0x78) | uint64_t{U32(at + 0x7C)} << 32;
                if (e.type == 0) {
                    for (size_t i = 0; i < 128; ++i) {
                        const bool pointer = i >= 0x44 && i < 0x50;
                        Require(b_[at + i] == (pointer ? 0xFF : 0), "unused entry not blank");
                    }
                } else {
                    Require(nameBytes >= 4 && nameBytes <= 64 && nameBytes % 2 == 0, "name length");
                    for (size_t i = 0; i + 2 < nameBytes; i += 2)
                        e.name.push_back(U16(at + i));
                    Require(U16(at + nameBytes - 2) == 0, "name not terminated");
                    for (size_t i = nameBytes; i < 64; ++i)
                        Require(b_[at + i] == 0, "name padding");
                    Require(U32(at + 0x7C) == 0, "size high half");
                }
                doc_.entries.push_back(e);
            }
        }
        const Entry& root = doc_.entries.at(0);
        Require(root.type == 5 && root.name == u"Root Entry", "root entry");
    }

    void ReadMiniStream()
    {
        const Entry& root = doc_.entries[0];
        if (root.start == kEnd) {
            Require(root.size == 0, "root size without a mini stream");
        } else {
            miniStream_ = ChainBytes(root.start, root.size);
        }
        if (doc_.miniFatSectors == 0) {
            Require(doc_.firstMiniFat == kEnd, "mini FAT start without sectors");
        } else {
            const std::vector<uint32_t> sectors = Chain(doc_.firstMiniFat);
            Require(sectors.size() == doc_.miniFatSectors, "mini FAT sector count");
            for (const uint32_t s : sectors)
                for (uint32_t k = 0; k < 128; ++k)
                    miniFat_.push_back(U32(SectorOffset(s) + 4 * k));
        }
        Require(root.size % 64 == 0 && root.size / 64 <= miniFat_.size(), "mini FAT too short");
        miniOwned_.assign(root.size / 64, false);
    }

    std::vector<uint8_t> MiniBytes(uint32_t first, uint64_t size)
    {
        std::vector<uint8_t> out;
        for (uint32_t m = first; m != kEnd; m = miniFat_[m]) {
            Require(m < miniOwned_.size() && !miniOwned_[m], "mini sector used twice or outside");
            miniOwned_[m] = true;
            out.insert(out.end(), miniStream_.begin() + 64 * m, miniStream_.begin() + 64 * (m + 1));
        }
        Require(out.size() >= size && out.size() - size < 64,
                "mini chain length does not fit size");
        out.resize(size);
        return out;
    }

    void WalkTree()
    {
        std::vector<bool> seen(doc_.entries.size(), false);
        std::function<void(uint32_t, bool)> visit = [&](uint32_t id, bool parentRed) {
            if (id == 0xFFFFFFFF)
                return;
            Require(id > 0 && id < doc_.entries.size() && !seen[id], "tree pointer");
            seen[id] = true;
            const Entry& e = doc_.entries[id];
            Require(e.type == 2 && e.child == 0xFFFFFFFF, "tree holds a non-stream");
            Require(e.color <= 1 && !(parentRed && e.color == 0), "red entry under red entry");
            visit(e.left, e.color == 0);
            if (!doc_.treeOrder.empty())
                Require(CompareAsciiNames(doc_.treeOrder.back(), e.name) < 0, "tree out of order");
            doc_.treeOrder.push_back(e.name);
            if (e.size == 0)
                Require(e.start == kEnd, "empty stream not at ENDOFCHAIN");
            doc_.streams[e.name] = e.size == 0     ? std::vector<uint8_t>{}
                                   : e.size < 4096 ? MiniBytes(e.start, e.size)
                                                   : ChainBytes(e.start, e.size);
            visit(e.right, e.color == 0);
        };
        const Entry& root = doc_.entries[0];
        Require(root.left == 0xFFFFFFFF && root.right == 0xFFFFFFFF, "root has siblings");
        visit(root.child, false);
        for (size_t id = 1; id < doc_.entries.size(); ++id)
            Require(seen[id] == (doc_.entries[id].type != 0), "entry outside the tree");
        for (size_t m = 0; m < miniOwned_.size(); ++m)
            Require(miniOwned_[m], "unused mini sector");
    }

    const std::vector<uint8_t>& b_;
    uint32_t sectorCount_ = 0;
    std::vector<bool> owned_;
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> miniFat_;
    std::vector<uint8_t> miniStream_;
    std::vector<bool> miniOwned_;
    Document doc_;
};

inline Document ReadDocument(const std::vector<uint8_t>& bytes)
{
    return Reader(bytes).Read();
}

// The named stream of a compound document; nothing when the bytes are not
// a compound document (no signature) or hold no such stream. A document
// the strict reader refuses fails the test.
inline std::optional<Bytes> ReadCompoundStream(const Bytes& file, const std::u16string& name)
{
    if (file.size() < 8 || Le32(file, 0) != 0xE011CFD0u)
        return std::nullopt;
    try {
        Document document = ReadDocument(file);
        const auto found = document.streams.find(name);
        if (found == document.streams.end())
            return std::nullopt;
        return std::move(found->second);
    } catch (const std::runtime_error& e) {
        FailTest(std::string("broken compound document: ") + e.what());
        return std::nullopt;
    }
}

} // namespace vandrilo::testing
