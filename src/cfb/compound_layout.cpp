#include "cfb/compound_layout.h"

namespace vandrilo {

namespace {

constexpr uint64_t CeilDiv(uint64_t value, uint64_t unit)
{
    return (value + unit - 1) / unit;
}

// Links count sectors from first into one chain ending in kEndOfChain.
void Chain(std::vector<uint32_t>& table, uint32_t first, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        table[first + i] = i + 1 < count ? first + i + 1 : kEndOfChain;
}

} // namespace

std::optional<TCompoundLayout> TCompoundLayout::Plan(std::span<const uint64_t> streamSizes,
                                                     size_t storageCount)
{
    // Sectors after the header that a 2 GiB file can hold. Everything is
    // counted in 64 bits so that oversized requests are refused, not wrapped.
    constexpr uint64_t kMaxSectors = kMaxFileSize / kSectorSize - 1;

    TCompoundLayout layout;
    layout.streams_.reserve(streamSizes.size());
    uint64_t miniSectors = 0;
    uint64_t regularSectors = 0;
    for (const uint64_t size : streamSizes) {
        if (size >= kMaxFileSize) return std::nullopt;
        Placement placement;
        placement.size = static_cast<uint32_t>(size);
        if (size < kMiniStreamCutoff) {
            placement.start = static_cast<uint32_t>(miniSectors);
            placement.sectors = static_cast<uint32_t>(CeilDiv(size, kMiniSectorSize));
            miniSectors += placement.sectors;
            if (miniSectors * kMiniSectorSize > kMaxFileSize) return std::nullopt;
        } else {
            placement.start = static_cast<uint32_t>(regularSectors);
            placement.sectors = static_cast<uint32_t>(CeilDiv(size, kSectorSize));
            regularSectors += placement.sectors;
            if (regularSectors > kMaxSectors) return std::nullopt;
        }
        layout.streams_.push_back(placement);
    }

    const uint64_t directorySectors =
        CeilDiv(uint64_t{streamSizes.size()} + storageCount + 1, kEntriesPerDirectorySector);
    const uint64_t miniFatSectors = CeilDiv(miniSectors, kIdsPerSector);
    const uint64_t miniStreamSectors = CeilDiv(miniSectors * kMiniSectorSize, kSectorSize);
    const uint64_t dataSectors = directorySectors + miniFatSectors + miniStreamSectors + regularSectors;
    if (dataSectors > kMaxSectors) return std::nullopt;

    // The FAT maps every sector, its own and the DIFAT's included, and the
    // DIFAT lists every FAT sector past the header's 109: grow both until
    // they cover themselves.
    uint64_t fat = 0;
    uint64_t difat = 0;
    for (;;) {
        const uint64_t needFat = CeilDiv(dataSectors + fat + difat, kIdsPerSector);
        const uint64_t needDifat =
            needFat > kHeaderFatSlots ? CeilDiv(needFat - kHeaderFatSlots, kFatSlotsPerDifatSector) : 0;
        if (needFat == fat && needDifat == difat) break;
        fat = needFat;
        difat = needDifat;
    }
    const uint64_t total = fat + difat + dataSectors;
    if (total > kMaxSectors) return std::nullopt;

    layout.fatSectors_ = static_cast<uint32_t>(fat);
    layout.difatSectors_ = static_cast<uint32_t>(difat);
    layout.directorySectors_ = static_cast<uint32_t>(directorySectors);
    layout.miniFatSectors_ = static_cast<uint32_t>(miniFatSectors);
    layout.miniSectorCount_ = static_cast<uint32_t>(miniSectors);
    layout.miniStreamSectors_ = static_cast<uint32_t>(miniStreamSectors);
    layout.sectorCount_ = static_cast<uint32_t>(total);
    return layout;
}

uint32_t TCompoundLayout::FirstMiniFatSector() const
{
    return miniFatSectors_ ? FirstDirectorySector() + directorySectors_ : kEndOfChain;
}

uint32_t TCompoundLayout::FirstMiniStreamSector() const
{
    return miniStreamSectors_ ? FirstDirectorySector() + directorySectors_ + miniFatSectors_
                              : kEndOfChain;
}

uint32_t TCompoundLayout::StreamStart(size_t stream) const
{
    const Placement& placement = streams_[stream];
    if (placement.sectors == 0) return kEndOfChain;
    if (IsMini(stream)) return placement.start;
    const uint32_t firstRegular =
        FirstDirectorySector() + directorySectors_ + miniFatSectors_ + miniStreamSectors_;
    return firstRegular + placement.start;
}

std::vector<uint32_t> TCompoundLayout::Fat() const
{
    std::vector<uint32_t> fat(size_t{fatSectors_} * kIdsPerSector, kFreeSect);
    for (uint32_t i = 0; i < fatSectors_; ++i) fat[i] = kFatSect;
    for (uint32_t i = 0; i < difatSectors_; ++i) fat[fatSectors_ + i] = kDifSect;
    Chain(fat, FirstDirectorySector(), directorySectors_);
    if (miniFatSectors_) Chain(fat, FirstMiniFatSector(), miniFatSectors_);
    if (miniStreamSectors_) Chain(fat, FirstMiniStreamSector(), miniStreamSectors_);
    for (size_t i = 0; i < streams_.size(); ++i)
        if (!IsMini(i)) Chain(fat, StreamStart(i), streams_[i].sectors);
    return fat;
}

std::vector<uint32_t> TCompoundLayout::MiniFat() const
{
    std::vector<uint32_t> miniFat(size_t{miniFatSectors_} * kIdsPerSector, kFreeSect);
    for (size_t i = 0; i < streams_.size(); ++i)
        if (IsMini(i)) Chain(miniFat, streams_[i].start, streams_[i].sectors);
    return miniFat;
}

std::vector<uint32_t> TCompoundLayout::FatLocations() const
{
    // The FAT is the first region of the file.
    std::vector<uint32_t> locations(fatSectors_);
    for (uint32_t i = 0; i < fatSectors_; ++i) locations[i] = i;
    return locations;
}

} // namespace vandrilo
