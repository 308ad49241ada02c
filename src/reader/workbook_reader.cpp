// The workbook globals: version, settings, formats, shared strings, sheets,
// external sheets and names; then each worksheet substream in the order of
// its BOUNDSHEET.
#include "reader/workbook_reader.h"

#include "base/wide_string.h"
#include "biff/autofilter_records.h"
#include "biff/names.h"
#include "biff/record_ids.h"
#include "biff/string_table.h"
#include "drawing/drawing_group.h"
#include "model/a1_reference.h"
#include "model/autofilter.h"
#include "model/sheet_formulas.h"
#include "model/workbook_formulas.h"
#include "reader/book_context.h"
#include "reader/byte_reader.h"
#include "reader/drawing_reader.h"
#include "reader/name_reader.h"
#include <vandrilo/page_setup.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>

#include <algorithm>
#include <set>

namespace vandrilo {

namespace {

constexpr uint16_t kBiff8Version = 0x0600;
constexpr uint16_t kBiff5Version = 0x0500;
// BOF ids of the versions before BIFF5.
constexpr uint16_t kOlderBofIds[] = {0x0009, 0x0209, 0x0409};
// BOUNDSHEET sheet types: only worksheets are read.
constexpr uint8_t kSheetTypeWorksheet = 0;
// Marks a BOUNDSHEET whose sheet is not made (not a BOUNDSHEET type).
constexpr uint8_t kSheetTypeRefused = 0xFF;
// The smallest worksheet substream: a BOF and an EOF.
constexpr size_t kMinSheetBytes = 24;
// Far beyond the sheets any workbook holds.
constexpr size_t kMaxSheetCount = 4096;
// NAME options and the built-in names the page setup holds.
constexpr uint16_t kNameBuiltIn = 0x0020;
constexpr uint8_t kPrintArea = 0x06;
constexpr uint8_t kPrintTitles = 0x07;
constexpr uint16_t kOwnSupBookMark = 0x0401;
// Tokens of print areas and titles.
constexpr uint8_t kTokenArea3d = 0x3B;
constexpr uint8_t kTokenClassMask = 0x1F;
constexpr uint8_t kTokenMemFunc = 0x29;
constexpr uint8_t kTokenUnion = 0x10;

struct TSheetEntry {
    uint32_t Offset = 0;
    uint8_t Visible = 0;
    uint8_t Type = 0;
    std::u16string Name;
    IXLSWorksheet* Sheet = nullptr;
};

// One cell area of a print name, 0-based.
struct TNameArea {
    int32_t Row1 = 0, Row2 = 0, Col1 = 0, Col2 = 0;
};

class TGlobalsReader {
public:
    TGlobalsReader(std::span<const uint8_t> stream, TXLSWorkbook& book, TReadReport& report,
                   const TReadHooks& hooks, bool decrypted)
        : FRecords(stream), FBook(book), FReport(report), FHooks(hooks), FDecrypted(decrypted),
          FMaxSheets(static_cast<int32_t>(std::min(stream.size() / kMinSheetBytes, kMaxSheetCount)))
    {
    }

    [[nodiscard]] TReadResult Run();

private:
    [[nodiscard]] TReadResult ReadBof();
    [[nodiscard]] TReadResult ReadGlobals();
    [[nodiscard]] TReadResult Dispatch(const TBiffRecord& record);
    [[nodiscard]] TReadResult ReadSheets();
    void BoundSheet(TByteReader reader);
    void SST(const TBiffRecord& record);
    void ExternSheet(TByteReader reader);
    void Name(TByteReader reader);
    void Window1(TByteReader reader);
    void ApplyPrintNames();
    bool ApplyFilterDatabase(IXLSWorksheet& sheet, const TNameArea& area);
    void DropUnplacedFilters();
    bool ReadAreas(const TNameRecord& name, std::vector<TNameArea>& areas) const;
    void FinishSelection();
    void TakeNames();
    void KeepResults();

