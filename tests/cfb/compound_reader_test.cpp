#include "cfb/compound_file.h"
#include "cfb/compound_layout.h"
#include "cfb/compound_reader.h"
#include "cfb/directory_tree.h"
#include "support/little_endian.h"
#include "support/temp_dir.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace vandrilo {
namespace {

using cfbtest::PseudoRandomBytes;
using cfbtest::WriteInChunks;
using testing::Bytes;
using testing::Le16;
using testing::Le32;
using testing::TempDir;

struct NamedStream {
    std::u16string name;
    Bytes bytes;
};

Bytes WriteDocument(const std::vector<NamedStream>& streams)
{
    auto document = TCompoundFile::CreateInMemory();
    for (const NamedStream& named : streams) {
        TStorageStream* stream = document->CreateStream(named.name);
        if (stream == nullptr || !WriteInChunks(*stream, named.bytes, 1 << 16)) {
            ADD_FAILURE() << "cannot write a stream";
            return {};
        }
    }
    EXPECT_TRUE(document->Commit());
    return document->Bytes();
}

std::unique_ptr<TCompoundReader> OpenOrFail(TCompoundOpenResult opened)
{
    EXPECT_TRUE(opened.status.Ok()) << opened.status.message;
    EXPECT_EQ(opened.reader != nullptr, opened.status.Ok());
    return std::move(opened.reader);
}

Bytes StreamOrFail(const TCompoundReader& reader, std::u16string_view path)
{
    Bytes out;
    const TCompoundResult read = reader.ReadStream(path, out);
    EXPECT_TRUE(read.Ok()) << read.message;
    return out;
}

TCompoundError ReadError(const TCompoundReader& reader, std::u16string_view path)
{
    Bytes out{1, 2, 3};
    const TCompoundError error = reader.ReadStream(path, out).error;
    EXPECT_TRUE(error == TCompoundError::None || out.empty()) << "a failed read left bytes";
    return error;
}

void Put16(Bytes& bytes, size_t at, uint16_t value)
{
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
    bytes.at(at) = static_cast<uint8_t>(value);
}

void Put32(Bytes& bytes, size_t at, uint32_t value)
{
    bytes.at(at + 3);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Streams of every placement the writer has: empty, in the mini stream
// (one byte, one mini sector, just below the cutoff), and in sectors of
// their own (at the cutoff and well above it).
TEST(CompoundReader, ReadsBackEveryStreamOurWriterWrote)
{
    const std::vector<NamedStream> streams = {
        {u"Workbook", PseudoRandomBytes(100000, 1)},
        {u"Empty", {}},
        {u"One", PseudoRandomBytes(1, 2)},
        {u"Mini64", PseudoRandomBytes(64, 3)},
        {u"BelowCutoff", PseudoRandomBytes(4095, 4)},
        {u"AtCutoff", PseudoRandomBytes(4096, 5)},
        {u"\u0005SummaryInformation", PseudoRandomBytes(300, 6)},
    };
    const auto reader = OpenOrFail(TCompoundReader::Open(WriteDocument(streams)));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->MajorVersion(), 3);
    EXPECT_EQ(reader->SectorSize(), 512u);
    for (const NamedStream& stream : streams) {
        EXPECT_TRUE(reader->HasStream(stream.name));
        EXPECT_EQ(StreamOrFail(*reader, stream.name), stream.bytes);
    }

    const std::vector<TCompoundEntryInfo>& entries = reader->Entries();
    ASSERT_EQ(entries.size(), streams.size() + 1);
    EXPECT_EQ(entries[0].kind, TCompoundEntryKind::Root);
    for (size_t i = 1; i < entries.size(); ++i) {
        const auto named = std::find_if(streams.begin(), streams.end(),
                                        [&](const auto& s) { return s.name == entries[i].name; });
        ASSERT_NE(named, streams.end());
        EXPECT_EQ(entries[i].size, named->bytes.size());
        EXPECT_EQ(entries[i].kind, TCompoundEntryKind::Stream);
        EXPECT_EQ(entries[i].depth, 1u);
        EXPECT_EQ(reader->Path(entries[i].id), entries[i].name);
        if (i > 1) {
            EXPECT_LT(CompareEntryNames(entries[i - 1].name, entries[i].name), 0);
        }
    }
}

TEST(CompoundReader, FindsNamesAsTheFormatComparesThem)
{
    const auto reader = OpenOrFail(
        TCompoundReader::Open(WriteDocument({{u"Workbook", PseudoRandomBytes(5000, 1)},
                                             {u"\u00e9t\u00e9", PseudoRandomBytes(10, 2)}})));
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->HasStream(u"WORKBOOK"));
    EXPECT_EQ(StreamOrFail(*reader, u"workBook").size(), 5000u);
    EXPECT_TRUE(reader->HasStream(u"\u00c9T\u00c9"));
    EXPECT_FALSE(reader->HasStream(u"Book"));
    EXPECT_FALSE(reader->HasStorage(u"Workbook"));
    EXPECT_EQ(ReadError(*reader, u"Book"), TCompoundError::NotFound);
    EXPECT_EQ(ReadError(*reader, u"Workbook/Inside"), TCompoundError::NotFound);
    EXPECT_EQ(ReadError(*reader, u"Workbook/"), TCompoundError::NotFound);
    EXPECT_EQ(ReadError(*reader, u"/Workbook"), TCompoundError::NotFound);
    EXPECT_EQ(ReadError(*reader, u""), TCompoundError::NotAStream);
    Bytes out;
    EXPECT_EQ(reader->ReadStream(9999u, out).error, TCompoundError::NotFound);
}

