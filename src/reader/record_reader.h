#pragma once

#include "base/huge_pages.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vandrilo {

// One record as the reader hands it out. A record followed by CONTINUE
// records comes out whole: Body holds its own bytes and those of every
// CONTINUE after it, and Splits the positions in Body where each
// continuation's bytes begin, since some records (SST, TXO) change how
// they go on at a split. Body and Splits stay valid until the next call to
// Next.
struct TBiffRecord {
    uint16_t Id = 0;
    uint32_t Offset = 0; // stream position of the record's header
    std::span<const uint8_t> Body;
    std::span<const uint32_t> Splits;
};

// Walks the records of a BIFF stream. Each header's length is checked
// against the bytes left: a record running past the end marks the stream
// damaged and ends the walk. A record without continuations is handed out
// as a view into the stream, without a copy.
class TRecordReader {
public:
    static constexpr uint16_t kContinue = 0x003C;

    explicit TRecordReader(std::span<const uint8_t> stream) : FStream(stream) {}

    // Moves to a record header at an absolute stream position (a sheet's
    // BOF named by BOUNDSHEET); false, and damaged, outside the stream.
    [[nodiscard]] bool Seek(uint32_t offset);
    // The next record; false at the end of the stream or once damaged.
    [[nodiscard]] bool Next(TBiffRecord& record);
    // The id of the record Next would hand out, 0 at the end.
    uint16_t PeekId() const;
    // Whether a record ran past the end of the stream or a seek missed it.
    bool Damaged() const { return FDamaged; }
    // The position of the next record's header.
    uint32_t Position() const { return static_cast<uint32_t>(FPos); }
    size_t StreamSize() const { return FStream.size(); }

private:
    // Reads one header at FPos: its id and length, checked against the end.
    bool Header(uint16_t& id, uint16_t& length);
    void JoinContinues(std::span<const uint8_t> first);

    std::span<const uint8_t> FStream;
    size_t FPos = 0;
    bool FDamaged = false;
    TLargeVector<uint8_t> FJoined;
    std::vector<uint32_t> FSplits;
    std::vector<std::span<const uint8_t>> FParts; // the CONTINUE bodies being joined
};

} // namespace vandrilo
