// The workbook-globals substream: BOF, the workbook settings, the
// formatting tables, the palette, the shared strings and the BOUNDSHEET
// records in DataList; the external references, names, drawing group and
// EOF in DataList2.
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>
#include "base/wide_string.h"
#include "biff/biff_record.h"
#include "biff/extern_sheet.h"
#include "biff/names.h"
#include "biff/record_ids.h"
#include "biff/string_table.h"
#include "biff/xls_blob_list.h"
#include "drawing/drawing_group.h"
#include "formats/format_list.h"

namespace vandrilo {

namespace {

} // namespace

int32_t TXLSWorkbook::StoreGlobals()
{
    const bool biff5 = FFileFormat == xlExcel5;
    TXLSBlobList& list = *DataList;
    int32_t result = xlsOK;
    const auto add = [&](std::unique_ptr<TXLSBlob> record) {
        if (result == xlsOK && record) result = AddRecord(list, std::move(record));
    };

    add(BofRecord(rt::BofGlobals));
    add(WordRecord(rt::CodePage, biff5 ? FCodePage : 1200));
    if (FFileFormat == xlExcel97) add(WordRecord(rt::DSF, 0));
    if (biff5) {
        // BIFF5 names its sheets for formulas right here.
        if (result == xlsOK)
            result = StoreBiff5ExternSheets(
                0, [&](std::unique_ptr<TXLSBlob> r) { return AddRecord(list, std::move(r)); });
        if (result == xlsOK) result = StoreNames(list);
    }
    {
        const IXLSWorksheet* active = FWorkSheets->ActiveSheet();
        auto record = NewRecord(rt::Window1, 18);
        record->AddWord(0);
        record->AddWord(0);
        record->AddWord(0x25BC);
        record->AddWord(0x1572);
        record->AddWord(0x0038);
        record->AddWord(static_cast<uint16_t>(active ? active->Index() - 1 : 0));
        record->AddWord(static_cast<uint16_t>(FFirstSheet));
        record->AddWord(static_cast<uint16_t>(FSelected));
        record->AddWord(0x0258);
        add(std::move(record));
    }
    add(WordRecord(rt::Backup, 0));
    add(WordRecord(rt::DateMode, F1904 ? 1 : 0));
    add(WordRecord(rt::Precision, 1));
    add(WordRecord(rt::RefMode, static_cast<uint16_t>(FReferenceStyle)));
    if (FFileFormat == xlExcel97) add(WordRecord(rt::FnGroupCount, 14));
    if (FProtect.FProtected) {
        add(WordRecord(rt::Protect, 1));
        add(WordRecord(rt::Password, FProtect.FEncodedPassword));
    }
    add(WordRecord(rt::BookBool, 0));
    // The formatting tables; indexes that yield no record are skipped.
    const TXLSFontList& fonts = FXFList->Fonts();
    for (int32_t k = 0; k < fonts.ReferredCount(); ++k) add(fonts.GetFont(k, FFileFormat));
    const TXLSNumFormatList& numFormats = FXFList->Formats();
    for (int32_t k = 0; k < numFormats.ListSize(); ++k)
        add(numFormats.GetNumFormatBlob(k, FFileFormat));
    for (int32_t k = 0; k < FXFList->ReferredCount(); ++k) add(FXFList->GetXFBlob(k, FFileFormat));
    const TXLSStyles& styles = FXFList->Styles();
    for (int32_t k = 0; k < styles.ListSize(); ++k) add(styles.GetStyleBlob(k, FFileFormat));
    {
        auto record = NewRecord(rt::Palette, 226);
        record->AddWord(56);
        for (size_t entry = 8; entry < FPalette.size(); ++entry)
            for (const uint8_t byte : FPalette[entry]) record->AddByte(byte);
        add(std::move(record));
    }
    if (FFileFormat == xlExcel97) {
        auto country = NewRecord(rt::Country, 4);
        country->AddWord(1);
        country->AddWord(1);
        add(std::move(country));
        auto recalc = NewRecord(rt::RecalcId, 8);
        recalc->AddLong(0x000001C1);
        recalc->AddLong(0x00FFFFFF);
        add(std::move(recalc));
        if (result == xlsOK) {
            const uint32_t before = list.TotalSize();
            result = FSST->AddSSTData(list, FDataSize);
            FDataSize += list.TotalSize() - before;
        }
    }

    // DataList2: external references, names, the drawing group and EOF.
    TXLSBlobList& list2 = *DataList2;
    if (!biff5 && result == xlsOK) {
        FDataSize += FExtern->SupBook().Store(list2, FWorkSheets->Count());
        result = FExtern->StoreExternSheet(
            [&](std::unique_ptr<TXLSBlob> r) { return AddRecord(list2, std::move(r)); });
        if (result == xlsOK) result = StoreNames(list2);
    }
    if (result == xlsOK && FFileFormat >= xlExcel97) result = StoreDrawingGroup(list2);
    if (result == xlsOK) result = AddRecord(list2, NewRecord(rt::Eof, 0));
    return result;
}

std::unique_ptr<TXLSBlob> TXLSWorkbook::BofRecord(uint16_t substreamType) const
{
    const bool biff5 = FFileFormat == xlExcel5;
    auto record = NewRecord(rt::BOF, biff5 ? 8 : 16);
    record->AddWord(FBiffVersion);
    record->AddWord(substreamType);
    record->AddWord(biff5 ? 0x096C : 0x18AF);
    record->AddWord(biff5 ? 0x07C9 : 0x07CD);
    if (!biff5) {
        record->AddLong(0x000080C9);
        record->AddLong(0x00000106);
    }
    return record;
}

int32_t TXLSWorkbook::StoreBiff5ExternSheets(
    int32_t selfPosition, const std::function<int32_t(std::unique_ptr<TXLSBlob>)>& add) const
{
    int32_t result =
        add(WordRecord(rt::ExternCount, static_cast<uint16_t>(FWorkSheets->Count() + 1)));
    for (int32_t k = 1; result == xlsOK && k <= FWorkSheets->Count(); ++k) {
        if (k == selfPosition) {
            auto record = NewRecord(rt::ExternSheet, 2);
            record->AddByte(1);
            record->AddByte(2);
            result = add(std::move(record));
            continue;
        }
        const std::string name = ToSystemCodePage(FWorkSheets->Get(k)->Name(), 255);
        auto record = NewRecord(rt::ExternSheet, static_cast<uint16_t>(2 + name.size()));
        record->AddByte(static_cast<uint8_t>(name.size()));
        record->AddByte(3);
        record->AddString(name);
        result = add(std::move(record));
    }
    if (result != xlsOK) return result;
    auto self = NewRecord(rt::ExternSheet, 2);
    self->AddByte(1);
    self->AddByte(4);
    return add(std::move(self));
}

int32_t TXLSWorkbook::StoreNames(TXLSBlobList& list)
{
    std::vector<TXLSNameSheet> sheets;
    for (int32_t k = 1; k <= FWorkSheets->Count(); ++k) {
        IXLSWorksheet& sheet = *FWorkSheets->Get(k);
        const TXLSPageSetup& setup = *sheet.PageSetup();
        TXLSNameSheet entry;
        entry.SheetID = sheet.SheetID();
        entry.Position = k;
        entry.Name = sheet.Name();
        entry.ExternID = setup.FExternID;
        entry.PrintAreaRowMin = setup.FPrintAreaRowMin;
        entry.PrintAreaRowMax = setup.FPrintAreaRowMax;
        entry.PrintAreaColMin = setup.FPrintAreaColMin;
        entry.PrintAreaColMax = setup.FPrintAreaColMax;
        entry.PrintTitleRowFrom = setup.FPrintTitleRowFrom;
        entry.PrintTitleRowTo = setup.FPrintTitleRowTo;
        entry.PrintTitleColumnFrom = setup.FPrintTitleColumnFrom;
        entry.PrintTitleColumnTo = setup.FPrintTitleColumnTo;
        sheets.push_back(std::move(entry));
    }
    return StoreNameRecords(
        [&](std::unique_ptr<TXLSBlob> record) { return AddRecord(list, std::move(record)); },
        FFileFormat, *FNames, *FExtern, sheets);
}

int32_t TXLSWorkbook::StoreBoundSheets()
{
    const bool biff5 = FFileFormat == xlExcel5;
    int32_t result = xlsOK;
    for (int32_t k = 1; result == xlsOK && k <= FWorkSheets->Count(); ++k) {
        const IXLSWorksheet& sheet = *FWorkSheets->Get(k);
        const std::u16string& name = sheet.Name();
        std::unique_ptr<TXLSBlob> record;
        if (biff5) {
            const std::string narrow = ToSystemCodePage(name, 255);
            record = NewRecord(rt::BoundSheet, static_cast<uint16_t>(7 + narrow.size()));
            record->AddLong(sheet.FOffset);
            record->AddByte(sheet.FVisible);
            record->AddByte(0);
            record->AddByte(static_cast<uint8_t>(narrow.size()));
            record->AddString(narrow);
        } else {
            record = NewRecord(rt::BoundSheet, static_cast<uint16_t>(8 + 2 * name.size()));
            record->AddLong(sheet.FOffset);
            record->AddByte(sheet.FVisible);
            record->AddByte(0);
            record->AddByte(static_cast<uint8_t>(name.size()));
            record->AddByte(1);
            record->AddWideString(name);
        }
        result = DataList->Append(std::move(record));
    }
    return result;
}

} // namespace vandrilo

namespace vandrilo {

int32_t TXLSWorkbook::StoreDrawingGroup(TXLSBlobList& list)
{
    return FDrawingGroup->Store(
        [&](std::unique_ptr<TXLSBlob> record) { return AddRecord(list, std::move(record)); }, FLimit);
}

} // namespace vandrilo
