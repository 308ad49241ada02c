#include "cfb/compound_writer.h"

#include "cfb/directory_tree.h"

#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace vandrilo {

namespace {

constexpr size_t kEntrySize = 128;
constexpr uint8_t kTypeStorage = 1;
constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;
constexpr uint8_t kBlack = 1;

void Store16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Store32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool WriteHeader(const TCompoundLayout& layout, TByteSink& sink)
{
    static constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::array<uint8_t, kSectorSize> header{};
    std::memcpy(header.data(), kSignature, sizeof kSignature);
    // 0x08: class id, zero.
    Store16(&header[0x18], 0x003E);   // minor version
    Store16(&header[0x1A], 0x0003);   // major version: 512-byte sectors
    Store16(&header[0x1C], 0xFFFE);   // byte order: little-endian
    Store16(&header[0x1E], 9);        // sector shift: 512
    Store16(&header[0x20], 6);        // mini sector shift: 64
    // 0x22: reserved; 0x28: directory sector count, zero in version 3.
    Store32(&header[0x2C], layout.FatSectors());
    Store32(&header[0x30], layout.FirstDirectorySector());
    // 0x34: transaction signature, zero.
    Store32(&header[0x38], kMiniStreamCutoff);
    Store32(&header[0x3C], layout.FirstMiniFatSector());
    Store32(&header[0x40], layout.MiniFatSectors());
    Store32(&header[0x44], layout.FirstDifatSector());
    Store32(&header[0x48], layout.DifatSectors());
    const std::vector<uint32_t> fatLocations = layout.FatLocations();
    for (uint32_t i = 0; i < kHeaderFatSlots; ++i)
        Store32(&header[0x4C + 4 * i], i < fatLocations.size() ? fatLocations[i] : kFreeSect);
    return sink.Put(header.data(), header.size());
}

// Writes a table of sector ids, whole sectors of 128 ids each.
bool WriteIdSectors(const std::vector<uint32_t>& ids, TByteSink& sink)
{
    std::array<uint8_t, kSectorSize> sector;
    for (size_t first = 0; first < ids.size(); first += kIdsPerSector) {
        for (uint32_t i = 0; i < kIdsPerSector; ++i) Store32(&sector[4 * i], ids[first + i]);
        if (!sink.Put(sector.data(), sector.size())) return false;
    }
    return true;
}

// The DIFAT sectors: the FAT locations the header has no room for, 127 to a
// sector, each sector ending with the location of the next one.
std::vector<uint32_t> DifatSectorIds(const TCompoundLayout& layout)
{
    const std::vector<uint32_t> fatLocations = layout.FatLocations();
    std::vector<uint32_t> ids(size_t{layout.DifatSectors()} * kIdsPerSector, kFreeSect);
    for (size_t i = kHeaderFatSlots; i < fatLocations.size(); ++i) {
        const size_t slot = i - kHeaderFatSlots;
        ids[slot / kFatSlotsPerDifatSector * kIdsPerSector + slot % kFatSlotsPerDifatSector] =
            fatLocations[i];
    }
    for (uint32_t d = 0; d < layout.DifatSectors(); ++d) {
        ids[size_t{d} * kIdsPerSector + kFatSlotsPerDifatSector] =
            d + 1 < layout.DifatSectors() ? layout.FirstDifatSector() + d + 1 : kEndOfChain;
    }
    return ids;
}

struct EntryFields {
    std::u16string_view name;
    uint8_t type = 0;
    uint32_t left = kNoStream;
    uint32_t right = kNoStream;
    uint32_t child = kNoStream;
    uint32_t start = 0;
    uint32_t size = 0;
    std::array<uint8_t, 16> classId{};
    uint32_t stateBits = 0;
};

void StoreEntry(uint8_t* entry, const EntryFields& fields)
{
    for (size_t i = 0; i < fields.name.size(); ++i) Store16(&entry[2 * i], fields.name[i]);
    if (!fields.name.empty())
        Store16(&entry[0x40], static_cast<uint16_t>(2 * (fields.name.size() + 1)));
    entry[0x42] = fields.type;
    entry[0x43] = fields.type ? kBlack : 0;
    Store32(&entry[0x44], fields.left);
    Store32(&entry[0x48], fields.right);
    Store32(&entry[0x4C], fields.child);
    std::memcpy(&entry[0x50], fields.classId.data(), fields.classId.size());
    Store32(&entry[0x60], fields.stateBits);
    // 0x64: creation and modification times, zero.
    Store32(&entry[0x74], fields.start);
    Store32(&entry[0x78], fields.size); // the high half of the 64-bit size stays zero
}

// The siblings under each storage form one tree; links[id - 1] are the
// sibling pointers of entry id, children[id] the top child of storage id.
void LinkDirectory(std::span<const TDirectoryEntry> entries, std::vector<TSiblingLinks>& links,
                   std::vector<uint32_t>& children)
{
    links.assign(entries.size(), TSiblingLinks{kNoStream, kNoStream});
    children.assign(entries.size() + 1, kNoStream);
    std::map<uint32_t, std::vector<uint32_t>> byParent;
    for (uint32_t k = 0; k < entries.size(); ++k)
        byParent[entries[k].parent].push_back(k + 1);
    for (const auto& [parent, siblings] : byParent) {
        const std::vector<uint32_t>& ids = siblings;
        std::vector<std::u16string_view> names;
        for (const uint32_t id : ids)
            names.push_back(entries[id - 1].name);
        std::vector<TSiblingLinks> local;
        const auto toId = [&ids](uint32_t index) {
            return index == kNoStream ? kNoStream : ids[index];
        };
        if (parent < children.size())
            children[parent] = toId(LinkSiblings(names, 0, local));
        for (size_t k = 0; k < ids.size(); ++k)
            links[ids[k] - 1] = {toId(local[k].left), toId(local[k].right)};
    }
}

bool WriteDirectory(const TCompoundLayout& layout, std::span<const TDirectoryEntry> entries,
                    TByteSink& sink)
{
    std::vector<TSiblingLinks> links;
    std::vector<uint32_t> children;
    LinkDirectory(entries, links, children);

    // Unused entries are zero but for their three pointers, which are
    // kNoStream like every pointer that leads nowhere.
    std::vector<uint8_t> directory(size_t{layout.DirectorySectors()} * kSectorSize, 0);
    for (size_t at = 0; at < directory.size(); at += kEntrySize) StoreEntry(&directory[at], {});

    StoreEntry(&directory[0], {.name = u"Root Entry",
                               .type = kTypeRoot,
                               .child = children[0],
                               .start = layout.FirstMiniStreamSector(),
                               .size = layout.MiniStreamSize()});
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool stream = i < layout.StreamCount();
        StoreEntry(&directory[(i + 1) * kEntrySize], {.name = entries[i].name,
                                                      .type = stream ? kTypeStream : kTypeStorage,
                                                      .left = links[i].left,
                                                      .right = links[i].right,
                                                      .child = stream ? kNoStream : children[i + 1],
                                                      .start = stream ? layout.StreamStart(i) : 0,
                                                      .size = stream ? layout.StreamSize(i) : 0,
                                                      .classId = entries[i].classId,
                                                      .stateBits = entries[i].stateBits});
    }
    return sink.Put(directory.data(), directory.size());
}

