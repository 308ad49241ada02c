/*
 * Reads little-endian fields from metafile bytes and steps through the records of both metafile
 * kinds. A walker's Next checks that the whole record lies inside the data, points the caller's
 * record at its bytes and moves on; when it answers false it stays where it is. Records are views
 * without a copy, so the data must outlive them.
 */
#include "imaging/metafile_records.h"

#include "base/wide_string.h"

#include <bit>

namespace vandrilo {

namespace {

constexpr size_t WmfRecordHeader = 6; // size in 16-bit words, then the function
constexpr size_t EmfRecordHeader = 8; // type, then the size in bytes

} // namespace

std::u16string AnsiText(std::span<const uint8_t> bytes)
{
    // The text may fill its field without a zero byte, so the search stops at the end of the span
    // too.
    size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0) ++length;
    return FromSystemCodePage(std::string_view(reinterpret_cast<const char*>(bytes.data()), length));
}

uint16_t TMetafileBytes::U16(size_t offset) const
{
    return Has(offset, 2) ? uint16_t(FBytes[offset] | FBytes[offset + 1] << 8) : 0;
}

uint32_t TMetafileBytes::U32(size_t offset) const
{
    if (!Has(offset, 4))
        return 0;
    // Widening before the shift matters: a top byte of 0x80 or more would not fit a signed int.
    return uint32_t(FBytes[offset]) | uint32_t(FBytes[offset + 1]) << 8 | uint32_t(FBytes[offset + 2]) << 16
        | uint32_t(FBytes[offset + 3]) << 24;
}

float TMetafileBytes::F32(size_t offset) const
{
    return std::bit_cast<float>(U32(offset));
}

std::span<const uint8_t> TMetafileBytes::Sub(size_t offset, size_t count) const
{
    return Has(offset, count) ? FBytes.subspan(offset, count) : std::span<const uint8_t>();
}

std::span<const uint8_t> TMetafileBytes::From(size_t offset) const
{
    return offset <= FBytes.size() ? FBytes.subspan(offset) : std::span<const uint8_t>();
}

bool TWmfRecordWalker::Next(TWmfRecord& record)
{
    const TMetafileBytes data(FData);
    if (!data.Has(FAt, WmfRecordHeader))
        return false;
    // Doubled in 64 bits, because 0x80000003 words would wrap to 6 bytes in 32 and pass as a valid
    // record.
    const uint64_t size = uint64_t(data.U32(FAt)) * 2;
    // The minimum keeps the walk moving, as a size of zero would repeat the same record forever,
    // and keeps the subtraction below from wrapping.
    if (size < WmfRecordHeader || !data.Has(FAt, size))
        return false;
    record.Function = data.U16(FAt + 4);
    if (record.Function == META_EOF)
        return false;
    // A record of 5 words has 10 bytes, of which 4 are parameters.
    record.Params = TMetafileBytes(FData.subspan(FAt + WmfRecordHeader, size_t(size) - WmfRecordHeader));
    FAt += size_t(size);
    return true;
}

bool TEmfRecordWalker::Next(TEmfRecord& record)
{
    const TMetafileBytes data(FData);
    if (!data.Has(FAt, EmfRecordHeader))
        return false;
    const uint32_t size = data.U32(FAt + 4);
    // Sizes here are in bytes and include the 8 bytes of type and size.
    if (size < EmfRecordHeader || size % 4 != 0 || !data.Has(FAt, size))
        return false;
    record.Type = data.U32(FAt);
    if (record.Type == EMR_EOF)
        return false;
    record.Bytes = TMetafileBytes(FData.subspan(FAt, size));
    FAt += size;
    return true;
}

} // namespace vandrilo