// Over 109 FAT sectors (about 7 MB), the FAT's locations continue in DIFAT
// sectors.
TEST(CompoundReader, ReadsADocumentWhoseFatNeedsDifatSectors)
{
    const Bytes big = PseudoRandomBytes(8u << 20, 7);
    const Bytes document =
        WriteDocument({{u"Workbook", big}, {u"Small", PseudoRandomBytes(200, 8)}});
    ASSERT_GT(Le32(document, 0x48), 0u) << "the document should have DIFAT sectors";
    const auto reader = OpenOrFail(TCompoundReader::Open(document));
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(StreamOrFail(*reader, u"Workbook") == big);
    EXPECT_EQ(StreamOrFail(*reader, u"Small"), PseudoRandomBytes(200, 8));
}

TEST(CompoundReader, OpensFromEveryKindOfSource)
{
    // Over 2 MiB: a pipe's buffer grows from 64 KiB past the size where
    // large files go into memory of their own kind, and a file starts there.
    const Bytes data = PseudoRandomBytes(3'000'000, 9);
    const Bytes document = WriteDocument({{u"Workbook", data}});
    TempDir dir;
    const auto path = dir.Write("doc.xls", document);
    const auto fifo = dir.Path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { dir.Write("pipe", document); });
    std::istringstream input(std::string(document.begin(), document.end()));
    const std::vector<std::pair<const char*, std::function<TCompoundOpenResult()>>> sources = {
        {"path", [&] { return TCompoundReader::Open(path); }},
        {"span", [&] { return TCompoundReader::Open(std::span<const uint8_t>(document)); }},
        {"vector", [&] { return TCompoundReader::Open(Bytes(document)); }},
        {"istream", [&] { return TCompoundReader::Open(static_cast<std::istream&>(input)); }},
        {"pipe", [&] { return TCompoundReader::Open(fifo); }},
    };
    for (const auto& [name, open] : sources) {
        SCOPED_TRACE(name);
        const auto reader = OpenOrFail(open());
        if (reader) {
            EXPECT_EQ(StreamOrFail(*reader, u"Workbook"), data);
        }
    }
    writer.join();
    EXPECT_EQ(TCompoundReader::Open(dir.Path() / "missing.xls").status.error,
              TCompoundError::CannotRead);
    EXPECT_EQ(TCompoundReader::Open(dir.Path()).status.error, TCompoundError::CannotRead);
}

// ---------------------------------------------------------------------------
// Documents laid out by hand, in either version, with nested storages.

struct HandEntry {
    std::u16string name;
    TCompoundEntryKind kind;
    uint32_t parent; // index of the holding storage; entry 0 is the root
    Bytes data;
    uint8_t classIdByte = 0; // fills a storage's class id
};

// Lays out a document with 512-byte (version 3) or 4096-byte (version 4)
// sectors: the header sector, the regular streams, the mini stream, the mini
// FAT, the directory and last the FAT, each a chain of consecutive sectors.
// Siblings form a balanced tree in the format's name order. The FAT must fit
// the header's 109 locations.
class HandDocument {
public:
    explicit HandDocument(uint16_t version)
        : version_(version), sectorSize_(version == 3 ? 512 : 4096)
    {
    }

