// The worksheet substream: BOF and INDEX, the sheet settings through
// DIMENSIONS, the row blocks, the drawing, and the window settings through
// EOF. The lists are filled body first, because INDEX holds the absolute
// positions of the body's DBCELL records and can only be built once the
// header in front of the body is complete.
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include "base/wide_string.h"
#include "biff/biff_record.h"
#include "biff/db_cell.h"
#include "biff/record_ids.h"
#include "biff/record_split.h"
#include "biff/xls_blob_list.h"
#include "drawing/sheet_drawing.h"
#include "formats/format_list.h"
#include "model/a1_reference.h"
#include "model/column_info.h"
#include "model/row_info.h"

#include <cmath>

namespace vandrilo {

namespace {

bool IsBiff5(const TXLSWorkbook& book) { return book.FileFormat() == 1; }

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
    if (!left.empty()) text += u"&L" + left;
    if (!center.empty()) text += u"&C" + center;
    if (!right.empty()) text += u"&R" + right;
    return text;
}

// HEADER and FOOTER: BIFF8 writes a counted UTF-16 text, BIFF5 a counted
// 8-bit text. Texts longer than a record allows are cut.
std::unique_ptr<TXLSBlob> HeaderFooterRecord(uint16_t id, std::u16string text, bool biff5)
{
    if (biff5) {
        const std::string narrow = ToSystemCodePage(text, 255);
        auto record = NewRecord(id, static_cast<uint16_t>(1 + narrow.size()));
        record->AddByte(static_cast<uint8_t>(narrow.size()));
        record->AddString(narrow);
        return record;
    }
    if (text.size() > 255) text.resize(255);
    auto record = NewRecord(id, static_cast<uint16_t>(3 + 2 * text.size()));
    record->AddWord(static_cast<uint16_t>(text.size()));
    record->AddByte(1);
    record->AddWideString(text);
    return record;
}

} // namespace

void IXLSWorksheet::BeginSave()
{
    FDataPreHeader = std::make_unique<TXLSBlobList>();
    FDataHeader = std::make_unique<TXLSBlobList>();
    FDataBody = std::make_unique<TXLSBlobList>();
    FDataComment = std::make_unique<TXLSBlobList>();
    FDataFooter = std::make_unique<TXLSBlobList>();
    FDataSize = 0;
}

void IXLSWorksheet::EndSave()
{
    FDataPreHeader.reset();
    FDataHeader.reset();
    FDataBody.reset();
    FDataComment.reset();
    FDataFooter.reset();
}

int32_t IXLSWorksheet::AddRecord(std::unique_ptr<TXLSBlob> record, TXLSBlobList& list)
{
    if (!record) return 1;
    record = SplitRecord(std::move(record), FWorkbook->Limit());
    FDataSize += record->DataLength();
    return list.Append(std::move(record));
}

void IXLSWorksheet::ResetDimensions()
{
    FDimChanged = false;
    FDimRowMin = FDimRowMax = FDimColMin = FDimColMax = -1;
}

int32_t IXLSWorksheet::UpdateDimensions(int32_t row, int32_t col)
{
    if (row > kMaxRow || col > kMaxCol) return -2;
    if (!FDimChanged) {
        FDimRowMin = FDimRowMax = row;
        FDimColMin = FDimColMax = col;
        FDimChanged = true;
        return 1;
    }
    FDimRowMin = std::min(FDimRowMin, row);
    FDimRowMax = std::max(FDimRowMax, row);
    FDimColMin = std::min(FDimColMin, col);
    FDimColMax = std::max(FDimColMax, col);
    return 1;
}

int32_t IXLSWorksheet::StoreSheet()
{
    FDBCellIndex = std::make_unique<TXLSDBCellIndex>();
    ResetDimensions();
    FRowInfo->SetMaxOutlineLevel(0);
    StoreCells();
    StoreSheetRecords();
    FDBCellIndex.reset();
    return 1;
}

int32_t IXLSWorksheet::WriteSheet(TStorageStream& stream)
{
    for (TXLSBlobList* list :
         {FDataPreHeader.get(), FDataHeader.get(), FDataBody.get(), FDataComment.get(),
          FDataFooter.get()}) {
        const int32_t result = list->Write(stream);
        if (result != 1) return result;
    }
    return 1;
}

int32_t IXLSWorksheet::StoreSheetRecords()
{
    int32_t result = StoreHeader();
    if (result == 1) result = StorePreHeader();
    if (result == 1) result = StoreDrawing();
    if (result == 1) result = StoreFooter();
    return result;
}