    TRecordReader FRecords;
    TXLSWorkbook& FBook;
    TReadReport& FReport;
    const TReadHooks& FHooks;
    bool FDecrypted;
    std::unique_ptr<TBookContext> FContext;
    std::vector<TSheetEntry> FSheets;
    uint16_t FActiveTab = 0, FFirstTab = 0;
    int32_t FMaxSheets;
    std::set<uint32_t> FSheetOffsets; // of the sheets made
};

TReadResult TGlobalsReader::Run()
{
    TReadResult result = ReadBof();
    if (result == xlsOK)
        result = ReadGlobals();
    if (result == xlsOK)
        result = ReadSheets();
    if (result == xlsOK)
        KeepResults();
    if (FContext) {
        // The reader's own hold on every shared string ends: texts no cell
        // uses leave the table.
        TXLSStringTable& strings = *FBook._SST();
        for (const int32_t slot : FContext->SSTSlots)
            if (slot > 0)
                strings.Remove(slot);
        FReport.Repairs += FContext->Formats.Repairs();
    }
    return result;
}

TReadResult TGlobalsReader::ReadBof()
{
    TBiffRecord record;
    if (!FRecords.Next(record))
        return xlsBadFile;
    if (std::find(std::begin(kOlderBofIds), std::end(kOlderBofIds), record.Id) !=
        std::end(kOlderBofIds))
        return xlsUnsupportedVersion;
    if (record.Id != rt::BOF)
        return xlsBadFile;
    TByteReader reader(record.Body);
    const uint16_t version = reader.Word(), type = reader.Word();
    if (!reader.Ok())
        return xlsBadFile;
    if (version != kBiff8Version && version != kBiff5Version)
        return xlsUnsupportedVersion;
    if (type != rt::BofGlobals)
        return xlsBadFile;
    const bool biff8 = version == kBiff8Version;
    FReport.Biff = biff8 ? 8 : 5;
    FBook._Clear();
    FBook.ResetColors();
    FBook.SetDate1904(false);
    // Only a PROTECT record protects the structure.
    FBook._Protect().FStructure = false;
    if (biff8)
        FBook._SST()->SetBiffSizeLimit(8224);
    // Every substream together reads the stream's bytes once at most;
    // twice that leaves room for a stream whose sheets share records.
    FContext = std::make_unique<TBookContext>(FBook, FReport, FHooks, biff8,
                                              2 * uint64_t{FRecords.StreamSize()} + 64);
    FContext->Text.SetCodePage(FBook.CodePage());
    return xlsOK;
}

TReadResult TGlobalsReader::ReadGlobals()
{
    TBiffRecord record;
    while (FRecords.Next(record)) {
        if (!FContext->Spend(record))
            return xlsBadFile;
        if (record.Id == rt::Eof) {
            FContext->Formats.Finish();
            FContext->BlipIndexes = LoadPictures(ParseDrawingGroup(FContext->DrawingGroup),
                                                 FBook._DrawingGroup().Pictures(), FReport);
            return xlsOK;
        }
        if (record.Id == rt::BOF) {
            ++FReport.SkippedSubstreams;
            if (!SkipSubstream(FRecords, *FContext))
                return xlsBadFile;
            continue;
        }
        const TReadResult result = Dispatch(record);
        if (result != xlsOK)
            return result;
    }
    return xlsBadFile;
}

TReadResult TGlobalsReader::Dispatch(const TBiffRecord& record)
{
    TByteReader reader(record.Body);
    TFormatReader& formats = FContext->Formats;
    switch (record.Id) {
    case rt::FilePass:
        return FDecrypted ? xlsOK : xlsEncrypted;
    case rt::CodePage: {
        const uint16_t codePage = reader.Word();
        // BIFF8 texts are UTF-16 whatever the record says.
        if (reader.Ok() && FReport.Biff == 5 && FBook.SetCodePage(codePage) != xlsOK)
            ++FReport.Repairs;
        FContext->Text.SetCodePage(FBook.CodePage());
        break;
    }
    case rt::DateMode:
        FContext->Date1904 = reader.Word() != 0;
        FBook.SetDate1904(FContext->Date1904);
        break;
    case rt::RefMode:
        FBook.SetReferenceStyle(reader.Word());
        break;
    case rt::Window1:
        Window1(reader);
        break;
    case rt::Font:
        formats.Font(reader);
        break;
    case rt::Format:
        formats.Format(reader);
        break;
    case rt::XF:
        formats.XF(reader);
        break;
    case rt::Style:
        formats.Style(reader);
        break;
    case rt::Palette:
        formats.Palette(reader);
        break;
    case rt::BoundSheet:
        BoundSheet(reader);
        break;
    case rt::SST:
        SST(record);
        break;
    case rt::MsoDrawingGroup:
        FContext->DrawingGroup.insert(FContext->DrawingGroup.end(), record.Body.begin(),
                                      record.Body.end());
        break;
    case rt::SupBook: {
        // The SUPBOOK of the workbook's own sheets: a sheet count and the
        // marker 0x0401, nothing else.
        const uint16_t sheets = reader.Word();
        if (reader.Size() == 4 && reader.Word() == kOwnSupBookMark)
            FReport.OwnSupBook = static_cast<int32_t>(FReport.SupBookSheetCounts.size());
        FReport.SupBookSheetCounts.push_back(reader.Ok() ? sheets : 0);
        break;
    }
    case rt::ExternSheet:
        ExternSheet(reader);
        break;
    case rt::Name:
        Name(reader);
        break;
    case rt::CodeName:
        FBook.SetCodeName(FContext->Text.Read(reader, false));
        break;
    case rt::WindowProtect:
    case rt::Protect: {
        // Protection is on when the structure or the windows are.
        TXLSProtect& protect = FBook._Protect();
        (record.Id == rt::Protect ? protect.FStructure : protect.FWindows) = reader.Word() != 0;
        protect.FProtected = protect.FStructure || protect.FWindows;
        break;
    }
    case rt::Password: {
        TXLSProtect& protect = FBook._Protect();
        protect.FEncodedPassword = reader.Word();
        protect.FIsPassword = protect.FEncodedPassword != 0;
        break;
    }
    default:
        FReport.Skip(record.Id);
    }
    return xlsOK;
}

void TGlobalsReader::Window1(TByteReader reader)
{
    reader.Skip(10);
    FActiveTab = reader.Word();
    FFirstTab = reader.Word();
    if (!reader.Ok())
        FActiveTab = FFirstTab = 0;
}

// BOUNDSHEET: where the sheet's BOF stands, its visibility and type, and
// its name. Worksheets get their sheet right away, so that sheets keep the
// file's order.
void TGlobalsReader::BoundSheet(TByteReader reader)
{
    TSheetEntry entry;
    entry.Offset = reader.Long();
    entry.Visible = reader.Byte() & 0x3;
    entry.Type = reader.Byte();
    entry.Name = FContext->Text.Read(reader, true);
    if (!reader.Ok()) {
        ++FReport.Repairs;
        return;
    }
    // Each sheet costs the model some kilobytes before it holds a cell: a
    // sheet named twice, or more sheets than the stream could hold, are
    // not made.
    if (entry.Type == kSheetTypeWorksheet &&
        (FBook.WorkSheets().Count() >= FMaxSheets || !FSheetOffsets.insert(entry.Offset).second)) {
        ++FReport.Repairs;
        entry.Type = kSheetTypeRefused;
    }
    if (entry.Type == kSheetTypeWorksheet) {
        entry.Sheet = FBook.WorkSheets().Add();
        entry.Sheet->SetName(entry.Name);
        if (entry.Sheet->Name() != entry.Name)
            ++FReport.Repairs; // a name the sheets refuse
        if (entry.Visible <= 2)
            entry.Sheet->SetVisible(Variant::Integer(entry.Visible));
    }
    FSheets.push_back(std::move(entry));
}

// SST: the counts, then the strings. Each distinct text takes one slot of
// the workbook's string table, held by the reader until the end, so that
// every LABELSST only counts one use more.
void TGlobalsReader::SST(const TBiffRecord& record)
{
    TSSTReader strings(record.Body, record.Splits);
    TByteReader& reader = strings.Reader();
    reader.Skip(4);
    const uint32_t unique = reader.Long();
    // A string takes at least three bytes: a lying count cannot make the
    // table larger than the record.
    auto& slots = FContext->SSTSlots;
    const size_t most = std::min<size_t>(unique, record.Body.size() / 3);
    slots.reserve(most);
    TXLSStringTable& table = *FBook._SST();
    table.Reserve(static_cast<size_t>(table.UniqueCount()) + most);
    std::u16string text;
    for (uint32_t k = 0; k < unique && reader.Ok(); ++k) {
        if (!strings.Next(text))
            break;
        slots.push_back(text.empty() ? 0 : table.Add(text));
    }
    if (slots.size() < unique)
        ++FReport.Repairs;
}

void TGlobalsReader::ExternSheet(TByteReader reader)
{
    if (FReport.Biff != 8) {
        FReport.Skip(rt::ExternSheet);
        return;
    }
    const uint16_t count = reader.Word();
    for (uint16_t k = 0; k < count; ++k) {
        TExternSheetEntry entry;
        entry.SupBook = reader.Word();
        entry.FirstSheet = static_cast<int16_t>(reader.Word());
        entry.LastSheet = static_cast<int16_t>(reader.Word());
        if (!reader.Ok()) {
            ++FReport.Repairs;
            break;
        }
        FReport.ExternSheets.push_back(entry);
    }
}

// NAME: options, the name's length, the formula's length, the sheet it
// belongs to, the name and the formula. BIFF5 counts four more lengths of
// texts that follow the formula.
void TGlobalsReader::Name(TByteReader reader)
{
    TNameRecord name;
    name.Options = reader.Word();
    reader.Skip(1);
    const uint8_t length = reader.Byte();
    const uint16_t formula = reader.Word();
    reader.Skip(2);
    name.SheetIndex = reader.Word();
    reader.Skip(4);
    name.Name = FContext->Text.ReadChars(reader, length);
    const auto tokens = reader.Bytes(formula);
    const auto extra = reader.Bytes(reader.Left());
    if (!reader.Ok()) {
        ++FReport.Repairs;
        return;
    }
    if ((name.Options & kNameBuiltIn) && !name.Name.empty()) {
        name.BuiltIn = static_cast<uint8_t>(name.Name[0]);
        name.Name.clear();
    }
    name.Tokens.assign(tokens.begin(), tokens.end());
    name.Extra.assign(extra.begin(), extra.end());
    FReport.Names.push_back(std::move(name));
}

// The areas of a print name's formula: one 3-D area, or several joined by
// union inside a tMemFunc. BIFF8 areas hold rows and columns in words;
// BIFF5 ones name the sheets themselves and hold rows in 14 bits, columns
// in bytes.
bool TGlobalsReader::ReadAreas(const TNameRecord& name, std::vector<TNameArea>& areas) const
{
    TByteReader reader(name.Tokens);
    while (reader.Left() > 0) {
        const uint8_t token = reader.Byte();
        if (token == kTokenMemFunc) {
            reader.Skip(2);
        } else if (token == kTokenUnion) {
            continue;
        } else if ((token & kTokenClassMask) == (kTokenArea3d & kTokenClassMask)) {
            TNameArea area;
            if (FReport.Biff == 8) {
                reader.Skip(2);
                area.Row1 = reader.Word();
                area.Row2 = reader.Word();
                area.Col1 = reader.Word() & 0x00FF;
                area.Col2 = reader.Word() & 0x00FF;
            } else {
                reader.Skip(14);
                area.Row1 = reader.Word() & 0x3FFF;
                area.Row2 = reader.Word() & 0x3FFF;
                area.Col1 = reader.Byte();
                area.Col2 = reader.Byte();
            }
            if (!reader.Ok())
                return false;
            areas.push_back(area);
        } else {
            return false;
        }
    }
    return reader.Ok() && !areas.empty();
}

// Built-in print areas and print titles go into their sheet's page setup;
// every name stays in the report for the formula engine.
void TGlobalsReader::ApplyPrintNames()
{
    for (const TNameRecord& name : FReport.Names) {
        const bool database = name.BuiltIn == xlsNameFilterDatabase;
        if (name.BuiltIn != kPrintArea && name.BuiltIn != kPrintTitles && !database)
            continue;
        IXLSWorksheet* sheet =
            name.SheetIndex >= 1 && static_cast<size_t>(name.SheetIndex) <= FSheets.size()
                ? FSheets[static_cast<size_t>(name.SheetIndex - 1)].Sheet
                : nullptr;
        std::vector<TNameArea> areas;
        const bool placed = sheet && ReadAreas(name, areas);
        if (database && !(placed && ApplyFilterDatabase(*sheet, areas.front())))
            ++FReport.NamesNotTaken;
        if (!placed || database)
            continue;
        TXLSPageSetup& setup = *sheet->PageSetup();
        if (name.BuiltIn == kPrintArea) {
            const TNameArea& a = areas.front();
            setup.SetPrintArea(a.Row1, a.Col1, a.Col2, a.Row2);
            continue;
        }
        const int32_t lastRow = FReport.Biff == 8 ? 65535 : 16383;
        for (const TNameArea& a : areas) {
            if (a.Col1 == 0 && a.Col2 == 255)
                setup.SetPrintTitleRows(u"$" + UIntToWide(a.Row1 + 1) + u":$" +
                                        UIntToWide(a.Row2 + 1));
            else if (a.Row1 == 0 && a.Row2 == lastRow)
                setup.SetPrintTitleColumns(u"$" + ColumnLetters(a.Col1) + u":$" +
                                           ColumnLetters(a.Col2));
        }
    }
}

// The filter database gives the area of a sheet's autofilter; false for a
// database without AUTOFILTERINFO (another kind of filter, not kept), a
// second one or an empty area.
bool TGlobalsReader::ApplyFilterDatabase(IXLSWorksheet& sheet, const TNameArea& area)
{
    const TSheetAutoFilter& filter = sheet._AutoFilter();
    if (!filter.On || filter.Row1 >= 0 || area.Row1 > area.Row2 || area.Col1 > area.Col2)
        return false;
    RestoreAutoFilter(sheet, area.Row1, area.Row2, area.Col1, area.Col2);
    return true;
}

// Autofilters whose area no filter database named are dropped.
void TGlobalsReader::DropUnplacedFilters()
{
    for (const TSheetEntry& entry : FSheets) {
        if (!entry.Sheet || !entry.Sheet->_AutoFilter().On || entry.Sheet->_AutoFilter().Row1 >= 0)
            continue;
        entry.Sheet->_AutoFilter() = TSheetAutoFilter{};
        ++FReport.Repairs;
    }
}

// Each worksheet's substream, from the BOF its BOUNDSHEET names.
TReadResult TGlobalsReader::ReadSheets()
{
    FBook.WorkSheets().UnselectAll();
    TakeNames();
    for (TSheetEntry& entry : FSheets) {
        if (!entry.Sheet) {
            ++FReport.SkippedSubstreams;
            continue;
        }
        TBiffRecord record;
        if (!FRecords.Seek(entry.Offset) || !FRecords.Next(record) || record.Id != rt::BOF)
            return xlsBadFile;
        TByteReader bof(record.Body);
        bof.Skip(2);
        if (bof.Word() != rt::BofWorksheet) {
            ++FReport.SkippedSubstreams;
            continue;
        }
        const TReadResult result = ReadSheetStream(FRecords, *entry.Sheet, *FContext);
        if (result != xlsOK)
            return result;
    }
    ApplyPrintNames();
    DropUnplacedFilters();
    FinishSelection();
    return xlsOK;
}

// Sheets and names of the file as the formula engine knows them, before
// any sheet's formulas are read.
void TGlobalsReader::TakeNames()
{
    std::vector<IXLSWorksheet*> boundSheets;
    for (const TSheetEntry& entry : FSheets)
        boundSheets.push_back(entry.Sheet);
    MapExternSheets(*FContext, boundSheets);
    ReadNames(*FContext, boundSheets);
}

// The cached results become the formula cells' current ones once nothing
// more is edited.
void TGlobalsReader::KeepResults()
{
    TWorkbookFormulas& engine = FBook._Formula();
    for (auto& result : FContext->Results)
        if (TFormulaCell* cell = result.Sheet->_Formulas().At(result.Index))
            engine.KeepResult(*cell, std::move(result.Value));
    FContext->Results.clear();
}

// The active tab and the first tab shown, counted among the worksheets
// read; a workbook with no selected tab has its active sheet selected.
void TGlobalsReader::FinishSelection()
{
    IXLSWorkSheets& sheets = FBook.WorkSheets();
    if (sheets.Count() == 0)
        return;
    int32_t position = 0, active = 1, first = 0;
    for (size_t k = 0; k < FSheets.size(); ++k) {
        if (!FSheets[k].Sheet)
            continue;
        ++position;
        if (k <= FActiveTab)
            active = position;
        if (k < FFirstTab)
            first = position;
    }
    IXLSWorksheet* sheet = sheets.Get(active);
    if (!sheet->Selected())
        sheet->Select(false);
    sheets.SetActiveSheet(sheet);
    FBook.SetFirstSheet(static_cast<int16_t>(first));
}

} // namespace

TReadResult ReadWorkbookStream(std::span<const uint8_t> stream, TXLSWorkbook& book,
                               TReadReport& report, const TReadHooks& hooks, bool decrypted)
{
    report = TReadReport{};
    return TGlobalsReader(stream, book, report, hooks, decrypted).Run();
}

} // namespace vandrilo