    Bytes Build(const std::vector<HandEntry>& entries)
    {
        std::vector<uint32_t> starts(entries.size(), kEndOfChain);
        Bytes mini;
        std::vector<uint32_t> miniFat;
        for (size_t i = 1; i < entries.size(); ++i) {
            const Bytes& data = entries[i].data;
            if (data.empty())
                continue;
            if (data.size() >= kMiniStreamCutoff) {
                starts[i] = AddChain(data);
                continue;
            }
            starts[i] = static_cast<uint32_t>(miniFat.size());
            const size_t units = (data.size() + 63) / 64;
            for (size_t u = 0; u < units; ++u)
                miniFat.push_back(u + 1 < units ? static_cast<uint32_t>(miniFat.size() + 1)
                                                : kEndOfChain);
            mini.insert(mini.end(), data.begin(), data.end());
            mini.resize(miniFat.size() * 64, 0);
        }
        starts[0] = AddChain(mini);
        const uint32_t miniFatStart = AddChain(IdBytes(miniFat));
        const Bytes directory = Directory(entries, starts, mini.size());
        const uint32_t directoryStart = AddChain(directory);
        const uint32_t fatSectors = AddFat();
        Bytes out = Header(fatSectors, directoryStart, miniFatStart,
                           static_cast<uint32_t>(IdBytes(miniFat).size() / sectorSize_),
                           static_cast<uint32_t>(directory.size() / sectorSize_));
        for (const Bytes& sector : sectors_)
            out.insert(out.end(), sector.begin(), sector.end());
        return out;
    }

private:
    uint32_t AddChain(const Bytes& bytes)
    {
        if (bytes.empty())
            return kEndOfChain;
        const auto first = static_cast<uint32_t>(sectors_.size());
        for (size_t at = 0; at < bytes.size(); at += sectorSize_) {
            Bytes sector(sectorSize_, 0);
            std::copy_n(bytes.begin() + at, std::min<size_t>(sectorSize_, bytes.size() - at),
                        sector.begin());
            sectors_.push_back(std::move(sector));
            fat_.push_back(static_cast<uint32_t>(sectors_.size()));
        }
        fat_.back() = kEndOfChain;
        return first;
    }

    Bytes IdBytes(std::vector<uint32_t> ids) const
    {
        if (!ids.empty())
            ids.resize((ids.size() * 4 + sectorSize_ - 1) / sectorSize_ * sectorSize_ / 4,
                       kFreeSect);
        Bytes bytes;
        for (const uint32_t id : ids)
            testing::PutLe(bytes, id, 4);
        return bytes;
    }

    uint32_t AddFat()
    {
        const uint32_t perSector = sectorSize_ / 4;
        uint32_t count = 1;
        while ((sectors_.size() + count + perSector - 1) / perSector > count)
            ++count;
        fatLocations_.clear();
        for (uint32_t i = 0; i < count; ++i) {
            fatLocations_.push_back(static_cast<uint32_t>(sectors_.size()));
            fat_.push_back(kFatSect);
            sectors_.emplace_back();
        }
        fat_.resize(size_t{count} * perSector, kFreeSect);
        const Bytes table = IdBytes(fat_);
        for (uint32_t i = 0; i < count; ++i)
            sectors_[fatLocations_[i]].assign(table.begin() + size_t{i} * sectorSize_,
                                              table.begin() + size_t{i + 1} * sectorSize_);
        return count;
    }

    uint32_t LinkTree(const std::vector<HandEntry>& entries, std::vector<uint32_t>& ids, size_t lo,
                      size_t hi, std::vector<std::pair<uint32_t, uint32_t>>& links) const
    {
        if (lo == hi)
            return kNoStream;
        const size_t mid = lo + (hi - lo) / 2;
        links[ids[mid]] = {LinkTree(entries, ids, lo, mid, links),
                           LinkTree(entries, ids, mid + 1, hi, links)};
        return ids[mid];
    }

    Bytes Directory(const std::vector<HandEntry>& entries, const std::vector<uint32_t>& starts,
                    size_t miniSize) const
    {
        std::vector<std::pair<uint32_t, uint32_t>> links(entries.size(), {kNoStream, kNoStream});
        std::vector<uint32_t> childOf(entries.size(), kNoStream);
        for (uint32_t storage = 0; storage < entries.size(); ++storage) {
            std::vector<uint32_t> ids;
            for (uint32_t i = 1; i < entries.size(); ++i)
                if (entries[i].parent == storage)
                    ids.push_back(i);
            std::sort(ids.begin(), ids.end(), [&](uint32_t a, uint32_t b) {
                return CompareEntryNames(entries[a].name, entries[b].name) < 0;
            });
            childOf[storage] = LinkTree(entries, ids, 0, ids.size(), links);
        }
        const size_t perSector = sectorSize_ / 128;
        Bytes directory((entries.size() + perSector - 1) / perSector * sectorSize_, 0);
        for (size_t i = 0; i < directory.size() / 128; ++i) {
            uint8_t* e = &directory[i * 128];
            std::fill(e + 0x44, e + 0x50, 0xFF);
            if (i >= entries.size())
                continue;
            const HandEntry& entry = entries[i];
            for (size_t c = 0; c < entry.name.size(); ++c) {
                e[2 * c] = static_cast<uint8_t>(entry.name[c]);
                e[2 * c + 1] = static_cast<uint8_t>(entry.name[c] >> 8);
            }
            const uint64_t size = i == 0 ? miniSize : entry.data.size();
            Bytes fields;
            testing::PutLe(fields, static_cast<uint32_t>(2 * entry.name.size() + 2), 2);
            testing::PutLe(fields, static_cast<uint32_t>(entry.kind), 1);
            testing::PutLe(fields, 1, 1); // black
            testing::PutLe(fields, links[i].first, 4);
            testing::PutLe(fields, links[i].second, 4);
            testing::PutLe(fields,
                           entry.kind == TCompoundEntryKind::Stream ? kNoStream : childOf[i], 4);
            std::copy(fields.begin(), fields.end(), e + 0x40);
            if (entry.kind != TCompoundEntryKind::Stream)
                std::fill(e + 0x50, e + 0x60, entry.classIdByte);
            Bytes tail;
            testing::PutLe(tail, entry.kind == TCompoundEntryKind::Storage ? 0 : starts[i], 4);
            testing::PutLe(tail, static_cast<uint32_t>(size), 4);
            std::copy(tail.begin(), tail.end(), e + 0x74);
        }
        return directory;
    }

