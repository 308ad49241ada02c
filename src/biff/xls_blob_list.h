#pragma once

#include "biff/xls_blob.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vandrilo {

class TStorageStream;

// The records of one byte stream (a workbook's globals, one part of a
// sheet), packed back to back into fixed pages of 4048 bytes. Each record is
// copied once, into the free space of the last page and as many new pages as
// it needs; record boundaries are not kept, so a record may begin in one page
// and end in the next. The concatenation of the pages' used bytes is the
// stream, and a large stream never needs one contiguous buffer.
class TXLSBlobList {
public:
    static constexpr uint16_t FMaxCurrentSize = 4048;

    TXLSBlobList() = default;
    TXLSBlobList(TXLSBlobList&&) noexcept = default;
    TXLSBlobList& operator=(TXLSBlobList&&) noexcept = default;
    TXLSBlobList(const TXLSBlobList&) = delete;
    TXLSBlobList& operator=(const TXLSBlobList&) = delete;

    // Copies the buffer's used bytes into the pages and frees the buffer.
    // A missing buffer adds nothing. The bytes are taken as they are.
    void Append(std::unique_ptr<TXLSBlob> buffer);
    // Copies the buffer's used bytes into the pages; the caller keeps it.
    void Append(const TXLSBlob& buffer);
    // Appends a buffer of whole BIFF records (one record, or a record and
    // its CONTINUE records). xlsFailed, appending nothing, when a record's
    // declared body length is not what the buffer holds: a record is never
    // written broken. A missing buffer adds nothing and answers xlsOK.
    [[nodiscard]] int32_t AppendRecord(std::unique_ptr<TXLSBlob> records);
    [[nodiscard]] int32_t AppendRecord(const TXLSBlob& records);
    // Appends the bytes of every page of other; other keeps its pages.
    void AppendList(const TXLSBlobList& other);

    // Number of pages.
    size_t Count() const { return FPages.size(); }
    // Page i (0-based); nullptr when i >= Count().
    TXLSBlob* Get(size_t i) const;
    // With i = Count() adds page as the new last page; otherwise replaces
    // page i. TotalSize follows the used length of the page put, and a page
    // put at the end is treated as full, so later appends start a page of
    // their own instead of writing into one the list did not size. A missing
    // page or an index beyond Count() is ignored.
    void Put(size_t i, std::unique_ptr<TXLSBlob> page);

    // Writes the pages in order; stops at and answers the first result other
    // than xlsOK.
    [[nodiscard]] int32_t Write(TStorageStream& stream) const;

    // A new buffer holding bytes start .. start + length - 1 of the stream;
    // nullptr when that range is not all inside the stream.
    std::unique_ptr<TXLSBlob> GetData(uint32_t start, uint32_t length) const;
    // Appends bytes start .. start + length - 1 of the stream to destination
    // (which grows as needed); xlsFailed, copying nothing, when that range is
    // not all inside the stream.
    [[nodiscard]] int32_t CopyData(uint32_t start, uint32_t length, TXLSBlob& destination) const;
    // Reads a BIFF string body at start: an option byte (1 = UTF-16, else
    // 8-bit characters), then length characters. size receives the bytes
    // consumed, option byte included. xlsFailed when the string does not lie
    // inside the stream.
    [[nodiscard]] int32_t GetWideString(uint32_t start, uint32_t length, uint32_t& size,
                          std::u16string& text) const;

    // Bytes appended in all.
    uint32_t TotalSize() const { return FTotalSize; }

private:
    void AppendBytes(std::span<const uint8_t> bytes);
    // Whether bytes start .. start + length - 1 are all in the stream.
    bool Holds(uint32_t start, uint32_t length) const;
    // CopyData for a range known to be held.
    void CopyHeld(uint32_t start, uint32_t length, TXLSBlob& destination) const;

    std::vector<std::unique_ptr<TXLSBlob>> FPages;
    uint32_t FTotalSize = 0;
    // Bytes used in the last page; "full" at the start so the first append
    // opens a page.
    uint16_t FCurrentSize = FMaxCurrentSize;
};

} // namespace vandrilo
