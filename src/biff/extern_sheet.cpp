#include "biff/extern_sheet.h"

#include <vandrilo/xls_error.h>
#include "base/wide_string.h"
#include "biff/record_ids.h"
#include "biff/xls_blob.h"

#include <algorithm>
#include <utility>

namespace vandrilo {

namespace {

int32_t KeyToID(const std::u16string& key)
{
    int32_t id = 0;
    for (char16_t c : key) id = id * 10 + (c - u'0');
    return id;
}

std::u16string RangeKey(int32_t sheet1ID, int32_t sheet2ID)
{
    return UIntToWide(static_cast<uint32_t>(sheet1ID)) + u':' + UIntToWide(static_cast<uint32_t>(sheet2ID));
}

} // namespace

int32_t TlxExternSheetSheet::GetSheetIDByName(const std::u16string& name) const
{
    return FGetSheetIDByName ? FGetSheetIDByName(name) : -1;
}

int32_t TlxExternSheetSheet::GetSheetIndexByID(int32_t sheetID) const
{
    return FGetSheetIndexByID ? FGetSheetIndexByID(sheetID) : -1;
}

std::u16string TlxExternSheetSheet::GetSheetNameByIndex(int32_t position) const
{
    return FGetSheetNameByIndex ? FGetSheetNameByIndex(position) : std::u16string();
}

int32_t TlxExternSheetSheet::GetExcel5BookExternID() const
{
    return FGetExcel5BookExternID ? FGetExcel5BookExternID() : -1;
}

std::u16string TlxExternSheetSheet::GetNameByID(int32_t nameID) const
{
    return FGetNameByID ? FGetNameByID(nameID) : std::u16string();
}

int32_t TlxExternSheetSheet::GetNameStoreIndexByID(int32_t nameID) const
{
    return FGetNameStoreIndexByID ? FGetNameStoreIndexByID(nameID) : -1;
}

int32_t TlxExternSheetSheet::GetNameIDByName(const std::u16string& name, int32_t sheetID) const
{
    return FGetNameIDByName ? FGetNameIDByName(name, sheetID) : -1;
}

int32_t TlxExternSheetSheet::GetSheetIDByNameID(int32_t nameID) const
{
    return FGetSheetIDByNameID ? FGetSheetIDByNameID(nameID) : -1;
}

// Sheets are found by name because that is what the worksheet collection
// answers for a position. A position without a sheet answers an empty name,
// which is taken as "no sheet".
int32_t TlxExternSheetSheet::SheetIDAt(int32_t position) const
{
    const std::u16string name = GetSheetNameByIndex(position);
    if (name.empty()) return -1;
    const int32_t id = GetSheetIDByName(name);
    return id > 0 ? id : -1;
}

int32_t TlxExternSheetSheet::GetExternID(int32_t first, int32_t last)
{
    int32_t a = SheetIDAt(first);
    if (a < 0) return -1;
    int32_t b = a;
    if (last != first) {
        b = SheetIDAt(last);
        if (b < 0) return -1;
    }
    if (a > b) std::swap(a, b);

    const std::u16string key = RangeKey(a, b);
    if (const int32_t* id = FExternHash.Find(key)) return *id;

    const int32_t id = ++FCurrentID;
    auto* item = new TlxExternSheetSheetItem;
    item->Sheet1ID = a;
    item->Sheet2ID = b;
    item->Count = 1;
    item->SupBookIndex = FSupBook.SelfIndex() >= 0 ? FSupBook.SelfIndex() : 0;
    FItems.SetValue(TNumberKey(id), item);
    FExternHash.SetValue(key, id);
    return id;
}

const TlxExternSheetSheetItem* TlxExternSheetSheet::FindItem(int32_t externID) const
{
    return FItems.GetValue(TNumberKey(externID));
}

int32_t TlxExternSheetSheet::GetExternIndex(int32_t externID) const
{
    const TlxExternSheetSheetItem* item = FindItem(externID);
    return item ? item->StoreIndex : -1;
}

bool TlxExternSheetSheet::SheetPositions(const TlxExternSheetSheetItem& item, int32_t& first,
                                         int32_t& last) const
{
    first = GetSheetIndexByID(item.Sheet1ID);
    last = item.Sheet2ID == item.Sheet1ID ? first : GetSheetIndexByID(item.Sheet2ID);
    if (first < 1 || last < 1) return false;
    if (first > last) std::swap(first, last);
    return true;
}

int32_t TlxExternSheetSheet::GetSheetIndexes(int32_t externID, int32_t& supBookIndex, int32_t& first,
                                             int32_t& last) const
{
    const TlxExternSheetSheetItem* item = FindItem(externID);
    if (item && SheetPositions(*item, first, last)) {
        supBookIndex = item->SupBookIndex;
        return xlsOK;
    }
    supBookIndex = first = last = -1;
    return xlsFailed;
}

int32_t TlxExternSheetSheet::GetReferredIndexes(int32_t k, int32_t& supBookIndex, int32_t& first,
                                                int32_t& last) const
{
    const int32_t id = k >= 1 && k <= ReferredCount() ? FReferredID[static_cast<std::size_t>(k - 1)] : 0;
    return GetSheetIndexes(id, supBookIndex, first, last);
}

void TlxExternSheetSheet::CreateReferredList()
{
    FReferredID.clear();
    for (const std::u16string& key : FItems.Keys()) {
        auto* item = FItems.GetValue(key);
        int32_t first = -1;
        int32_t last = -1;
        if (item->Count > 0 && SheetPositions(*item, first, last)) {
            FReferredID.push_back(KeyToID(key));
            item->StoreIndex = ReferredCount();
            item->StoreSheet1Index = first;
            item->StoreSheet2Index = last;
        } else {
            item->StoreIndex = item->StoreSheet1Index = item->StoreSheet2Index = -1;
        }
    }
}

int32_t TlxExternSheetSheet::StoreExternSheet(const TAddRecord& addRecord) const
{
    const int32_t count = ReferredCount();
    if (count > 0xFFFF) return xlsFailed;
    const auto body = static_cast<uint32_t>(2 + 6 * count);
    // A list of more than 1370 entries exceeds the record size; AddRecord
    // then continues it in CONTINUE records and rewrites the length field,
    // so only a body that fits is given its own length here.
    auto record = std::make_unique<TXLSBlob>(4 + body);
    record->AddWord(rt::ExternSheet);
    record->AddWord(static_cast<uint16_t>(std::min<uint32_t>(body, 0xFFFF)));
    record->AddWord(static_cast<uint16_t>(count));
    for (int32_t k = 1; k <= count; ++k) {
        int32_t supBook = 0;
        int32_t first = 0;
        int32_t last = 0;
        if (GetReferredIndexes(k, supBook, first, last) != xlsOK) return xlsFailed;
        record->AddWord(static_cast<uint16_t>(supBook));
        record->AddWord(static_cast<uint16_t>(first - 1));
        record->AddWord(static_cast<uint16_t>(last - 1));
    }
    return addRecord(std::move(record));
}

} // namespace vandrilo