    Bytes Header(uint32_t fatSectors, uint32_t directoryStart, uint32_t miniFatStart,
                 uint32_t miniFatSectors, uint32_t directorySectors) const
    {
        Bytes h = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        h.resize(0x18, 0);
        const std::vector<std::pair<uint32_t, int>> fields = {
            {0x3E, 2},
            {version_, 2},
            {0xFFFE, 2},
            {version_ == 3 ? 9u : 12u, 2},
            {6, 2},
            {0, 2},
            {0, 4},
            {version_ == 3 ? 0 : directorySectors, 4},
            {fatSectors, 4},
            {directoryStart, 4},
            {0, 4},
            {kMiniStreamCutoff, 4},
            {miniFatStart, 4},
            {miniFatSectors, 4},
            {kEndOfChain, 4},
            {0, 4}};
        for (const auto& [value, width] : fields)
            testing::PutLe(h, value, width);
        for (uint32_t i = 0; i < kHeaderFatSlots; ++i)
            testing::PutLe(h, i < fatLocations_.size() ? fatLocations_[i] : kFreeSect, 4);
        h.resize(sectorSize_, 0);
        return h;
    }

    uint16_t version_;
    uint32_t sectorSize_;
    std::vector<Bytes> sectors_;
    std::vector<uint32_t> fat_;
    std::vector<uint32_t> fatLocations_;
};

std::vector<HandEntry> MacroWorkbookEntries()
{
    using K = TCompoundEntryKind;
    return {
        {u"Root Entry", K::Root, 0, {}, 0x01},
        {u"Workbook", K::Stream, 0, PseudoRandomBytes(10000, 1)},
        {u"\u0005SummaryInformation", K::Stream, 0, PseudoRandomBytes(300, 2)},
        {u"_VBA_PROJECT_CUR", K::Storage, 0, {}, 0x11},
        {u"PROJECT", K::Stream, 3, PseudoRandomBytes(500, 3)},
        {u"VBA", K::Storage, 3, {}, 0x22},
        {u"dir", K::Stream, 5, PseudoRandomBytes(700, 4)},
        {u"Module1", K::Stream, 5, PseudoRandomBytes(5000, 5)},
        {u"_VBA_PROJECT", K::Stream, 5, {}},
        {u"ObjectPool", K::Storage, 0, {}, 0x33},
    };
}

TEST(CompoundReader, ReadsNestedStoragesInBothVersions)
{
    struct Listed {
        std::u16string path;
        uint32_t depth;
        TCompoundEntryKind kind;
        uint64_t size;
        uint8_t classIdByte;
    };
    using K = TCompoundEntryKind;
    // Depth first, siblings in name order: shorter names first.
    const std::vector<Listed> expected = {
        {u"", 0, K::Root, 0, 0x01},
        {u"Workbook", 1, K::Stream, 10000, 0},
        {u"ObjectPool", 1, K::Storage, 0, 0x33},
        {u"_VBA_PROJECT_CUR", 1, K::Storage, 0, 0x11},
        {u"_VBA_PROJECT_CUR/VBA", 2, K::Storage, 0, 0x22},
        {u"_VBA_PROJECT_CUR/VBA/dir", 3, K::Stream, 700, 0},
        {u"_VBA_PROJECT_CUR/VBA/Module1", 3, K::Stream, 5000, 0},
        {u"_VBA_PROJECT_CUR/VBA/_VBA_PROJECT", 3, K::Stream, 0, 0},
        {u"_VBA_PROJECT_CUR/PROJECT", 2, K::Stream, 500, 0},
        {u"\u0005SummaryInformation", 1, K::Stream, 300, 0},
    };
    const std::vector<HandEntry> hand = MacroWorkbookEntries();
    for (const uint16_t version : {3, 4}) {
        SCOPED_TRACE(version);
        const Bytes document = HandDocument(version).Build(hand);
        const auto reader = OpenOrFail(TCompoundReader::Open(document));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->MajorVersion(), version);
        EXPECT_EQ(reader->SectorSize(), version == 3 ? 512u : 4096u);

        const std::vector<TCompoundEntryInfo>& entries = reader->Entries();
        ASSERT_EQ(entries.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const TCompoundEntryInfo& info = entries[i];
            EXPECT_EQ(reader->Path(info.id), expected[i].path) << i;
            EXPECT_EQ(info.depth, expected[i].depth) << i;
            EXPECT_EQ(info.kind, expected[i].kind) << i;
            EXPECT_EQ(info.size, expected[i].size) << i;
            std::array<uint8_t, 16> classId;
            classId.fill(expected[i].classIdByte);
            EXPECT_EQ(info.classId, classId) << i;
            EXPECT_EQ(info.name, hand[info.id].name) << i;
            if (info.kind == K::Stream) {
                EXPECT_EQ(StreamOrFail(*reader, expected[i].path), hand[info.id].data);
            }
        }
        EXPECT_TRUE(reader->HasStorage(u"_vba_project_cur/vba"));
        EXPECT_TRUE(reader->HasStream(u"_VBA_PROJECT_CUR/VBA/DIR"));
        EXPECT_FALSE(reader->HasStream(u"_VBA_PROJECT_CUR/VBA"));
        EXPECT_EQ(ReadError(*reader, u"_VBA_PROJECT_CUR"), TCompoundError::NotAStream);
        EXPECT_EQ(ReadError(*reader, u"VBA/dir"), TCompoundError::NotFound);
        EXPECT_EQ(ReadError(*reader, u"_VBA_PROJECT_CUR/VBA/dir/x"), TCompoundError::NotFound);
    }
}

