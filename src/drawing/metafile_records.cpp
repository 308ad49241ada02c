#include "drawing/metafile_records.h"

#include <bit>

namespace vandrilo {

namespace {

constexpr size_t WmfRecordHeader = 6; // size in 16-bit words, then the function
constexpr size_t EmfRecordHeader = 8; // type, then the size in bytes

} // namespace

std::u16string AnsiText(std::span<const uint8_t> bytes)
{
    // Windows-1252 differs from Latin-1 only in 0x80..0x9F.
    static constexpr char16_t HighControls[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    std::u16string text;
    text.reserve(bytes.size());
    for (uint8_t byte : bytes) {
        if (byte == 0)
            break;
        text.push_back(byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : char16_t(byte));
    }
    return text;
}

uint16_t TMetafileBytes::U16(size_t offset) const
{
    return Has(offset, 2) ? uint16_t(FBytes[offset] | FBytes[offset + 1] << 8) : 0;
}

uint32_t TMetafileBytes::U32(size_t offset) const
{
    if (!Has(offset, 4))
        return 0;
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
    const uint64_t size = uint64_t(data.U32(FAt)) * 2;
    if (size < WmfRecordHeader || !data.Has(FAt, size))
        return false;
    record.Function = data.U16(FAt + 4);
    if (record.Function == META_EOF)
        return false;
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