int32_t IXLSWorksheet::StoreHeader()
{
    TXLSBlobList& list = *FDataHeader;
    const bool biff5 = IsBiff5(*FWorkbook);
    const TXLSPageSetup& setup = *FIPageSetup;
    int32_t result = 1;
    const auto add = [&](std::unique_ptr<TXLSBlob> record) {
        if (result == 1) result = AddRecord(std::move(record), list);
    };

    add(WordRecord(rt::CalcMode, 1));
    add(WordRecord(rt::CalcCount, 100));
    add(WordRecord(rt::RefMode, 1));
    add(WordRecord(rt::Iteration, 0));
    add(DoubleRecord(rt::Delta, 0.001));
    add(WordRecord(rt::SaveRecalc, 1));
    add(WordRecord(rt::DefColWidth, 8));
    if (result == 1) result = AddColInfoRecords();
    {
        const TXLSRowInfo& defaults = FRowInfo->DefaultRowInfo();
        auto record = NewRecord(rt::DefaultRowHeight, 4);
        record->AddWord(0);
        record->AddWord(defaults.FHeightSet ? defaults.FHeight : 255);
        add(std::move(record));
    }
    if (biff5 && result == 1)
        result = FWorkbook->StoreBiff5ExternSheets(
            FIndex, [&](std::unique_ptr<TXLSBlob> record) { return AddRecord(std::move(record), list); });
    add(WordRecord(rt::PrintHeaders, setup.PrintHeadings() ? 1 : 0));
    add(WordRecord(rt::PrintGridlines, setup.PrintGridlines() ? 1 : 0));
    add(WordRecord(rt::GridSet, setup.PrintGridlines() ? 0 : 1));
    {
        const uint16_t rowLevel = FRowInfo->MaxOutlineLevel();
        const uint16_t colLevel = FColumnInfo->MaxOutlineLevel();
        auto record = NewRecord(rt::Guts, 8);
        record->AddWord(static_cast<uint16_t>(rowLevel * 29));
        record->AddWord(static_cast<uint16_t>(colLevel * 29));
        record->AddWord(rowLevel == 0 ? 0 : static_cast<uint16_t>(rowLevel + 1));
        record->AddWord(colLevel == 0 ? 0 : static_cast<uint16_t>(colLevel + 1));
        add(std::move(record));
    }
    {
        TXLSOutline& outline = Outline();
        uint16_t options = outline.SummaryRow() == 1 ? 0x0441 : 0x0401;
        if (outline.SummaryColumn() == 1) options += 0x0080;
        if (setup.FIsFitToPages) options += 0x0100;
        add(WordRecord(rt::WsBool, options));
    }
    for (const auto& [breaks, id] : {std::pair{&FHPageBreaks, rt::HorizontalPageBreaks},
                                     std::pair{&FVPageBreaks, rt::VerticalPageBreaks}}) {
        const auto& positions = breaks->Positions();
        if (positions.empty()) continue;
        const size_t count = std::min<size_t>(positions.size(), biff5 ? 1000 : 1026);
        auto record = NewRecord(id, static_cast<uint16_t>(2 + count * (biff5 ? 2 : 6)));
        record->AddWord(static_cast<uint16_t>(count));
        for (size_t k = 0; k < count; ++k) {
            record->AddWord(positions[k]);
            if (biff5) continue;
            record->AddWord(0);
            record->AddWord(id == rt::HorizontalPageBreaks ? kMaxCol : 0xFFFF);
        }
        add(std::move(record));
    }
    {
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
        add(std::move(record));
    }
    if (FProtect.FProtected) {
        add(WordRecord(rt::Protect, 1));
        add(WordRecord(rt::ScenProtect, 1));
        add(WordRecord(rt::ObjProtect, (FProtect.FOptions & 1) == 0 ? 1 : 0));
        add(WordRecord(rt::Password, FProtect.FEncodedPassword));
    }
    {
        auto record = NewRecord(rt::Dimensions, biff5 ? 10 : 14);
        const bool any = FDimChanged;
        const uint32_t firstRow = any ? static_cast<uint32_t>(FDimRowMin) : 0;
        const uint32_t lastRow = any ? static_cast<uint32_t>(FDimRowMax + 1) : 0;
        if (biff5) {
            record->AddWord(static_cast<uint16_t>(firstRow));
            record->AddWord(static_cast<uint16_t>(lastRow));
        } else {
            record->AddLong(firstRow);
            record->AddLong(lastRow);
        }
        record->AddWord(any ? static_cast<uint16_t>(FDimColMin) : 0);
        record->AddWord(any ? static_cast<uint16_t>(FDimColMax + 1) : 256);
        record->AddWord(0);
        add(std::move(record));
    }
    return result;
}

int32_t IXLSWorksheet::AddColInfoRecords()
{
    TXLSColumnInfoList& columns = *FColumnInfo;
    const TlxFormatList& formats = FWorkbook->_XFList();
    columns.SetMaxOutlineLevel(0);
    int32_t result = 1;
    int32_t col = 0;
    while (col <= kMaxCol && result == 1) {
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
        result = AddRecord(std::move(record), *FDataHeader);
        col = last + 1;
    }
    return result;
}