// A stream held in one run of sectors is viewed where it lies; one whose
// sectors are out of order (here its first two swapped) is copied.
TEST(CompoundReader, ViewsAStreamInPlaceOnlyWhenItsSectorsFollowOneAnother)
{
    const std::vector<HandEntry> hand = MacroWorkbookEntries();
    const Bytes inOrder = HandDocument(3).Build(hand);
    // Workbook is the first chain, sectors 0, 1, 2, ...: make it 1, 0, 2, ...
    Bytes swapped = inOrder;
    const auto sectorAt = [](uint32_t sector) { return 512 * (size_t{sector} + 1); };
    std::swap_ranges(swapped.begin() + sectorAt(0), swapped.begin() + sectorAt(1),
                     swapped.begin() + sectorAt(1));
    const size_t fat = sectorAt(Le32(swapped, 0x4C));
    Put32(swapped, fat + 4, 0);
    Put32(swapped, fat, 2);
    const size_t directory = sectorAt(Le32(swapped, 0x30));
    Put32(swapped, directory + 128 + 0x74, 1);
    for (const auto& [document, copied] :
         {std::pair<const Bytes*, bool>{&inOrder, false}, {&swapped, true}}) {
        SCOPED_TRACE(copied);
        const auto reader = OpenOrFail(TCompoundReader::Open(*document));
        ASSERT_NE(reader, nullptr);
        std::span<const uint8_t> view;
        Bytes scratch;
        ASSERT_TRUE(reader->ViewStream(u"Workbook", view, scratch).Ok());
        EXPECT_EQ(Bytes(view.begin(), view.end()), hand[1].data);
        EXPECT_EQ(scratch.empty(), !copied);
        ASSERT_TRUE(reader->ViewStream(u"_VBA_PROJECT_CUR/PROJECT", view, scratch).Ok());
        EXPECT_EQ(Bytes(view.begin(), view.end()), hand[4].data);
        EXPECT_FALSE(scratch.empty()); // a small stream lives in the mini stream
        EXPECT_EQ(reader->ViewStream(u"none", view, scratch).error, TCompoundError::NotFound);
        EXPECT_TRUE(view.empty());
    }
}

// Version 4 keeps the whole 64-bit stream size and pads the header to a
// full 4096-byte sector.
TEST(CompoundReader, VersionFourHeaderSectorAndFullStreamSize)
{
    const Bytes document = HandDocument(4).Build(MacroWorkbookEntries());
    Bytes cut(document.begin(), document.begin() + 2048);
    EXPECT_EQ(TCompoundReader::Open(std::move(cut)).status.error, TCompoundError::Truncated);

    Bytes high = document;
    const size_t directory = (size_t{Le32(document, 0x30)} + 1) * 4096;
    Put32(high, directory + 128 * 1 + 0x7C, 1); // Workbook: 4 GiB more
    const auto reader = OpenOrFail(TCompoundReader::Open(std::move(high)));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(ReadError(*reader, u"Workbook"), TCompoundError::Truncated);
}

// ---------------------------------------------------------------------------
// Broken documents.

// Workbook (200000 bytes, sectors of its own), Small (100 bytes, two mini
// sectors) and Empty. The writer numbers entries as they were created and
// makes Small the top of the tree, Empty its left and Workbook its right.
class CompoundReaderBroken : public ::testing::Test {
protected:
    static constexpr uint32_t kWorkbook = 1, kSmall = 2, kEmpty = 3;

