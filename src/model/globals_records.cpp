// The workbook-globals substream: BOF, the workbook settings, the
// formatting tables, the palette, the shared strings and the BOUNDSHEET
// records in the first list; the external references and names in the
// second; the drawing group, written straight to the stream; EOF.
#include "model/workbook_writer.h"

#include "base/code_page.h"
#include "base/wide_string.h"
#include "biff/autofilter_records.h"
#include "biff/biff_record.h"
#include "biff/extern_sheet.h"
#include "biff/names.h"
#include "biff/record_ids.h"
#include "biff/record_options.h"
#include "biff/string_table.h"
#include "drawing/drawing_group.h"
#include "formats/format_list.h"
#include "model/formula_records.h"
#include "model/sheet_writer.h"
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>

namespace vandrilo {

int32_t TWorkbookWriter::StoreGlobals()
{
    TRecordChain chain(FDataList, FVersion.Limit);
    chain.Add(BofRecord(FVersion, rt::BofGlobals));
    if (FEncryption.Cipher) {
        // Counted in the globals' size like any record, so the sheets'
        // positions in BOUNDSHEET include it.
        const std::vector<uint8_t>& body = FEncryption.FilePassBody;
        auto filePass = NewRecord(rt::FilePass, static_cast<uint16_t>(body.size()));
        filePass->AddBytes(body);
        chain.Add(std::move(filePass));
    }
    chain.Add(WordRecord(rt::CodePage, FVersion.Biff5() ? FBook.CodePage() : 1200));
    if (FVersion.Biff8()) {
        chain.Add(WordRecord(rt::DSF, 0));
        // A kept macro project is announced by OBPROJ; the code names tie
        // its modules to the workbook and the sheets.
        if (FBook.HasMacroProject())
            chain.Add(NewRecord(rt::ObProj, 0));
        chain.Add(CodeNameRecord(FBook.CodeName()));
    }
    if (FVersion.Biff5()) {
        // BIFF5 names its sheets for formulas right here.
        chain.Then([&] { return StoreBiff5ExternSheets(0, FDataList); });
        chain.Then([&] { return StoreNames(FDataList); });
    }
    AddWindow(chain);
    AddWorkbookSettings(chain);
    AddFormats(chain);
    if (FVersion.Biff8())
        AddBiff8Tables(chain);
    chain.Then([&] { return StoreLinks(); });
    return chain.Result();
}

void TWorkbookWriter::AddWindow(TRecordChain& chain) const
{
    const IXLSWorkSheets& sheets = FBook.WorkSheets();
    const IXLSWorksheet* active = sheets.ActiveSheet();
    uint16_t selected = 0;
    for (int32_t k = 1; k <= sheets.Count(); ++k)
        if (sheets.Get(k)->Selected())
            ++selected;
    auto record = NewRecord(rt::Window1, 18);
    record->AddWord(0);
    record->AddWord(0);
    record->AddWord(0x25BC);
    record->AddWord(0x1572);
    record->AddWord(opt::window1::DspHScroll | opt::window1::DspVScroll |
                    opt::window1::BotAdornment);
    record->AddWord(static_cast<uint16_t>(active ? active->Index() - 1 : 0));
    record->AddWord(static_cast<uint16_t>(FBook.FirstSheet()));
    record->AddWord(selected);
    record->AddWord(0x0258);
    chain.Add(std::move(record));
}

// BACKUP through BOOKBOOL: the workbook's settings and its protection.
void TWorkbookWriter::AddWorkbookSettings(TRecordChain& chain) const
{
    chain.Add(WordRecord(rt::Backup, 0));
    chain.Add(WordRecord(rt::DateMode, FBook.Date1904() ? 1 : 0));
    chain.Add(WordRecord(rt::Precision, 1));
    chain.Add(WordRecord(rt::RefMode, static_cast<uint16_t>(FBook.ReferenceStyle())));
    if (FVersion.Biff8())
        chain.Add(WordRecord(rt::FnGroupCount, 14));
    const TXLSProtect& protect = FBook._Protect();
    if (protect.FProtected) {
        chain.Add(WordRecord(rt::WindowProtect, protect.FWindows ? 1 : 0));
        chain.Add(WordRecord(rt::Protect, protect.FStructure ? 1 : 0));
        chain.Add(WordRecord(rt::Password, protect.FEncodedPassword));
    }
    chain.Add(WordRecord(rt::BookBool, 0));
}

// The formatting tables and the palette; indexes that yield no record are
// skipped.
void TWorkbookWriter::AddFormats(TRecordChain& chain) const
{
    const int32_t format = FVersion.FileFormat;
    const uint16_t codePage = FBook.CodePage();
    const TlxFormatList& formats = FBook._XFList();
    const TXLSFontList& fonts = formats.Fonts();
    for (int32_t k = 0; k < fonts.ReferredCount(); ++k)
        chain.Add(fonts.GetFont(k, format, codePage));
    const TXLSNumFormatList& numFormats = formats.Formats();
    for (int32_t k = 0; k < numFormats.ListSize(); ++k)
        chain.Add(numFormats.GetNumFormatBlob(k, format, codePage));
    for (int32_t k = 0; k < formats.ReferredCount(); ++k)
        chain.Add(formats.GetXFBlob(k, format));
    const TXLSStyles& styles = formats.Styles();
    for (int32_t k = 0; k < styles.ListSize(); ++k)
        chain.Add(styles.GetStyleBlob(k, format, codePage));
    const TPalette& palette = FBook.Colors();
    auto record = NewRecord(rt::Palette, 226);
    record->AddWord(56);
    for (size_t entry = 8; entry < palette.size(); ++entry)
        for (const uint8_t byte : palette[entry])
            record->AddByte(byte);
    chain.Add(std::move(record));
}

// COUNTRY, RECALCID and the shared strings. The SST's EXTSST holds
// absolute stream positions, so it learns where it starts.
void TWorkbookWriter::AddBiff8Tables(TRecordChain& chain) const
{
    auto country = NewRecord(rt::Country, 4);
    country->AddWord(1);
    country->AddWord(1);
    chain.Add(std::move(country));
    auto recalc = NewRecord(rt::RecalcId, 8);
    recalc->AddLong(0x000001C1);
    recalc->AddLong(0x00FFFFFF);
    chain.Add(std::move(recalc));
    TXLSBlobList& list = chain.List();
    chain.Then([&] { return FBook._SST()->AddSSTData(list, list.TotalSize()); });
}

// The second list: external references and names (BIFF8), the drawing
// group and EOF.
int32_t TWorkbookWriter::StoreLinks()
{
    TRecordChain chain(FDataList2, FVersion.Limit);
    if (FVersion.Biff8()) {
        TlxExternSheetSheet& links = FBook._Extern();
        links.SupBook().Store(FDataList2, FBook.WorkSheets().Count());
        chain.Then([&] {
            return links.StoreExternSheet([&](std::unique_ptr<TXLSBlob> record) {
                return AddRecord(FDataList2, std::move(record), FVersion.Limit);
            });
        });
        chain.Then([&] { return StoreNames(FDataList2); });
        FDrawingGroupSize = FBook._DrawingGroup().StreamSize(FVersion.Limit);
    }
    chain.Then([&] { return AddRecord(FDataEnd, NewRecord(rt::Eof, 0), FVersion.Limit); });
    return chain.Result();
}

int32_t TWorkbookWriter::StoreBiff5ExternSheets(int32_t selfPosition, TXLSBlobList& list) const
{
    const IXLSWorkSheets& sheets = FBook.WorkSheets();
    const uint16_t codePage = FBook.CodePage();
    TRecordChain chain(list, FVersion.Limit);
    chain.Add(WordRecord(rt::ExternCount, static_cast<uint16_t>(sheets.Count() + 1)));
    for (int32_t k = 1; k <= sheets.Count(); ++k) {
        if (k == selfPosition) {
            auto record = NewRecord(rt::ExternSheet, 2);
            record->AddByte(1);
            record->AddByte(2);
            chain.Add(std::move(record));
            continue;
        }
        const std::string name = ToCodePage(sheets.Get(k)->Name(), 255, codePage);
        auto record = NewRecord(rt::ExternSheet, static_cast<uint16_t>(2 + name.size()));
        record->AddByte(static_cast<uint8_t>(name.size()));
        record->AddByte(3);
        record->AddString(name);
        chain.Add(std::move(record));
    }
    auto self = NewRecord(rt::ExternSheet, 2);
    self->AddByte(1);
    self->AddByte(4);
    chain.Add(std::move(self));
    return chain.Result();
}

int32_t TWorkbookWriter::StoreNames(TXLSBlobList& list) const
{
    const IXLSWorkSheets& worksheets = FBook.WorkSheets();
    std::vector<TXLSNameSheet> sheets;
    for (int32_t k = 1; k <= worksheets.Count(); ++k) {
        const IXLSWorksheet& sheet = *worksheets.Get(k);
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
        if (const TSheetAutoFilter& filter = sheet._AutoFilter(); filter.On)
            entry.Autofilter = TXLSNameAutofilter{.ExternID = filter.ExternID,
                                                  .FirstRow = filter.Row1 + 1,
                                                  .LastRow = filter.Row2 + 1,
                                                  .FirstColumn = filter.Col1 + 1,
                                                  .FieldCount = filter.ColumnCount()};
        sheets.push_back(std::move(entry));
    }
    // Name formulas refer to sheets and names by where this save puts them;
    // BIFF5 cannot hold the tokens the engine keeps.
    std::vector<int32_t> sheetIDs;
    for (const TXLSNameSheet& sheet : sheets) sheetIDs.push_back(sheet.SheetID);
    const auto numbers = FBook._Names().SaveNumbers(sheetIDs);
    TFormulaIdMap ids = FormulaIds(FBook);
    ids.Names = [&numbers](int32_t nameID) {
        const auto found = numbers.find(nameID);
        return found != numbers.end() ? found->second : -1;
    };
    const TNameFormulaToFile toFile = [&](const TCompiledFormula& kept, TCompiledFormula& file) {
        return !FVersion.Biff5() && FormulaToFileForm(kept, ids, file);
    };
    return StoreNameRecords(
        [&](std::unique_ptr<TXLSBlob> record) {
            return AddRecord(list, std::move(record), FVersion.Limit);
        },
        FVersion.FileFormat, FBook._Names(), FBook._Extern(), sheets, FBook.CodePage(), toFile);
}

// One BOUNDSHEET per sheet, with the absolute position of its BOF.
int32_t TWorkbookWriter::StoreBoundSheets()
{
    const bool biff5 = FVersion.Biff5();
    TRecordChain chain(FDataList, FVersion.Limit);
    for (const auto& writer : FSheets) {
        const IXLSWorksheet& sheet = writer->Sheet();
        const std::u16string& name = sheet.Name();
        const auto visible = static_cast<uint8_t>(sheet.Visible().AsInteger());
        std::unique_ptr<TXLSBlob> record;
        if (biff5) {
            const std::string narrow = ToCodePage(name, 255, FBook.CodePage());
            record = NewRecord(rt::BoundSheet, static_cast<uint16_t>(7 + narrow.size()));
            record->AddLong(writer->Offset());
            record->AddByte(visible);
            record->AddByte(0);
            record->AddByte(static_cast<uint8_t>(narrow.size()));
            record->AddString(narrow);
        } else {
            record = NewRecord(rt::BoundSheet, static_cast<uint16_t>(8 + 2 * name.size()));
            record->AddLong(writer->Offset());
            record->AddByte(visible);
            record->AddByte(0);
            record->AddByte(static_cast<uint8_t>(name.size()));
            record->AddByte(1);
            record->AddWideString(ReadableText(name));
        }
        chain.Add(std::move(record));
    }
    return chain.Result();
}

uint32_t TWorkbookWriter::BoundSheetsSize() const
{
    uint32_t size = 0;
    const IXLSWorkSheets& sheets = FBook.WorkSheets();
    for (int32_t k = 1; k <= sheets.Count(); ++k) {
        const auto length = static_cast<uint32_t>(sheets.Get(k)->Name().size());
        size += FVersion.Biff5() ? 11 + length : 12 + 2 * length;
    }
    return size;
}

} // namespace vandrilo
