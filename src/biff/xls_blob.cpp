#include "biff/xls_blob.h"

#include <vandrilo/xls_error.h>
#include "cfb/compound_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <utility>

namespace vandrilo {

namespace {

// Whether [start, start + count) lies inside [0, limit), computed without
// 32-bit overflow.
bool Fits(uint32_t start, uint32_t count, size_t limit)
{
    return uint64_t{start} + count <= limit;
}

template <class Text>
Text CutAtNul(Text text)
{
    const auto nul = text.find(typename Text::value_type{0});
    if (nul != Text::npos)
        text.resize(nul);
    return text;
}

} // namespace

TXLSBlob::TXLSBlob(uint32_t size)
{
    try {
        FBuff.resize(size);
    } catch (const std::bad_alloc&) {
        FBuff.clear(); // a buffer without memory is an empty one
    }
}

TXLSBlob::TXLSBlob(TXLSBlob&& other) noexcept
    : FBuff(std::move(other.FBuff)),
      FLength(std::exchange(other.FLength, 0)),
      FReverse(std::exchange(other.FReverse, false))
{
    other.FBuff.clear();
}

TXLSBlob& TXLSBlob::operator=(TXLSBlob&& other) noexcept
{
    if (this != &other) {
        FBuff = std::move(other.FBuff);
        other.FBuff.clear();
        FLength = std::exchange(other.FLength, 0);
        FReverse = std::exchange(other.FReverse, false);
    }
    return *this;
}

uint8_t* TXLSBlob::Room(uint32_t position, uint32_t size)
{
    const uint64_t end = uint64_t{position} + size;
    if (end > std::numeric_limits<uint32_t>::max())
        throw EXLSError("Record buffer larger than 4 GB");
    if (end > FBuff.size())
        FBuff.resize(static_cast<size_t>(end));
    return FBuff.data() + position;
}

void TXLSBlob::StoreNumber(uint64_t value, uint32_t size, uint32_t position)
{
    uint8_t* out = Room(position, size);
    for (uint32_t i = 0; i < size; ++i) {
        const auto byte = static_cast<uint8_t>(value >> (8 * i));
        out[FReverse ? size - 1 - i : i] = byte;
    }
}

uint64_t TXLSBlob::ReadNumber(uint32_t position, uint32_t size) const
{
    const std::span<const uint8_t> in = Readable(position, size);
    uint64_t value = 0;
    for (uint32_t i = 0; i < in.size(); ++i) {
        const uint32_t shift = FReverse ? size - 1 - i : i;
        value |= uint64_t{in[i]} << (8 * shift);
    }
    return value;
}

std::span<const uint8_t> TXLSBlob::Readable(uint32_t position, uint32_t count) const
{
    if (position >= FBuff.size())
        return {};
    const size_t available = FBuff.size() - position;
    return {FBuff.data() + position, std::min<size_t>(count, available)};
}

void TXLSBlob::AddByte(uint8_t value)
{
    SetByte(value, FLength);
    FLength += 1;
}

void TXLSBlob::AddWord(uint16_t value)
{
    SetWord(value, FLength);
    FLength += 2;
}

void TXLSBlob::AddLong(uint32_t value)
{
    SetLong(value, FLength);
    FLength += 4;
}

void TXLSBlob::AddDouble(double value)
{
    SetDouble(value, FLength);
    FLength += 8;
}

void TXLSBlob::AddString(std::string_view value)
{
    SetString(value, FLength);
    FLength += static_cast<uint32_t>(value.size());
}

void TXLSBlob::AddWideString(std::u16string_view value)
{
    SetWideString(value, FLength);
    FLength += static_cast<uint32_t>(2 * value.size());
}

void TXLSBlob::AddBytes(std::span<const uint8_t> value)
{
    if (value.size() > std::numeric_limits<uint32_t>::max())
        throw EXLSError("Record buffer larger than 4 GB");
    const auto count = static_cast<uint32_t>(value.size());
    if (count == 0)
        return;
    // The source may be this buffer's own bytes, which Room can move.
    const std::less<const uint8_t*> before;
    const uint8_t* own = FBuff.data();
    if (!FBuff.empty() && !before(value.data(), own) && before(value.data(), own + FBuff.size())) {
        const auto offset = static_cast<uint32_t>(value.data() - FBuff.data());
        uint8_t* out = Room(FLength, count);
        std::memmove(out, FBuff.data() + offset, count);
    } else {
        std::memcpy(Room(FLength, count), value.data(), count);
    }
    FLength += count;
}

uint8_t* TXLSBlob::AddSpace(uint32_t count)
{
    uint8_t* out = Room(FLength, count);
    FLength += count;
    return out;
}

void TXLSBlob::Add(const TXLSBlob& other)
{
    AddBytes(other.Bytes());
}

void TXLSBlob::SetByte(uint8_t value, uint32_t position)
{
    *Room(position, 1) = value;
}

void TXLSBlob::SetWord(uint16_t value, uint32_t position)
{
    StoreNumber(value, 2, position);
}

void TXLSBlob::SetLong(uint32_t value, uint32_t position)
{
    StoreNumber(value, 4, position);
}

void TXLSBlob::SetDouble(double value, uint32_t position)
{
    StoreNumber(std::bit_cast<uint64_t>(value), 8, position);
}

void TXLSBlob::SetString(std::string_view value, uint32_t position)
{
    if (value.size() > std::numeric_limits<uint32_t>::max())
        throw EXLSError("Record buffer larger than 4 GB");
    if (!value.empty())
        std::memcpy(Room(position, static_cast<uint32_t>(value.size())), value.data(), value.size());
}

void TXLSBlob::SetWideString(std::u16string_view value, uint32_t position)
{
    if (value.size() > std::numeric_limits<uint32_t>::max() / 2)
        throw EXLSError("Record buffer larger than 4 GB");
    PutUtf16Le(Room(position, static_cast<uint32_t>(2 * value.size())), value);
}

bool TXLSBlob::CopyData(const TXLSBlob& source, uint32_t index, uint32_t count)
{
    return CopyData(source, index, count, FLength);
}

bool TXLSBlob::CopyData(const TXLSBlob& source)
{
    return CopyData(source, 0, source.FLength, FLength);
}

bool TXLSBlob::CopyData(const TXLSBlob& source, uint32_t sourceIndex, uint32_t count,
                        uint32_t destIndex)
{
    return CopyMem(source.Bytes(), sourceIndex, count, destIndex);
}

bool TXLSBlob::CopyMem(std::span<const uint8_t> memory, uint32_t sourceIndex, uint32_t count,
                       uint32_t destIndex)
{
    if (!Fits(sourceIndex, count, memory.size()) || !Fits(destIndex, count, FBuff.size()))
        return false;
    if (count > 0)
        std::memmove(FBuff.data() + destIndex, memory.data() + sourceIndex, count);
    FLength = std::max(FLength, destIndex + count);
    return true;
}

bool TXLSBlob::FillByte(uint32_t start, uint32_t count, uint8_t value)
{
    if (!Fits(start, count, FBuff.size()))
        return false;
    std::fill_n(FBuff.begin() + start, count, value);
    return true;
}

void TXLSBlob::Clear()
{
    std::fill(FBuff.begin(), FBuff.end(), uint8_t{0});
}

uint8_t TXLSBlob::GetByte(uint32_t position) const
{
    return static_cast<uint8_t>(ReadNumber(position, 1));
}

uint16_t TXLSBlob::GetWord(uint32_t position) const
{
    return static_cast<uint16_t>(ReadNumber(position, 2));
}

uint32_t TXLSBlob::GetLong(uint32_t position) const
{
    return static_cast<uint32_t>(ReadNumber(position, 4));
}

double TXLSBlob::GetDouble(uint32_t position) const
{
    return std::bit_cast<double>(ReadNumber(position, 8));
}

std::string TXLSBlob::GetString(uint32_t position, uint32_t byteCount) const
{
    return CutAtNul(GetStringWithZero(position, byteCount));
}

std::string TXLSBlob::GetStringWithZero(uint32_t position, uint32_t byteCount) const
{
    const std::span<const uint8_t> in = Readable(position, byteCount);
    return {in.begin(), in.end()};
}

std::u16string TXLSBlob::GetWideString(uint32_t position, uint32_t byteCount) const
{
    return CutAtNul(GetWideStringWithZero(position, byteCount));
}

std::u16string TXLSBlob::GetWideStringWithZero(uint32_t position, uint32_t byteCount) const
{
    const std::span<const uint8_t> in = Readable(position, byteCount);
    std::u16string text(in.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8));
    return text;
}

