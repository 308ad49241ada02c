#pragma once

#include <vandrilo/xls_error.h>
#include "biff/xls_blob_list.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

namespace vandrilo {

// One BIFF record written straight into a record list's current page. The
// list reserves room for the 4-byte header and the body length the record
// declares, writes the header, and hands out this writer, whose stores fill
// the body in order, least significant byte first. Nothing is allocated or
// zero-filled per record.
//
// The record joins the list only when Close finds exactly the declared body
// written: a store past the end writes nothing and spoils the record, and a
// record closed short, spoiled or never closed leaves the list as it was.
// So the list never holds a record whose declared length is not its body.
// A list has one record open at a time; asking for a second one while the
// first is open gives a record that writes nothing and fails to close.
//
// The stores, Close and the list's Record are inline: a cell record costs a
// few dozen instructions.
class TListRecord {
public:
    // Moving hands the open record on; the moved-from writer is closed.
    TListRecord(TListRecord&& other) noexcept
        : FList(std::exchange(other.FList, nullptr)), FStart(other.FStart), FAt(other.FAt),
          FEnd(other.FEnd), FSpoiled(other.FSpoiled)
    {
    }
    TListRecord(const TListRecord&) = delete;
    TListRecord& operator=(const TListRecord&) = delete;
    TListRecord& operator=(TListRecord&&) = delete;
    ~TListRecord()
    {
        if (FList)
            FList->CloseRecord(0, false);
    }

    TListRecord& Byte(uint8_t value) { return Store(value); }
    TListRecord& Word(uint16_t value) { return Store(value); }
    TListRecord& Long(uint32_t value) { return Store(value); }
    TListRecord& Double(double value) { return Store(std::bit_cast<uint64_t>(value)); }
    TListRecord& Bytes(std::span<const uint8_t> value);
    // The bytes of the text, without length prefix or terminator.
    TListRecord& String(std::string_view value);

    // Adds the record to the list when its whole body, and no more, was
    // written; xlsFailed, adding nothing, otherwise (and on a second Close).
    [[nodiscard]] int32_t Close()
    {
        if (!FList)
            return xlsFailed;
        const bool whole = !FSpoiled && FAt == FEnd;
        FList->CloseRecord(static_cast<uint32_t>(FEnd - FStart), whole);
        FList = nullptr;
        return whole ? xlsOK : xlsFailed;
    }

private:
    friend class TXLSBlobList;
    TListRecord(TXLSBlobList* list, uint8_t* start, uint8_t* end)
        : FList(list), FStart(start), FAt(start), FEnd(end)
    {
    }

    template <class Number> TListRecord& Store(Number value)
    {
        if (static_cast<size_t>(FEnd - FAt) < sizeof value) {
            FSpoiled = true;
            return *this;
        }
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(FAt, &value, sizeof value);
        } else {
            for (size_t i = 0; i < sizeof value; ++i)
                FAt[i] = static_cast<uint8_t>(value >> (8 * i));
        }
        FAt += sizeof value;
        return *this;
    }

    TXLSBlobList* FList; // nullptr once closed, and for a record asked for while one was open
    uint8_t* FStart;     // the header
    uint8_t* FAt;        // where the next store goes
    uint8_t* FEnd;       // the end of the declared body
    bool FSpoiled = false;
};

inline TListRecord TXLSBlobList::Record(uint16_t id, uint16_t bodyLength)
{
    if (FRecordOpen)
        return TListRecord(nullptr, nullptr, nullptr);
    const uint32_t size = 4u + bodyLength;
    if (FRoom < size)
        OpenPage(size);
    TListRecord record(this, FNext, FNext + size);
    record.Word(id).Word(bodyLength);
    FRecordOpen = true;
    return record;
}

inline void TXLSBlobList::CloseRecord(uint32_t size, bool keep)
{
    FRecordOpen = false;
    if (!keep)
        return;
    TXLSBlob& page = *FPages.back();
    page.SetDataSize(page.DataLength() + size);
    FNext += size;
    FRoom -= size;
    FTotalSize += size;
}

} // namespace vandrilo