    static Bytes Base()
    {
        return WriteDocument({{u"Workbook", PseudoRandomBytes(200000, 1)},
                              {u"Small", PseudoRandomBytes(100, 2)},
                              {u"Empty", {}}});
    }
    static size_t Entry(const Bytes& b, uint32_t id)
    {
        return (Le32(b, 0x30) + 1) * 512 + 128 * id;
    }
    static uint32_t Start(const Bytes& b, uint32_t id) { return Le32(b, Entry(b, id) + 0x74); }
    static size_t Fat(const Bytes& b, uint32_t sector)
    {
        return (Le32(b, 0x4C + 4 * (sector / 128)) + 1) * 512 + 4 * (sector % 128);
    }
    static size_t MiniFat(const Bytes& b, uint32_t mini)
    {
        return (Le32(b, 0x3C) + 1) * 512 + 4 * mini;
    }
    static uint32_t Sectors(const Bytes& b) { return static_cast<uint32_t>(b.size() / 512 - 1); }

    // Opens bytes and reads every listed stream; answers the first error.
    static TCompoundError ReadAll(Bytes bytes, std::string& message)
    {
        TCompoundOpenResult opened = TCompoundReader::Open(std::move(bytes));
        message = opened.status.message;
        if (!opened.status)
            return opened.status.error;
        for (const TCompoundEntryInfo& info : opened.reader->Entries()) {
            if (info.kind != TCompoundEntryKind::Stream)
                continue;
            Bytes out;
            TCompoundResult read = opened.reader->ReadStream(info.id, out);
            message = read.message;
            if (!read)
                return read.error;
            EXPECT_EQ(out.size(), info.size);
            if (info.name == u"Workbook") {
                EXPECT_TRUE(out == PseudoRandomBytes(200000, 1));
            }
        }
        return TCompoundError::None;
    }
};

