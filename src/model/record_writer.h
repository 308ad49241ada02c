#pragma once

#include <vandrilo/xls_error.h>
#include "biff/xls_blob.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace vandrilo {

class TXLSBlobList;

// The output version of one save, decided once at the save entry from the
// format code and handed to every record writer of that save: BIFF5
// (format 1, stream "Book") or BIFF8 (format 2, stream "Workbook"), the
// version its BOF records carry and the largest record body it allows.
struct TSaveVersion {
    int32_t FileFormat = 2; // the code the formatting tables take
    uint16_t Biff = 0x0600;
    uint16_t Limit = 8224;

    bool Biff5() const { return Biff == 0x0500; }
    bool Biff8() const { return Biff == 0x0600; }
};

// The version a format code writes; nullopt for any code but 1 and 2.
std::optional<TSaveVersion> SaveVersionOf(int32_t fileFormat);

// The BOF record of a substream (0x0005 globals, 0x0010 worksheet).
std::unique_ptr<TXLSBlob> BofRecord(const TSaveVersion& version, uint16_t substreamType);

// CODENAME: the name macros know a workbook or sheet by, as a BIFF8
// XLUnicodeString of at most 31 characters; nullptr for an empty name,
// which writes no record.
std::unique_ptr<TXLSBlob> CodeNameRecord(std::u16string_view name);

// Appends one record to a list, cut into CONTINUE records when its body is
// longer than limit. The record must declare its own body length (a body
// longer than a header can hold, only ever made to be continued, declares
// 65535); xlsFailed, appending nothing, when it does not. A missing record
// appends nothing and answers xlsOK.
[[nodiscard]] int32_t AddRecord(TXLSBlobList& list, std::unique_ptr<TXLSBlob> record,
                                uint16_t limit);

// Appends records to one list while every step succeeds. After the first
// failure nothing more is appended and that failure is kept, so a writer
// lists its records in stream order and asks for the result once.
class TRecordChain {
public:
    TRecordChain(TXLSBlobList& list, uint16_t limit) : FList(list), FLimit(limit) {}

    TXLSBlobList& List() const { return FList; }
    // Appends the record; a missing record appends nothing.
    void Add(std::unique_ptr<TXLSBlob> record);
    // Runs a step that appends on its own and answers a result code.
    template <class Step> void Then(Step&& step)
    {
        if (FResult == xlsOK)
            FResult = step();
    }
    [[nodiscard]] int32_t Result() const { return FResult; }

private:
    TXLSBlobList& FList;
    uint16_t FLimit;
    int32_t FResult = xlsOK;
};

} // namespace vandrilo
