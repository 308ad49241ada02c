#include "reader/record_reader.h"

namespace vandrilo {

bool TRecordReader::Seek(uint32_t offset)
{
    if (offset >= FStream.size()) {
        FDamaged = true;
        return false;
    }
    FPos = offset;
    return true;
}

bool TRecordReader::Header(uint16_t& id, uint16_t& length)
{
    if (FDamaged || FStream.size() - FPos < 4)
        return false;
    id = static_cast<uint16_t>(FStream[FPos] | FStream[FPos + 1] << 8);
    length = static_cast<uint16_t>(FStream[FPos + 2] | FStream[FPos + 3] << 8);
    if (FStream.size() - FPos - 4 < length) {
        FDamaged = true;
        return false;
    }
    return true;
}

uint16_t TRecordReader::PeekId() const
{
    if (FDamaged || FStream.size() - FPos < 4)
        return 0;
    return static_cast<uint16_t>(FStream[FPos] | FStream[FPos + 1] << 8);
}

bool TRecordReader::Next(TBiffRecord& record)
{
    uint16_t id = 0, length = 0;
    if (!Header(id, length))
        return false;
    record.Id = id;
    record.Offset = static_cast<uint32_t>(FPos);
    const auto body = FStream.subspan(FPos + 4, length);
    FPos += 4u + length;
    if (PeekId() != kContinue || id == kContinue) {
        record.Body = body;
        record.Splits = {};
        return true;
    }
    JoinContinues(body);
    record.Body = FJoined;
    record.Splits = FSplits;
    return true;
}

// The continuations are gathered first and then copied behind the
// record's own bytes into room sized for all of them, so that a long record
// (a shared string table) is copied once; the buffer keeps its room from
// one joined record to the next. Their total is bounded by the stream's
// size.
void TRecordReader::JoinContinues(std::span<const uint8_t> first)
{
    FParts.clear();
    size_t total = first.size();
    uint16_t id = 0, length = 0;
    while (PeekId() == kContinue && Header(id, length)) {
        FParts.push_back(FStream.subspan(FPos + 4, length));
        total += length;
        FPos += 4u + length;
    }
    FJoined.clear();
    FJoined.reserve(total);
    FJoined.assign(first.begin(), first.end());
    FSplits.clear();
    for (const std::span<const uint8_t> part : FParts) {
        FSplits.push_back(static_cast<uint32_t>(FJoined.size()));
        FJoined.insert(FJoined.end(), part.begin(), part.end());
    }
}

} // namespace vandrilo
