#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vandrilo {

// Sizes and special sector ids of a version 3 compound document.
inline constexpr uint32_t kSectorSize = 512;
inline constexpr uint32_t kMiniSectorSize = 64;
inline constexpr uint32_t kMiniStreamCutoff = 4096; // smaller streams live in the mini stream
inline constexpr uint32_t kIdsPerSector = kSectorSize / 4;
inline constexpr uint32_t kHeaderFatSlots = 109;              // FAT locations the header holds
inline constexpr uint32_t kFatSlotsPerDifatSector = kIdsPerSector - 1; // the last id chains on
inline constexpr uint32_t kEntriesPerDirectorySector = kSectorSize / 128;
// A file with 512-byte sectors must stay within 2 GiB.
inline constexpr uint64_t kMaxFileSize = uint64_t{1} << 31;

inline constexpr uint32_t kDifSect = 0xFFFFFFFC;
inline constexpr uint32_t kFatSect = 0xFFFFFFFD;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr uint32_t kFreeSect = 0xFFFFFFFF;
inline constexpr uint32_t kNoStream = 0xFFFFFFFF;

// Where everything of a document goes, worked out from the stream sizes
// alone, before a byte is written. The sectors follow one another in this
// order, each region contiguous:
//
//   FAT | DIFAT | directory | mini FAT | mini stream | regular streams
//
// Streams are numbered as their directory entries minus one (entry 0 is the
// root); storages, which hold no data, take the directory entries after the
// streams'. A stream under kMiniStreamCutoff bytes takes whole 64-byte mini
// sectors inside the mini stream; a larger one takes whole sectors of its
// own; an empty stream takes nothing and starts at kEndOfChain.
class TCompoundLayout {
public:
    // Answers nothing when the streams would make a file over kMaxFileSize.
    // storageCount storages take directory entries besides the streams.
    static std::optional<TCompoundLayout> Plan(std::span<const uint64_t> streamSizes,
                                               size_t storageCount = 0);

    uint32_t FatSectors() const { return fatSectors_; }
    uint32_t DifatSectors() const { return difatSectors_; }
    uint32_t DirectorySectors() const { return directorySectors_; }
    uint32_t MiniFatSectors() const { return miniFatSectors_; }
    uint32_t MiniStreamSectors() const { return miniStreamSectors_; }
    // Every sector after the header.
    uint32_t SectorCount() const { return sectorCount_; }
    uint64_t FileSize() const { return (uint64_t{sectorCount_} + 1) * kSectorSize; }
    // Bytes in front of the stream data: the header and the tables' sectors
    // (FAT, DIFAT, directory, mini FAT).
    uint64_t TablesSize() const
    {
        return (uint64_t{fatSectors_} + difatSectors_ + directorySectors_ + miniFatSectors_ + 1) *
               kSectorSize;
    }

    uint32_t FirstDifatSector() const { return difatSectors_ ? fatSectors_ : kEndOfChain; }
    uint32_t FirstDirectorySector() const { return fatSectors_ + difatSectors_; }
    uint32_t FirstMiniFatSector() const;
    uint32_t FirstMiniStreamSector() const;
    // The mini stream's length: the root entry's stream size.
    uint32_t MiniStreamSize() const { return miniSectorCount_ * kMiniSectorSize; }

    size_t StreamCount() const { return streams_.size(); }
    uint32_t StreamSize(size_t stream) const { return streams_[stream].size; }
    bool IsMini(size_t stream) const { return streams_[stream].size < kMiniStreamCutoff; }
    // First sector (a mini sector for a mini stream), or kEndOfChain when empty.
    uint32_t StreamStart(size_t stream) const;

    // The whole FAT: FatSectors() * 128 entries, free past the last sector.
    std::vector<uint32_t> Fat() const;
    // The whole mini FAT: MiniFatSectors() * 128 entries.
    std::vector<uint32_t> MiniFat() const;
    // The locations of the FAT sectors in order: the first 109 go into the
    // header, the rest into the DIFAT sectors.
    std::vector<uint32_t> FatLocations() const;

private:
    struct Placement {
        uint32_t size = 0;
        uint32_t start = 0;   // sector or mini sector, counted from its region's start
        uint32_t sectors = 0; // sectors or mini sectors taken
    };

    TCompoundLayout() = default;

    std::vector<Placement> streams_;
    uint32_t fatSectors_ = 0;
    uint32_t difatSectors_ = 0;
    uint32_t directorySectors_ = 0;
    uint32_t miniFatSectors_ = 0;
    uint32_t miniSectorCount_ = 0;
    uint32_t miniStreamSectors_ = 0;
    uint32_t sectorCount_ = 0;
};

} // namespace vandrilo