int32_t IXLSWorksheet::StorePreHeader()
{
    int32_t result = AddRecord(FWorkbook->BofRecord(rt::BofWorksheet), *FDataPreHeader);
    if (result != 1) return result;
    // The body starts after the BOF, the INDEX itself and the header.
    const int32_t format = FWorkbook->FileFormat();
    const uint32_t bodyOffset = FOffset + FDataPreHeader->TotalSize() +
                                FDBCellIndex->GetDataSize(format) + FDataHeader->TotalSize();
    return AddRecord(FDBCellIndex->GetData(format, bodyOffset), *FDataPreHeader);
}

int32_t IXLSWorksheet::StoreFooter()
{
    TXLSBlobList& list = *FDataFooter;
    const bool biff5 = IsBiff5(*FWorkbook);
    const TXLSPageSetup& setup = *FIPageSetup;
    int32_t result = 1;
    const auto add = [&](std::unique_ptr<TXLSBlob> record) {
        if (result == 1) result = AddRecord(std::move(record), list);
    };

    add(DoubleRecord(rt::BottomMargin, setup.BottomMargin()));
    add(DoubleRecord(rt::TopMargin, setup.TopMargin()));
    add(DoubleRecord(rt::RightMargin, setup.RightMargin()));
    add(DoubleRecord(rt::LeftMargin, setup.LeftMargin()));
    add(WordRecord(rt::VCenter, setup.CenterVertically() ? 1 : 0));
    add(WordRecord(rt::HCenter, setup.CenterHorizontally() ? 1 : 0));
    add(HeaderFooterRecord(
        rt::Footer, HeaderFooterText(setup.LeftFooter(), setup.CenterFooter(), setup.RightFooter()),
        biff5));
    add(HeaderFooterRecord(
        rt::Header, HeaderFooterText(setup.LeftHeader(), setup.CenterHeader(), setup.RightHeader()),
        biff5));
    {
        uint16_t options = 0x0004 | 0x0020 | 0x0080;
        if (FScreenGridLines) options |= 0x0002;
        if (FFrozen) options |= 0x0008;
        if (FDisplayZeros) options |= 0x0010;
        if (FDisplayRightToLeft) options |= 0x0040;
        if (FSelected) options |= 0x0200;
        if (FVisible == 0) options |= 0x0400;
        const auto firstShown = [](int32_t scroll, int32_t visible) {
            return scroll > visible ? scroll : (scroll == 0 ? 0 : visible);
        };
        auto record = NewRecord(rt::Window2, biff5 ? 10 : 18);
        record->AddWord(options);
        record->AddWord(static_cast<uint16_t>(firstShown(FScrollRow, FRowInfo->FirstVisibleRow())));
        record->AddWord(static_cast<uint16_t>(firstShown(FScrollColumn, FColumnInfo->FirstVisibleColumn())));
        if (!biff5) {
            record->AddWord(0x0040);
            record->AddWord(0);
            record->AddWord(0);
            record->AddWord(0);
        }
        record->AddLong(0);
        add(std::move(record));
    }
    if (FZoom != 100) {
        auto record = NewRecord(rt::Scl, 4);
        record->AddWord(static_cast<uint16_t>(FZoom));
        record->AddWord(100);
        add(std::move(record));
    }
    if (FPanes) add(PaneRecord());
    {
        const TXLSRange& selection = *FSelection;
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
        add(std::move(record));
    }
    const uint16_t standardWidth = FColumnInfo->DefaultColInfo().FWidth;
    if (standardWidth != 2340) add(WordRecord(rt::StandardWidth, standardWidth));
    if (!biff5 && FProtect.FProtected) {
        auto record = NewRecord(rt::FeatHeadr, 23);
        record->AddWord(rt::FeatHeadr);
        for (int k = 0; k < 10; ++k) record->AddByte(0);
        record->AddWord(2);
        record->AddByte(1);
        record->AddLong(0xFFFFFFFF);
        record->AddWord(FProtect.FOptions);
        record->AddWord(0);
        add(std::move(record));
    }
    add(NewRecord(rt::Eof, 0));
    return result;
}

std::unique_ptr<TXLSBlob> IXLSWorksheet::PaneRecord()
{
    const TXLSPanes& panes = *FPanes;
    int32_t x = 0, y = 0, topRow = 0, leftCol = 0;
    if (FFrozen) {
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


} // namespace vandrilo

namespace vandrilo {

int32_t IXLSWorksheet::StoreDrawing()
{
    // The drawing appends straight to its list, so the list's size counts
    // toward the sheet once, after both calls.
    int32_t result = 1;
    if (FWorkbook->FileFormat() == 2) {
        const bool encrypted = FWorkbook->isProtected() && FWorkbook->_Protect().FIsPassword;
        result = FDrawing->Store(*FDataComment, FWorkbook->Limit(), encrypted);
    }
    if (result == 1) result = FDrawing->StoreNotes(*FDataComment, FWorkbook->BiffVersion());
    FDataSize += FDataComment->TotalSize();
    return result;
}

} // namespace vandrilo
