#include "biff/sup_book.h"

#include "base/wide_string.h"
#include "biff/biff_record.h"
#include "biff/record_ids.h"
#include "biff/xls_blob_list.h"

#include <memory>

namespace vandrilo {

namespace {

// SUPBOOK records are appended without CONTINUE splitting, so a body must
// fit the BIFF8 record size.
constexpr uint32_t kMaxBody = 8224;
constexpr std::size_t kMaxAddinName = 255;

// Length (2 bytes), option byte 0x01 and the UTF-16LE characters.
uint64_t WideTextSize(const std::u16string& text) { return 3 + 2 * uint64_t{text.size()}; }

uint64_t OtherBookBodySize(const TXLSSupBookItem& item)
{
    uint64_t size = 2 + WideTextSize(item.FDocUrl);
    for (const auto& sheet : item.FSheets) size += WideTextSize(sheet);
    return size;
}

void AddWideText(TXLSBlob& record, const std::u16string& text)
{
    record.AddWord(static_cast<uint16_t>(text.size()));
    record.AddByte(0x01);
    record.AddWideString(ReadableText(text));
}

std::unique_ptr<TXLSBlob> SelfRecord(int32_t sheetCount)
{
    auto record = NewRecord(rt::SupBook, 4);
    record->AddWord(static_cast<uint16_t>(sheetCount));
    record->AddWord(0x0401);
    return record;
}

// SUPBOOK marking add-in functions, followed in the same buffer by the
// EXTERNNAME of the function.
std::unique_ptr<TXLSBlob> AddinRecord(const std::u16string& name)
{
    auto externName = NewRecord(rt::ExternName, static_cast<uint16_t>(12 + 2 * name.size()));
    for (int i = 0; i < 3; ++i) externName->AddWord(0);
    externName->AddByte(static_cast<uint8_t>(name.size()));
    externName->AddByte(0x01);
    externName->AddWideString(ReadableText(name));
    externName->AddWord(0x0002); // formula: 2 token bytes
    externName->AddByte(0x1C);
    externName->AddByte(0x17);

    auto record = NewRecord(rt::SupBook, 4);
    record->AddWord(0x0001);
    record->AddWord(0x3A01);
    record->Add(*externName);
    return record;
}

std::unique_ptr<TXLSBlob> OtherBookRecord(const TXLSSupBookItem& item)
{
    auto record = NewRecord(rt::SupBook, static_cast<uint16_t>(OtherBookBodySize(item)));
    record->AddWord(static_cast<uint16_t>(item.FSheets.size()));
    AddWideText(*record, item.FDocUrl);
    for (const auto& sheet : item.FSheets) AddWideText(*record, sheet);
    return record;
}

} // namespace

int32_t TXLSSupBook::Add(TXLSSupBookItem item)
{
    if (item.FSelfDoc) {
        if (FSelfIndex >= 0) return -1;
    } else if (item.FIsAddinFunc) {
        if (item.FAddinFuncName.size() > kMaxAddinName) return -1;
    } else if (OtherBookBodySize(item) > kMaxBody) {
        return -1;
    }
    FArr.push_back(std::move(item));
    const auto index = static_cast<int32_t>(FArr.size() - 1);
    if (FArr.back().FSelfDoc) FSelfIndex = index;
    return index;
}

uint32_t TXLSSupBook::Store(TXLSBlobList& list, int32_t sheetCount)
{
    if (FArr.empty()) Add(TXLSSupBookItem{.FSelfDoc = true});
    uint32_t appended = 0;
    for (const auto& item : FArr) {
        std::unique_ptr<TXLSBlob> record;
        if (item.FSelfDoc)
            record = SelfRecord(sheetCount);
        else if (item.FIsAddinFunc)
            record = AddinRecord(item.FAddinFuncName);
        else
            record = OtherBookRecord(item);
        appended += record->DataLength();
        list.Append(std::move(record));
    }
    return appended;
}

} // namespace vandrilo