TEST_F(CompoundReaderBroken, EachFaultGivesItsError)
{
    using E = TCompoundError;
    struct Case {
        const char* name;
        std::function<void(Bytes&)> mutate;
        TCompoundError expected;
        const char* says = ""; // part of the message
    };
    const uint32_t lastBytes = 200000 % 512; // of Workbook's last sector
    const std::vector<Case> cases = {
        {"untouched", [](Bytes&) {}, E::None},
        {"zero-length file", [](Bytes& b) { b.clear(); }, E::NotCompound},
        {"bad signature", [](Bytes& b) { b[3] = 0; }, E::NotCompound},
        {"header cut short", [](Bytes& b) { b.resize(300); }, E::Truncated},
        {"major version 5", [](Bytes& b) { Put16(b, 0x1A, 5); }, E::BadHeader},
        {"byte order", [](Bytes& b) { Put16(b, 0x1C, 0xFEFF); }, E::BadHeader},
        {"sector shift 12 in version 3", [](Bytes& b) { Put16(b, 0x1E, 12); }, E::BadHeader},
        {"sector shift 30", [](Bytes& b) { Put16(b, 0x1E, 30); }, E::BadHeader},
        {"mini sector shift 7", [](Bytes& b) { Put16(b, 0x20, 7); }, E::BadHeader},
        {"mini stream cutoff 2048", [](Bytes& b) { Put32(b, 0x38, 2048); }, E::BadHeader},
        {"FAT sector count beyond the file", [](Bytes& b) { Put32(b, 0x2C, 0xFFFFFFFF); },
         E::BadHeader},
        {"no FAT sector", [](Bytes& b) { Put32(b, 0x2C, 0); }, E::BadHeader},
        {"FAT sector outside the file", [](Bytes& b) { Put32(b, 0x4C, 100000); }, E::BadDifat},
        {"DIFAT ends early",
         [](Bytes& b) {
             Put32(b, 0x2C, 110);
             Put32(b, 0x44, kEndOfChain);
         },
         E::BadDifat},
        {"DIFAT sector outside the file",
         [](Bytes& b) {
             Put32(b, 0x2C, 110);
             Put32(b, 0x44, 100000);
         },
         E::BadDifat},
        {"DIFAT loop",
         [](Bytes& b) {
             const uint32_t s = Start(b, kWorkbook);
             Put32(b, 0x2C, 300);
             Put32(b, 0x44, s);
             Put32(b, (s + 1) * 512 + 508, s);
         },
         E::BadDifat, "loops"},
        {"FAT chain loop",
         [](Bytes& b) { Put32(b, Fat(b, Start(b, kWorkbook) + 5), Start(b, kWorkbook) + 2); },
         E::BadChain, "loops"},
        {"chain to a sector outside the FAT",
         [](Bytes& b) { Put32(b, Fat(b, Start(b, kWorkbook) + 3), 100000); }, E::BadChain},
        {"chain to a sector past the end of the file",
         [](Bytes& b) { Put32(b, Fat(b, Start(b, kWorkbook) + 3), Sectors(b) + 5); }, E::Truncated},
        {"chain into a free sector id",
         [](Bytes& b) { Put32(b, Fat(b, Start(b, kWorkbook) + 3), kFreeSect); }, E::BadChain},
        {"chain shorter than the size",
         [](Bytes& b) { Put32(b, Fat(b, Start(b, kWorkbook) + 3), kEndOfChain); }, E::BadChain},
        {"chain longer than the size", [](Bytes& b) { Put32(b, Entry(b, kWorkbook) + 0x78, 4096); },
         E::BadChain, "longer than"},
        {"stream size past the file",
         [](Bytes& b) { Put32(b, Entry(b, kWorkbook) + 0x78, 0x7FFFFFFF); }, E::Truncated},
        {"version 3 size with its high half set",
         [](Bytes& b) { Put32(b, Entry(b, kWorkbook) + 0x7C, 0xDEADBEEF); }, E::None},
        {"directory chain loop", [](Bytes& b) { Put32(b, Fat(b, Le32(b, 0x30)), Le32(b, 0x30)); },
         E::BadDirectory, "loops"},
        {"directory outside the FAT", [](Bytes& b) { Put32(b, 0x30, 0xFFFFFFF0); },
         E::BadDirectory},
        {"root child id out of range", [](Bytes& b) { Put32(b, Entry(b, 0) + 0x4C, 1000); },
         E::BadDirectory},
        {"sibling id out of range", [](Bytes& b) { Put32(b, Entry(b, kEmpty) + 0x48, 4); },
         E::BadDirectory},
        {"sibling cycle through the top",
         [](Bytes& b) { Put32(b, Entry(b, kWorkbook) + 0x44, kSmall); }, E::BadDirectory},
        {"entry its own sibling", [](Bytes& b) { Put32(b, Entry(b, kEmpty) + 0x48, kEmpty); },
         E::BadDirectory, "reached twice"},
        {"stream reached as a storage's child and a sibling",
         [](Bytes& b) {
             b[Entry(b, kEmpty) + 0x42] = 1;
             Put32(b, Entry(b, kEmpty) + 0x4C, kWorkbook);
         },
         E::BadDirectory},
        {"unused entry in the tree", [](Bytes& b) { b[Entry(b, kEmpty) + 0x42] = 0; },
         E::BadDirectory},
        {"unknown entry type", [](Bytes& b) { b[Entry(b, kEmpty) + 0x42] = 3; }, E::BadDirectory},
        {"first entry not the root", [](Bytes& b) { b[Entry(b, 0) + 0x42] = 1; }, E::BadDirectory},
        {"odd name length", [](Bytes& b) { Put16(b, Entry(b, kSmall) + 0x40, 11); },
         E::BadDirectory},
        {"name length past the field", [](Bytes& b) { Put16(b, Entry(b, kSmall) + 0x40, 66); },
         E::BadDirectory},
        {"mini chain loop",
         [](Bytes& b) { Put32(b, MiniFat(b, Start(b, kSmall)), Start(b, kSmall)); }, E::BadChain,
         "loops"},
        {"mini chain past the mini stream", [](Bytes& b) { Put32(b, Entry(b, kSmall) + 0x74, 10); },
         E::Truncated},
        {"mini chain outside the mini FAT",
         [](Bytes& b) { Put32(b, Entry(b, kSmall) + 0x74, 5000); }, E::BadChain},
        {"mini stream larger than the file",
         [](Bytes& b) { Put32(b, Entry(b, 0) + 0x78, 0x7FFFFFFF); }, E::Truncated},
        {"mini stream chain broken", [](Bytes& b) { Put32(b, Fat(b, Start(b, 0)), kFreeSect); },
         E::BadChain},
        {"file cut inside the streams", [](Bytes& b) { b.resize(b.size() - 1500); }, E::Truncated},
        {"last sector cut after the stream's bytes",
         [=](Bytes& b) { b.resize(b.size() - (512 - lastBytes)); }, E::None},
        {"last sector cut inside the stream's bytes",
         [=](Bytes& b) { b.resize(b.size() - (512 - lastBytes) - 1); }, E::Truncated},
    };
    const Bytes base = Base();
    ASSERT_EQ(Le32(base, Entry(base, kWorkbook) + 0x78), 200000u);
    ASSERT_EQ(Le32(base, Entry(base, 0) + 0x4C), kSmall);
    for (const Case& c : cases) {
        Bytes bytes = base;
        c.mutate(bytes);
        std::string message;
        EXPECT_EQ(ReadAll(std::move(bytes), message), c.expected) << c.name << ": " << message;
        if (c.expected != E::None) {
            EXPECT_FALSE(message.empty()) << c.name;
        }
        EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
    }
}