// A stream's bytes followed by zeros up to the next multiple of unit.
bool WriteStreamData(const TStreamContent& stream, uint32_t unit, TByteSink& sink)
{
    const uint64_t size = stream.data->Size();
    return stream.data->Drain(sink) && sink.PutZeros((unit - size % unit) % unit);
}

} // namespace

bool WriteDocumentTables(const TCompoundLayout& layout, std::span<const TDirectoryEntry> entries,
                         TByteSink& sink)
{
    return WriteHeader(layout, sink) && WriteIdSectors(layout.Fat(), sink) &&
           WriteIdSectors(DifatSectorIds(layout), sink) && WriteDirectory(layout, entries, sink) &&
           WriteIdSectors(layout.MiniFat(), sink);
}

bool WriteCompoundDocument(const TCompoundLayout& layout, std::span<const TStreamContent> streams,
                           std::span<const TDirectoryEntry> storages, TByteSink& sink)
{
    std::vector<TDirectoryEntry> entries;
    entries.reserve(streams.size() + storages.size());
    for (const TStreamContent& stream : streams)
        entries.push_back({.name = stream.name, .parent = stream.parent});
    entries.insert(entries.end(), storages.begin(), storages.end());
    if (!WriteDocumentTables(layout, entries, sink))
        return false;

    for (size_t i = 0; i < streams.size(); ++i)
        if (layout.IsMini(i) && !WriteStreamData(streams[i], kMiniSectorSize, sink)) return false;
    const uint64_t miniStreamSpace = uint64_t{layout.MiniStreamSectors()} * kSectorSize;
    if (!sink.PutZeros(miniStreamSpace - layout.MiniStreamSize())) return false;

    for (size_t i = 0; i < streams.size(); ++i)
        if (!layout.IsMini(i) && !WriteStreamData(streams[i], kSectorSize, sink)) return false;
    return true;
}

} // namespace vandrilo
