#include "model/record_writer.h"

#include <vandrilo/workbook.h>
#include <vandrilo/xls_error.h>
#include "biff/biff_record.h"
#include "biff/record_ids.h"
#include "biff/record_split.h"
#include "biff/xls_blob_list.h"

#include <algorithm>

namespace vandrilo {

namespace {

// A record about to be appended holds one header and the body it declares;
// only a body too long for the length field (it is continued right away)
// declares the most the field holds.
bool DeclaresItsLength(const TXLSBlob& record)
{
    if (record.DataLength() < 4)
        return false;
    const uint32_t body = record.DataLength() - 4;
    return record.GetWord(2) == std::min<uint32_t>(body, 0xFFFF);
}

} // namespace

std::optional<TSaveVersion> SaveVersionOf(int32_t fileFormat)
{
    if (fileFormat == xlExcel5)
        return TSaveVersion{xlExcel5, 0x0500, 2080};
    if (fileFormat == xlExcel97)
        return TSaveVersion{xlExcel97, 0x0600, 8224};
    return std::nullopt;
}

std::unique_ptr<TXLSBlob> BofRecord(const TSaveVersion& version, uint16_t substreamType)
{
    const bool biff5 = version.Biff5();
    auto record = NewRecord(rt::BOF, biff5 ? 8 : 16);
    record->AddWord(version.Biff);
    record->AddWord(substreamType);
    record->AddWord(biff5 ? 0x096C : 0x18AF);
    record->AddWord(biff5 ? 0x07C9 : 0x07CD);
    if (!biff5) {
        record->AddLong(0x000080C9);
        record->AddLong(0x00000106);
    }
    return record;
}

std::unique_ptr<TXLSBlob> CodeNameRecord(std::u16string_view name)
{
    if (name.empty())
        return nullptr;
    name = name.substr(0, 31);
    auto record = NewRecord(rt::CodeName, static_cast<uint16_t>(3 + 2 * name.size()));
    record->AddWord(static_cast<uint16_t>(name.size()));
    record->AddByte(1);
    record->AddWideString(name);
    return record;
}

int32_t AddRecord(TXLSBlobList& list, std::unique_ptr<TXLSBlob> record, uint16_t limit)
{
    if (!record)
        return xlsOK;
    if (!DeclaresItsLength(*record))
        return xlsFailed;
    return list.AppendRecord(SplitRecord(std::move(record), limit));
}

void TRecordChain::Add(std::unique_ptr<TXLSBlob> record)
{
    if (FResult == xlsOK)
        FResult = AddRecord(FList, std::move(record), FLimit);
}

} // namespace vandrilo