// Some writers order siblings by other rules; names are still found.
TEST_F(CompoundReaderBroken, FindsNamesInATreeOutOfOrder)
{
    Bytes bytes = Base();
    // Small (top) and Empty (its left) swap names: the tree is now out of order.
    std::swap_ranges(bytes.begin() + Entry(bytes, kSmall),
                     bytes.begin() + Entry(bytes, kSmall) + 10,
                     bytes.begin() + Entry(bytes, kEmpty));
    const auto reader = OpenOrFail(TCompoundReader::Open(std::move(bytes)));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(StreamOrFail(*reader, u"Small"), Bytes{});
    EXPECT_EQ(StreamOrFail(*reader, u"Empty"), PseudoRandomBytes(100, 2));
}

// ---------------------------------------------------------------------------
// Documents other programs write.

int RunCommand(const std::string& command)
{
    return std::system(command.c_str());
}

// Every stream olefile lists in the file, as "path<TAB>hex bytes" lines.
std::vector<std::pair<std::u16string, Bytes>> OlefileStreams(const std::filesystem::path& file,
                                                             const TempDir& dir)
{
    const auto script = dir.Path() / "list.py";
    std::ofstream(script) << "import olefile, sys\n"
                             "ole = olefile.OleFileIO(sys.argv[1])\n"
                             "for p in ole.listdir(streams=True, storages=False):\n"
                             "    print('/'.join(p) + '\\t' + ole.openstream(p).read().hex())\n";
    const auto listing = dir.Path() / "list.txt";
    std::vector<std::pair<std::u16string, Bytes>> streams;
    if (RunCommand("/usr/bin/python3 " + script.string() + " " + file.string() + " > " +
                   listing.string()) != 0) {
        ADD_FAILURE() << "olefile could not list " << file;
        return streams;
    }
    std::ifstream in(listing);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        std::u16string path(line.begin(), line.begin() + tab); // the names are ASCII here
        Bytes bytes;
        for (size_t at = tab + 1; at + 1 < line.size(); at += 2)
            bytes.push_back(static_cast<uint8_t>(std::stoi(line.substr(at, 2), nullptr, 16)));
        streams.emplace_back(std::move(path), std::move(bytes));
    }
    return streams;
}

// Reads file, checks that every stream agrees with olefile byte for byte and
// that the workbook stream starts with a BOF record.
void CheckForeignWorkbook(const std::filesystem::path& file, const TempDir& dir)
{
    const auto reader = OpenOrFail(TCompoundReader::Open(file));
    ASSERT_NE(reader, nullptr);
    const Bytes workbook = StreamOrFail(*reader, u"Workbook");
    ASSERT_GE(workbook.size(), 4u);
    EXPECT_EQ(Le16(workbook, 0), 0x0809);

    const auto streams = OlefileStreams(file, dir);
    EXPECT_FALSE(streams.empty());
    size_t ours = 0;
    for (const TCompoundEntryInfo& info : reader->Entries())
        ours += info.kind == TCompoundEntryKind::Stream;
    EXPECT_EQ(ours, streams.size());
    for (const auto& [path, bytes] : streams)
        EXPECT_EQ(StreamOrFail(*reader, path), bytes);
}

TEST(CompoundReaderForeign, ReadsWhatXlwtWrites)
{
    TempDir dir;
    const auto file = dir.Path() / "xlwt.xls";
    const std::string script = "import xlwt, sys\n"
                               "book = xlwt.Workbook()\n"
                               "sheet = book.add_sheet('Data')\n"
                               "for r in range(300):\n"
                               "    sheet.write(r, 0, r * 1.5)\n"
                               "    sheet.write(r, 1, 'row %d' % r)\n"
                               "book.save(sys.argv[1])\n";
    std::ofstream(dir.Path() / "make.py") << script;
    ASSERT_EQ(
        RunCommand("/usr/bin/python3 " + (dir.Path() / "make.py").string() + " " + file.string()),
        0);
    CheckForeignWorkbook(file, dir);
}

TEST(CompoundReaderForeign, ReadsWhatLibreOfficeWrites)
{
    if (!std::filesystem::exists("/usr/bin/soffice"))
        GTEST_SKIP() << "LibreOffice is not installed";
    TempDir dir;
    std::ofstream(dir.Path() / "table.csv") << "name,value\nalpha,1\nbeta,2.5\n";
    const std::string command = "cd " + dir.Path().string() +
                                " && timeout 180 /usr/bin/soffice -env:UserInstallation=file://" +
                                dir.Path().string() + "/profile --headless --convert-to xls" +
                                " table.csv > soffice.log 2>&1";
    ASSERT_EQ(RunCommand(command), 0);
    CheckForeignWorkbook(dir.Path() / "table.xls", dir);
}

} // namespace
} // namespace vandrilo
