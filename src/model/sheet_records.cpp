// The worksheet substream: BOF and INDEX, the sheet settings through
// DIMENSIONS, the row blocks, the drawing, and the window settings through
// EOF.
#include "model/sheet_writer.h"

#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/xls_error.h>
#include "base/code_page.h"
#include "biff/autofilter_records.h"
#include "biff/biff_record.h"
#include "biff/hyperlink_record.h"
#include "biff/record_ids.h"
#include "biff/record_options.h"
#include "biff/rule_records.h"
#include "cfb/compound_file.h"
#include "drawing/sheet_drawing.h"
#include "formats/format_list.h"
#include "formats/record_text.h"
#include "model/a1_reference.h"
#include "model/column_info.h"
#include "model/formula_records.h"
#include "model/rule_formulas.h"
#include "model/row_info.h"
#include "model/workbook_writer.h"

#include <cmath>

namespace vandrilo {

namespace {

std::unique_ptr<TXLSBlob> DoubleRecord(uint16_t id, double value)
{
    auto record = NewRecord(id, 8);
    record->AddDouble(value);
    return record;
}

std::u16string HeaderFooterText(const std::u16string& left, const std::u16string& center,
                                const std::u16string& right)
{
    std::u16string text;
    if (!left.empty())
        text += u"&L" + left;
    if (!center.empty())
        text += u"&C" + center;
    if (!right.empty())
        text += u"&R" + right;
    return text;
}

// HEADER and FOOTER: BIFF8 writes a counted UTF-16 text, BIFF5 a counted
// 8-bit text in the workbook's code page. Texts longer than a record allows
// are cut.
std::unique_ptr<TXLSBlob> HeaderFooterRecord(uint16_t id, std::u16string_view text, bool biff5,
                                             uint16_t codePage)
{
    if (biff5) {
        const std::string narrow = ToCodePage(text, kMaxRecordText, codePage);
        auto record = NewRecord(id, static_cast<uint16_t>(1 + narrow.size()));
        record->AddByte(static_cast<uint8_t>(narrow.size()));
        record->AddString(narrow);
        return record;
    }
    const std::u16string wide = RecordText(text);
    auto record = NewRecord(id, static_cast<uint16_t>(3 + 2 * wide.size()));
    record->AddWord(static_cast<uint16_t>(wide.size()));
    record->AddByte(1);
    record->AddWideString(wide);
    return record;
}

// Takes every byte and keeps none: what a list passing through to it
// writes is only counted.
class TMeasuringStream final : public TStorageStream {
public:
    uint32_t Write(const void*, uint32_t count) override
    {
        FSize += count;
        return count;
    }
    uint64_t Position() const override { return FSize; }

private:
    uint64_t FSize = 0;
};

} // namespace

TSheetWriter::TSheetWriter(IXLSWorksheet& sheet, const TWorkbookWriter& book)
    : FSheet(sheet), FBook(book), FVersion(book.Version())
{
}

uint32_t TSheetWriter::DataSize() const
{
    return FDataPreHeader.TotalSize() + FDataHeader.TotalSize() + FDataBody.TotalSize() +
           FDataComment.TotalSize() + FDataFooter.TotalSize();
}

int32_t TSheetWriter::Store(uint32_t offset)
{
    FOffset = offset;
    FSheet._RowInfo().SetMaxOutlineLevel(0);
    int32_t result = MeasureCells();
    if (result == xlsOK)
        result = StoreHeader();
    if (result == xlsOK)
        result = StorePreHeader();
    if (result == xlsOK)
        result = StoreDrawing();
    if (result == xlsOK)
        result = StoreFooter();
    return result;
}

// The body, the bulk of a sheet, is built twice and never held: once here
// only to learn its size and where its DBCELL records stand (which INDEX
// in front of it needs), and again when it is written.
int32_t TSheetWriter::MeasureCells()
{
    TMeasuringStream measure;
    FDataBody.PassThrough(measure);
    const int32_t result = StoreCells();
    const int32_t passed = FDataBody.EndPassThrough();
    return result == xlsOK ? passed : result;
}

int32_t TSheetWriter::TransferTo(TStorageStream& stream)
{
    int32_t result = FDataPreHeader.TransferTo(stream);
    if (result == xlsOK)
        result = FDataHeader.TransferTo(stream);
    if (result == xlsOK)
        result = WriteCells(stream);
    if (result == xlsOK)
        result = FDataComment.TransferTo(stream);
    if (result == xlsOK)
        result = FDataFooter.TransferTo(stream);
    return result;
}

// The body again, straight into the stream; the same cells make the same
// bytes, which the measured size confirms.
int32_t TSheetWriter::WriteCells(TStorageStream& stream)
{
    const uint32_t measured = FDataBody.TotalSize();
    FDataBody = TXLSBlobList();
    FDBCellIndex = TXLSDBCellIndex();
    FDimensions = TSheetDimensions();
    FDataBody.PassThrough(stream);
    const int32_t result = StoreCells();
    const int32_t passed = FDataBody.EndPassThrough();
    if (result != xlsOK)
        return result;
    return passed == xlsOK && FDataBody.TotalSize() == measured ? xlsOK : xlsFailed;
}

int32_t TSheetWriter::StoreHeader()
{
    TRecordChain chain(FDataHeader, FVersion.Limit);
    AddSettings(chain);
    AddColInfoRecords(chain);
    {
        const TXLSRowInfo& defaults = FSheet._RowInfo().DefaultRowInfo();
        auto record = NewRecord(rt::DefaultRowHeight, 4);
        record->AddWord(0);
        record->AddWord(defaults.FHeightSet ? defaults.FHeight : 255);
        chain.Add(std::move(record));
    }
    if (FVersion.Biff5())
        chain.Then([&] { return FBook.StoreBiff5ExternSheets(FSheet.Index(), FDataHeader); });
    AddPageSettings(chain);
    AddProtection(chain);
    AddAutoFilter(chain);
    chain.Add(DimensionsRecord());
    return chain.Result();
}

// FILTERMODE when criteria hide rows, AUTOFILTERINFO with the number of
// arrows, and an AUTOFILTER record per column with criteria; the arrows
// themselves are shapes of the drawing.
void TSheetWriter::AddAutoFilter(TRecordChain& chain) const
{
    const TSheetAutoFilter& filter = FSheet._AutoFilter();
    if (!filter.On)
        return;
    if (!filter.Columns.empty())
        chain.Add(NewRecord(rt::FilterMode, 0));
    chain.Add(AutoFilterInfoRecord(static_cast<uint16_t>(filter.ColumnCount())));
    for (const TFilterColumn& column : filter.Columns)
        chain.Add(AutoFilterRecord(column, FVersion.Biff5(), FSheet.Workbook()->CodePage()));
}

// The calculation settings and the default column width.
void TSheetWriter::AddSettings(TRecordChain& chain) const
{
    chain.Add(WordRecord(rt::CalcMode, 1));
    chain.Add(WordRecord(rt::CalcCount, 100));
    chain.Add(WordRecord(rt::RefMode, 1));
    chain.Add(WordRecord(rt::Iteration, 0));
    chain.Add(DoubleRecord(rt::Delta, 0.001));
    chain.Add(WordRecord(rt::SaveRecalc, 1));
    chain.Add(WordRecord(rt::DefColWidth, 8));
}

// PRINTHEADERS through SETUP: printing options, outline sizes, page breaks
// and the page setup.
void TSheetWriter::AddPageSettings(TRecordChain& chain)
{
    const TXLSPageSetup& setup = *FSheet.PageSetup();
    chain.Add(WordRecord(rt::PrintHeaders, setup.PrintHeadings() ? 1 : 0));
    chain.Add(WordRecord(rt::PrintGridlines, setup.PrintGridlines() ? 1 : 0));
    chain.Add(WordRecord(rt::GridSet, setup.PrintGridlines() ? 0 : 1));
    {
        const uint16_t rowLevel = FSheet._RowInfo().MaxOutlineLevel();
        const uint16_t colLevel = FSheet._ColumnInfo().MaxOutlineLevel();
        auto record = NewRecord(rt::Guts, 8);
        record->AddWord(static_cast<uint16_t>(rowLevel * 29));
        record->AddWord(static_cast<uint16_t>(colLevel * 29));
        record->AddWord(rowLevel == 0 ? 0 : static_cast<uint16_t>(rowLevel + 1));
        record->AddWord(colLevel == 0 ? 0 : static_cast<uint16_t>(colLevel + 1));
        chain.Add(std::move(record));
    }
    {
        TXLSOutline& outline = FSheet.Outline();
        using namespace opt::wsbool;
        uint16_t options = ShowAutoBreaks | DspGutsRow;
        if (outline.SummaryRow() == 1)
            options |= RowSumsBelow;
        if (outline.SummaryColumn() == 1)
            options |= ColSumsRight;
        if (setup.FIsFitToPages)
            options |= FitToPage;
        chain.Add(WordRecord(rt::WsBool, options));
    }
    AddPageBreaks(chain);
    auto record = NewRecord(rt::Setup, 34);
    record->AddWord(setup.FPaperSize);
    record->AddWord(setup.FZoom);
    record->AddWord(1);
    record->AddWord(setup.FFitToPagesWide);
    record->AddWord(setup.FFitToPagesTall);
    record->AddWord(static_cast<uint16_t>(setup.FOrientation * 2));
    record->AddWord(600);
    record->AddWord(600);
    record->AddDouble(setup.HeaderMargin());
    record->AddDouble(setup.FooterMargin());
    record->AddWord(1);
    chain.Add(std::move(record));
}

void TSheetWriter::AddPageBreaks(TRecordChain& chain) const
{
    chain.Add(PageBreaksRecord(FSheet.HPageBreaks(), rt::HorizontalPageBreaks));
    chain.Add(PageBreaksRecord(FSheet.VPageBreaks(), rt::VerticalPageBreaks));
}

// HORIZONTALPAGEBREAKS or VERTICALPAGEBREAKS; none without breaks. BIFF8
// gives each break the cells it spans, BIFF5 only its position.
std::unique_ptr<TXLSBlob> TSheetWriter::PageBreaksRecord(const TXLSPageBreaks& breaks,
                                                         uint16_t id) const
{
    const bool biff5 = FVersion.Biff5();
    const auto& positions = breaks.Positions();
    if (positions.empty()) return nullptr;
    const size_t count =
        std::min<size_t>(positions.size(), biff5 ? 1000 : TXLSPageBreaks::kMaxBreaks);
    auto record = NewRecord(id, static_cast<uint16_t>(2 + count * (biff5 ? 2 : 6)));
    record->AddWord(static_cast<uint16_t>(count));
    for (size_t k = 0; k < count; ++k) {
        record->AddWord(positions[k]);
        if (biff5) continue;
        record->AddWord(0);
        record->AddWord(id == rt::HorizontalPageBreaks ? kMaxCol : 0xFFFF);
    }
    return record;
}

void TSheetWriter::AddProtection(TRecordChain& chain) const
{
    const TXLSProtect& protect = FSheet._Protect();
    if (!protect.FProtected)
        return;
    chain.Add(WordRecord(rt::Protect, 1));
    chain.Add(WordRecord(rt::ScenProtect, 1));
    chain.Add(WordRecord(rt::ObjProtect, (protect.FOptions & 1) == 0 ? 1 : 0));
    chain.Add(WordRecord(rt::Password, protect.FEncodedPassword));
}

std::unique_ptr<TXLSBlob> TSheetWriter::DimensionsRecord() const
{
    const bool biff5 = FVersion.Biff5();
    const TSheetDimensions& box = FDimensions;
    auto record = NewRecord(rt::Dimensions, biff5 ? 10 : 14);
    const uint32_t firstRow = box.Any ? static_cast<uint32_t>(box.RowMin) : 0;
    const uint32_t lastRow = box.Any ? static_cast<uint32_t>(box.RowMax + 1) : 0;
    if (biff5) {
        record->AddWord(static_cast<uint16_t>(firstRow));
        record->AddWord(static_cast<uint16_t>(lastRow));
    } else {
        record->AddLong(firstRow);
        record->AddLong(lastRow);
    }
    record->AddWord(box.Any ? static_cast<uint16_t>(box.ColMin) : 0);
    record->AddWord(box.Any ? static_cast<uint16_t>(box.ColMax + 1) : 256);
    record->AddWord(0);
    return record;
}

// COLINFO records, one per run of columns with equal settings.
void TSheetWriter::AddColInfoRecords(TRecordChain& chain) const
{
    TXLSColumnInfoList& columns = FSheet._ColumnInfo();
    const TlxFormatList& formats = FSheet.Workbook()->_XFList();
    columns.SetMaxOutlineLevel(0);
    int32_t col = 0;
    while (col <= kMaxCol) {
        const TXLSColumnInfo* first = columns.GetColInfo(col);
        if (!first) {
            ++col;
            continue;
        }
        int32_t last = col;
        while (last < kMaxCol) {
            const TXLSColumnInfo* next = columns.GetColInfo(last + 1);
            if (!next || next->FWidth != first->FWidth || next->FXFIndex != first->FXFIndex ||
                next->FOutlineLevel != first->FOutlineLevel || next->FHidden != first->FHidden)
                break;
            ++last;
        }
        if (first->FOutlineLevel > columns.MaxOutlineLevel())
            columns.SetMaxOutlineLevel(first->FOutlineLevel);
        auto record = NewRecord(rt::ColInfo, 12);
        record->AddWord(static_cast<uint16_t>(col));
        record->AddWord(static_cast<uint16_t>(last == kMaxCol && last > col ? 256 : last));
        record->AddWord(first->FWidth);
        record->AddWord(static_cast<uint16_t>(formats.XFSaveIndex(first->FXFIndex)));
        record->AddWord(static_cast<uint16_t>((first->FHidden ? 1 : 0) | 2 |
                                              ((first->FOutlineLevel & 7) << 8)));
        record->AddWord(2);
        chain.Add(std::move(record));
        col = last + 1;
    }
}

int32_t TSheetWriter::StorePreHeader()
{
    int32_t result =
        AddRecord(FDataPreHeader, BofRecord(FVersion, rt::BofWorksheet), FVersion.Limit);
    if (result != xlsOK)
        return result;
    // The body starts after the BOF, the INDEX itself and the header.
    const int32_t format = FVersion.FileFormat;
    const uint32_t bodyOffset = FOffset + FDataPreHeader.TotalSize() +
                                FDBCellIndex.GetDataSize(format) + FDataHeader.TotalSize();
    return AddRecord(FDataPreHeader, FDBCellIndex.GetData(format, bodyOffset), FVersion.Limit);
}

int32_t TSheetWriter::StoreFooter()
{
    const TXLSPageSetup& setup = *FSheet.PageSetup();
    const bool biff5 = FVersion.Biff5();
    const uint16_t codePage = FSheet.Workbook()->CodePage();
    TRecordChain chain(FDataFooter, FVersion.Limit);
    chain.Add(DoubleRecord(rt::BottomMargin, setup.BottomMargin()));
    chain.Add(DoubleRecord(rt::TopMargin, setup.TopMargin()));
    chain.Add(DoubleRecord(rt::RightMargin, setup.RightMargin()));
    chain.Add(DoubleRecord(rt::LeftMargin, setup.LeftMargin()));
    chain.Add(WordRecord(rt::VCenter, setup.CenterVertically() ? 1 : 0));
    chain.Add(WordRecord(rt::HCenter, setup.CenterHorizontally() ? 1 : 0));
    chain.Add(HeaderFooterRecord(
        rt::Footer, HeaderFooterText(setup.LeftFooter(), setup.CenterFooter(), setup.RightFooter()),
        biff5, codePage));
    chain.Add(HeaderFooterRecord(
        rt::Header, HeaderFooterText(setup.LeftHeader(), setup.CenterHeader(), setup.RightHeader()),
        biff5, codePage));
    chain.Add(Window2Record());
    const int32_t zoom = FSheet.Zoom().AsInteger();
    if (zoom != 100) {
        auto record = NewRecord(rt::Scl, 4);
        record->AddWord(static_cast<uint16_t>(zoom));
        record->AddWord(100);
        chain.Add(std::move(record));
    }
    if (FSheet._Panes())
        chain.Add(PaneRecord());
    chain.Add(SelectionRecord());
    const uint16_t standardWidth = FSheet._ColumnInfo().DefaultColInfo().FWidth;
    if (standardWidth != 2340)
        chain.Add(WordRecord(rt::StandardWidth, standardWidth));
    if (!biff5)
        chain.Then([&] { return StoreRules(chain.List(), true); });
    if (!biff5)
        for (const TXLSHyperlink& link : FSheet._Hyperlinks()) {
            chain.Add(HyperlinkRecord(link));
            chain.Add(HyperlinkTooltipRecord(link));
        }
    if (!biff5)
        chain.Then([&] { return StoreRules(chain.List(), false); });
    if (!biff5)
        chain.Add(CodeNameRecord(FSheet.CodeName()));
    if (!biff5 && FSheet._Protect().FProtected)
        chain.Add(FeatHeaderRecord());
    chain.Add(NewRecord(rt::Eof, 0));
    return chain.Result();
}

// The conditional formats (CONDFMT, then a CF per rule) or the data
// validations (DVAL, then a DV per rule). A rule whose formulas no longer
// convert fails the save rather than writing a record that lies.
int32_t TSheetWriter::StoreRules(TXLSBlobList& list, bool conditions) const
{
    const TSheetRules& rules = FSheet._Rules();
    const TFormulaIdMap ids = FormulaIds(*FSheet.Workbook());
    const TRuleFormulaToFile toFile = [&ids](const TCompiledFormula& kept, const TRuleArea& base,
                                             TCompiledFormula& file) {
        if (!FormulaToFileForm(kept, ids, file)) return false;
        RelativeToOffsets(file, base.Row1, base.Col1);
        return true;
    };
    const auto add = [&](std::unique_ptr<TXLSBlob> record) {
        return record ? AddRecord(list, std::move(record), FVersion.Limit) : xlsFailed;
    };
    int32_t result = xlsOK;
    if (conditions) {
        uint16_t id = 0;
        for (const TConditionalFormat& format : rules.Conditions) {
            if (format.Rules.empty()) continue;
            result = result == xlsOK ? add(CondFmtRecord(format, ++id)) : result;
            for (const TConditionRule& rule : format.Rules)
                result = result == xlsOK ? add(CfRecord(rule, format.Areas.front(), toFile)) : result;
        }
    } else if (!rules.Validations.empty()) {
        result = add(DValRecord(static_cast<uint32_t>(rules.Validations.size())));
        for (const TValidationRule& rule : rules.Validations)
            result = result == xlsOK ? add(DvRecord(rule, toFile)) : result;
    }
    return result;
}

std::unique_ptr<TXLSBlob> TSheetWriter::Window2Record() const
{
    using namespace opt::window2;
    uint16_t options = DspRwCol | DefaultHdr | DspGuts;
    if (FSheet.DisplayGridLines())
        options |= DspGrid;
    if (FSheet._Frozen())
        options |= Frozen;
    if (FSheet.DisplayZeros())
        options |= DspZeros;
    if (FSheet.DisplayRightToLeft())
        options |= RightToLeft;
    if (FSheet.Selected())
        options |= Selected;
    if (FSheet.Visible().AsInteger() == 0)
        options |= Paged;
    const auto firstShown = [](int32_t scroll, int32_t visible) {
        return scroll > visible ? scroll : (scroll == 0 ? 0 : visible);
    };
    const bool biff5 = FVersion.Biff5();
    auto record = NewRecord(rt::Window2, biff5 ? 10 : 18);
    record->AddWord(options);
    record->AddWord(static_cast<uint16_t>(
        firstShown(FSheet.ScrollRow() - 1, FSheet._RowInfo().FirstVisibleRow())));
    record->AddWord(static_cast<uint16_t>(
        firstShown(FSheet.ScrollColumn() - 1, FSheet._ColumnInfo().FirstVisibleColumn())));
    if (!biff5) {
        record->AddWord(0x0040);
        record->AddWord(0);
        record->AddWord(0);
        record->AddWord(0);
    }
    record->AddLong(0);
    return record;
}

std::unique_ptr<TXLSBlob> TSheetWriter::PaneRecord()
{
    const TXLSPanes& panes = *FSheet._Panes();
    int32_t x = 0, y = 0, topRow = 0, leftCol = 0;
    if (FSheet._Frozen()) {
        y = static_cast<int32_t>(std::nearbyint(panes.Y()));
        x = static_cast<int32_t>(std::nearbyint(panes.X()));
        topRow = panes.RowTop() >= 0 ? panes.RowTop() : y;
        leftCol = panes.ColLeft() >= 0 ? panes.ColLeft() : x;
    } else {
        topRow = panes.RowTop() >= 0 ? panes.RowTop() : 0;
        leftCol = panes.ColLeft() >= 0 ? panes.ColLeft() : 0;
        if (panes.Y() > 0 || panes.X() > 0) {
            y = static_cast<int32_t>(std::nearbyint(panes.Y() * 20.0 + 255));
            x = static_cast<int32_t>(std::nearbyint(panes.X() * 113.879 + 390));
        }
    }
    FActivePane = x != 0 && y != 0 ? 0 : (x != 0 ? 1 : (y != 0 ? 2 : 3));
    auto record = NewRecord(rt::Pane, 10);
    record->AddWord(static_cast<uint16_t>(x));
    record->AddWord(static_cast<uint16_t>(y));
    record->AddWord(static_cast<uint16_t>(topRow));
    record->AddWord(static_cast<uint16_t>(leftCol));
    record->AddWord(static_cast<uint16_t>(FActivePane));
    return record;
}

std::unique_ptr<TXLSBlob> TSheetWriter::SelectionRecord() const
{
    const TXLSRange& selection = *FSheet.Selection();
    auto record = NewRecord(rt::Selection, 15);
    record->AddByte(static_cast<uint8_t>(FActivePane));
    record->AddWord(static_cast<uint16_t>(selection.FirstRow()));
    record->AddWord(static_cast<uint16_t>(selection.FirstCol()));
    record->AddWord(0);
    record->AddWord(1);
    record->AddWord(static_cast<uint16_t>(std::min(selection.FirstRow(), selection.LastRow())));
    record->AddWord(static_cast<uint16_t>(std::max(selection.FirstRow(), selection.LastRow())));
    record->AddByte(static_cast<uint8_t>(std::min(selection.FirstCol(), selection.LastCol())));
    record->AddByte(static_cast<uint8_t>(std::max(selection.FirstCol(), selection.LastCol())));
    return record;
}

// BIFF8's shared feature header of sheet protection: the protected options.
std::unique_ptr<TXLSBlob> TSheetWriter::FeatHeaderRecord() const
{
    auto record = NewRecord(rt::FeatHeadr, 23);
    record->AddWord(rt::FeatHeadr);
    for (int k = 0; k < 10; ++k)
        record->AddByte(0);
    record->AddWord(2);
    record->AddByte(1);
    record->AddLong(0xFFFFFFFF);
    record->AddWord(FSheet._Protect().FOptions);
    record->AddWord(0);
    return record;
}

int32_t TSheetWriter::StoreDrawing()
{
    // The drawing appends straight to its list; only BIFF8 has drawings.
    TMsoDrawing& drawing = FSheet._Drawing();
    int32_t result = xlsOK;
    if (FVersion.Biff8()) {
        TXLSWorkbook& book = *FSheet.Workbook();
        const bool encrypted = book.isProtected() && book._Protect().FIsPassword;
        result = drawing.Store(FDataComment, FVersion.Limit, encrypted);
    }
    if (result == xlsOK)
        result = drawing.StoreNotes(FDataComment, FVersion.Biff, FSheet.Workbook()->CodePage());
    return result;
}

} // namespace vandrilo
