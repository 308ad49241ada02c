#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vandrilo {

class TStorageStream;

// One record of the output file, header included, built in memory before it
// is appended to a record list. The buffer has an exact capacity (BuffSize):
// writers create it with the size of the record they are about to build, so
// capacity, used length and size on file are the same number. The Add and
// Set stores grow the capacity to exactly what they need when a writer did
// not size the buffer; the raw copies (CopyData, CopyMem) and FillByte never
// grow it and refuse, writing nothing, what would not fit.
//
// Numbers are stored least significant byte first (the order of every BIFF
// and Office Drawing field) unless Reverse is set.
class TXLSBlob {
public:
    // A buffer of capacity size, zero-filled, with nothing in use. When the
    // memory cannot be had the buffer is left with capacity 0.
    explicit TXLSBlob(uint32_t size = 0);

    // A moved-from buffer is empty.
    TXLSBlob(TXLSBlob&& other) noexcept;
    TXLSBlob& operator=(TXLSBlob&& other) noexcept;
    TXLSBlob(const TXLSBlob&) = delete;
    TXLSBlob& operator=(const TXLSBlob&) = delete;

    // The bytes; nullptr while the capacity is 0.
    uint8_t* Buff() { return FBuff.empty() ? nullptr : FBuff.data(); }
    const uint8_t* Buff() const { return FBuff.empty() ? nullptr : FBuff.data(); }
    // The used bytes.
    std::span<const uint8_t> Bytes() const { return {FBuff.data(), FLength}; }
    uint32_t BuffSize() const { return static_cast<uint32_t>(FBuff.size()); }
    // Bytes in use: the position where the Add operations write.
    uint32_t DataLength() const { return FLength; }
    // Sets the used length, never beyond the capacity.
    void SetDataSize(uint32_t n) { FLength = std::min(n, BuffSize()); }

    bool Reverse() const { return FReverse; }
    void SetReverse(bool value) { FReverse = value; }

    void AddByte(uint8_t value);
    void AddWord(uint16_t value);
    void AddLong(uint32_t value);
    void AddDouble(double value);
    // The bytes of the text, without length prefix or terminator.
    void AddString(std::string_view value);
    // UTF-16LE code units, without length prefix or terminator.
    void AddWideString(std::u16string_view value);
    // Appends raw bytes, growing as needed.
    void AddBytes(std::span<const uint8_t> value);
    // Appends the other buffer's used bytes.
    void Add(const TXLSBlob& other);
    // Appends count bytes for the caller to fill and answers where they
    // begin; the pointer is good until the buffer next grows.
    uint8_t* AddSpace(uint32_t count);

    // Stores at position without moving DataLength; grows when needed.
    void SetByte(uint8_t value, uint32_t position);
    void SetWord(uint16_t value, uint32_t position);
    void SetLong(uint32_t value, uint32_t position);
    void SetDouble(double value, uint32_t position);
    void SetString(std::string_view value, uint32_t position);
    void SetWideString(std::u16string_view value, uint32_t position);

    // Raw copies into the existing capacity. Each answers false and writes
    // nothing when the source range lies outside the source's used bytes or
    // the destination range outside this buffer's capacity.
    //
    // Appends count bytes of source, from index, at DataLength.
    bool CopyData(const TXLSBlob& source, uint32_t index, uint32_t count);
    // Appends all used bytes of source at DataLength.
    bool CopyData(const TXLSBlob& source);
    // Copies to destIndex; DataLength becomes at least destIndex + count.
    bool CopyData(const TXLSBlob& source, uint32_t sourceIndex, uint32_t count, uint32_t destIndex);
    bool CopyMem(std::span<const uint8_t> memory, uint32_t sourceIndex, uint32_t count,
                 uint32_t destIndex);

    // Fills count bytes from start inside the capacity; DataLength stays.
    // False, and nothing filled, when the range exceeds the capacity.
    bool FillByte(uint32_t start, uint32_t count, uint8_t value);
    // Zeroes the whole capacity.
    void Clear();
    // Forgets the used bytes (the capacity stays).
    void Reset() { FLength = 0; }
    // Gives the whole buffer (capacity) away; this one is left empty.
    std::vector<uint8_t> Release()
    {
        FLength = 0;
        return std::exchange(FBuff, {});
    }

    // Readers for the record parsers. Bytes outside the capacity read as 0;
    // texts stop at the end of the capacity.
    uint8_t GetByte(uint32_t position) const;
    uint16_t GetWord(uint32_t position) const;
    uint32_t GetLong(uint32_t position) const;
    double GetDouble(uint32_t position) const;
    // 8-bit text of byteCount bytes, cut at the first NUL.
    std::string GetString(uint32_t position, uint32_t byteCount) const;
    std::string GetStringWithZero(uint32_t position, uint32_t byteCount) const;
    // UTF-16LE text of byteCount bytes, cut at the first NUL.
    std::u16string GetWideString(uint32_t position, uint32_t byteCount) const;
    std::u16string GetWideStringWithZero(uint32_t position, uint32_t byteCount) const;
    // A BIFF string at position: a character count of 1 byte (shortLength) or
    // 2 bytes, then, when hasOption, an option byte whose bit 0 selects UTF-16
    // (else 8-bit characters, widened as Latin-1); without hasOption the
    // characters are 8-bit. Cut at the first NUL; position moves past the
    // string.
    std::u16string GetBiffString(uint32_t& position, bool shortLength, bool hasOption) const;
    std::u16string GetBiffStringWithZero(uint32_t& position, bool shortLength,
                                         bool hasOption) const;

    // Writes the used bytes; xlsOK when the stream took all of them, else
    // xlsFailed.
    [[nodiscard]] int32_t Write(TStorageStream& stream) const;

private:
    // Makes room for size bytes at position (exact growth) and answers where
    // to store them.
    uint8_t* Room(uint32_t position, uint32_t size);
    void StoreNumber(uint64_t value, uint32_t size, uint32_t position);
    uint64_t ReadNumber(uint32_t position, uint32_t size) const;
    // The readable bytes of [position, position + count) inside the capacity.
    std::span<const uint8_t> Readable(uint32_t position, uint32_t count) const;

    std::vector<uint8_t> FBuff; // its size is the capacity
    uint32_t FLength = 0;
    bool FReverse = false;
};

// Writes the text's code units at out, least significant byte first, and
// answers the place after them.
inline uint8_t* PutUtf16Le(uint8_t* out, std::u16string_view text)
{
    for (const char16_t unit : text) {
        *out++ = static_cast<uint8_t>(unit);
        *out++ = static_cast<uint8_t>(unit >> 8);
    }
    return out;
}

// Whether the used bytes are one or more BIFF records back to back, each
// 4-byte header (id, body length) followed by exactly the body it declares.
bool HoldsWholeRecords(const TXLSBlob& blob);

} // namespace vandrilo