std::u16string TXLSBlob::GetBiffString(uint32_t& position, bool shortLength, bool hasOption) const
{
    return CutAtNul(GetBiffStringWithZero(position, shortLength, hasOption));
}

std::u16string TXLSBlob::GetBiffStringWithZero(uint32_t& position, bool shortLength,
                                               bool hasOption) const
{
    uint64_t at = position;
    const uint32_t count = shortLength ? GetByte(position) : GetWord(position);
    at += shortLength ? 1 : 2;
    bool wide = false;
    if (hasOption) {
        wide = (GetByte(static_cast<uint32_t>(std::min<uint64_t>(at, UINT32_MAX))) & 1) != 0;
        at += 1;
    }
    const uint32_t byteCount = wide ? 2 * count : count;
    const auto start = static_cast<uint32_t>(std::min<uint64_t>(at, UINT32_MAX));
    std::u16string text;
    if (wide) {
        text = GetWideStringWithZero(start, byteCount);
    } else {
        const std::span<const uint8_t> in = Readable(start, byteCount);
        text.assign(in.begin(), in.end()); // 8-bit characters are Latin-1
    }
    position = static_cast<uint32_t>(std::min<uint64_t>(at + byteCount, UINT32_MAX));
    return text;
}

int32_t TXLSBlob::Write(TStorageStream& stream) const
{
    if (FLength == 0)
        return xlsOK;
    return stream.Write(FBuff.data(), FLength) == FLength ? xlsOK : xlsFailed;
}

bool HoldsWholeRecords(const TXLSBlob& blob)
{
    const uint32_t length = blob.DataLength();
    if (length == 0)
        return false;
    uint64_t position = 0;
    while (position + 4 <= length)
        position += 4 + uint64_t{blob.GetWord(static_cast<uint32_t>(position) + 2)};
    return position == length;
}

} // namespace vandrilo
