// A worksheet substream's settings records: rows, columns, default sizes,
// page setup, window, panes, selection, protection and hyperlinks.
#include "reader/sheet_reader.h"

#include "biff/autofilter_records.h"
#include "biff/record_ids.h"
#include "biff/record_options.h"
#include "formats/format_list.h"
#include "model/cell_heap.h"
#include "model/column_info.h"
#include "model/row_info.h"
#include "reader/chart_reader.h"
#include "reader/hyperlink_reader.h"
#include <vandrilo/page_setup.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/xls_error.h>

#include <array>

namespace vandrilo {

namespace {

constexpr int32_t kMaxCol = 255;
// ROW: a height word with this bit set means the default height.
constexpr uint16_t kDefaultHeightFlag = 0x8000;
// DEFCOLWIDTH counts characters without the margin STANDARDWIDTH adds:
// 8 characters are the 2340 units of 8.43 characters.
constexpr uint16_t kDefColWidthMargin = 292;
// SETUP option bits.
constexpr uint16_t kSetupPortrait = 0x0002;
constexpr uint16_t kSetupNoPrinterData = 0x0004;
constexpr uint16_t kSetupNoOrientation = 0x0040;
// OBJPROTECT clear lets objects be edited: bit 0 of the protection options.
constexpr uint16_t kEditObjects = 0x0001;
// FEATHEADR of sheet protection, with its options inline.
constexpr uint16_t kFeatureProtection = 2;
constexpr uint32_t kInlineHeaderData = 0xFFFFFFFF;
// The split of a window that is not frozen: twips and units of the writer.
constexpr double kSplitTop = 255, kSplitTwipsPerPoint = 20;
constexpr double kSplitLeft = 390, kSplitUnitsPerCharacter = 113.879;

// HEADER and FOOTER texts: &L, &C and &R open the left, centre and right
// parts; "&&" is a literal ampersand and other codes stay in their part.
// Text before any part code is the centre part.
std::array<std::u16string, 3> SplitHeaderFooter(std::u16string_view text)
{
    std::array<std::u16string, 3> parts;
    size_t part = 1;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == u'&' && k + 1 < text.size()) {
            const char16_t code = text[k + 1];
            const size_t next = code == u'L' ? 0 : code == u'C' ? 1 : code == u'R' ? 2 : 3;
            if (next < 3) {
                part = next;
                ++k;
                continue;
            }
            parts[part] += text.substr(k, 2);
            ++k;
            continue;
        }
        parts[part] += text[k];
    }
    return parts;
}

} // namespace

bool TSheetReader::DispatchSettings(const TBiffRecord& record)
{
    TByteReader reader(record.Body);
    TXLSPageSetup& setup = *FSheet.PageSetup();
    TXLSProtect& protect = FSheet._Protect();
    switch (record.Id) {
    case rt::Row:
        Row(reader);
        return true;
    case rt::HLink:
        Hyperlink(record);
        return true;
    case rt::AutoFilterInfo:
    case rt::FilterMode:
    case rt::AutoFilter:
        AutoFilterRecord(record);
        return true;
    case rt::HLinkTooltip:
        HyperlinkTooltip(record);
        return true;
    case rt::ColInfo:
        ColInfo(reader);
        return true;
    case rt::DefaultRowHeight:
        DefaultRowHeight(reader);
        return true;
    case rt::DefColWidth: {
        const uint16_t width = reader.Word();
        if (reader.Ok() && !FStandardWidthSeen && width <= 255)
            FSheet._ColumnInfo().DefaultColInfo().FWidth =
                static_cast<uint16_t>(width * 256 + kDefColWidthMargin);
        return true;
    }
    case rt::StandardWidth: {
        const uint16_t width = reader.Word();
        if (reader.Ok()) {
            FSheet._ColumnInfo().DefaultColInfo().FWidth = width;
            FStandardWidthSeen = true;
        }
        return true;
    }
    case rt::Setup:
        Setup(reader);
        return true;
    case rt::LeftMargin:
        setup.SetLeftMargin(reader.Double());
        return true;
    case rt::RightMargin:
        setup.SetRightMargin(reader.Double());
        return true;
    case rt::TopMargin:
        setup.SetTopMargin(reader.Double());
        return true;
    case rt::BottomMargin:
        setup.SetBottomMargin(reader.Double());
        return true;
    case rt::Header:
        HeaderFooter(reader, true);
        return true;
    case rt::Footer:
        HeaderFooter(reader, false);
        return true;
    case rt::HCenter:
        setup.SetCenterHorizontally(reader.Word() != 0);
        return true;
    case rt::VCenter:
        setup.SetCenterVertically(reader.Word() != 0);
        return true;
    case rt::PrintHeaders:
        setup.SetPrintHeadings(reader.Word() != 0);
        return true;
    case rt::PrintGridlines:
        setup.SetPrintGridlines(reader.Word() != 0);
        return true;
    case rt::HorizontalPageBreaks:
        PageBreaks(reader, true);
        return true;
    case rt::VerticalPageBreaks:
        PageBreaks(reader, false);
        return true;
    case rt::WsBool:
        WsBool(reader.Word());
        return true;
    case rt::Window2:
        Window2(reader);
        return true;
    case rt::Pane:
        Pane(reader);
        return true;
    case rt::Scl:
        Scl(reader);
        return true;
    case rt::Selection:
        Selection(reader);
        return true;
    case rt::Protect:
        protect.FProtected = reader.Word() != 0;
        return true;
    case rt::CodeName:
        FSheet.SetCodeName(FContext.Text.Read(reader, false));
        return true;
    case rt::Password: {
        protect.FEncodedPassword = reader.Word();
        protect.FIsPassword = protect.FEncodedPassword != 0;
        return true;
    }
    case rt::ObjProtect: {
        const bool objects = reader.Word() != 0;
        protect.FOptions = static_cast<uint16_t>((protect.FOptions & ~kEditObjects) |
                                                 (objects ? 0 : kEditObjects));
        return true;
    }
    case rt::FeatHeadr:
        FeatHeader(reader);
        return true;
    default:
        return false;
    }
}

// ROW: the row, its cell span, height, options and format. The span is
// widened by the cells themselves too.
void TSheetReader::Row(TByteReader reader)
{
    const uint16_t row = reader.Word(), first = reader.Word(), last = reader.Word();
    const uint16_t height = reader.Word();
    reader.Skip(4);
    const uint16_t options = reader.Word(), xf = reader.Word() & 0x0FFF;
    if (!reader.Ok())
        return;
    TXLSRowInfoList& rows = FSheet._RowInfo();
    TXLSRowInfo* info = rows.GetOrCreateRowInfo(row);
    if (!info)
        return;
    using namespace opt::row;
    info->FHeightSet = (height & kDefaultHeightFlag) == 0;
    if (info->FHeightSet)
        info->FHeight = height;
    info->FHidden = (options & DyZero) != 0;
    info->FUnsynced = (options & Unsynced) != 0;
    info->FOutlineLevel = static_cast<uint8_t>(options & OutLevelMask);
    if (last > first && first <= kMaxCol) {
        info->WidenColumns(first);
        info->WidenColumns(std::min<int32_t>(last - 1, kMaxCol));
    }
    if (options & GhostDirty)
        rows.SetXF(row, FContext.Formats.CellXF(xf));
}

// COLINFO: a run of columns with one width, format and options. The last
// column may be given as 256.
void TSheetReader::ColInfo(TByteReader reader)
{
    const uint16_t first = reader.Word(), last = reader.Word(), width = reader.Word();
    const uint16_t xf = reader.Word(), options = reader.Word();
    if (!reader.Ok() || first > kMaxCol || last < first) {
        ++FContext.Report.Repairs;
        return;
    }
    TXLSColumnInfoList& columns = FSheet._ColumnInfo();
    const int32_t modelXF = FContext.Formats.CellXF(xf);
    for (int32_t col = first; col <= std::min<int32_t>(last, kMaxCol); ++col) {
        columns.SetXF(col, modelXF);
        TXLSColumnInfo* info = columns.GetColInfo(col);
        info->FWidth = width;
        info->FHidden = (options & 0x0001) != 0;
        info->FOutlineLevel = static_cast<uint8_t>((options >> 8) & 0x7);
    }
}

void TSheetReader::DefaultRowHeight(TByteReader reader)
{
    reader.Skip(2);
    const uint16_t height = reader.Word();
    if (!reader.Ok())
        return;
    TXLSRowInfo& defaults = FSheet._RowInfo().DefaultRowInfo();
    defaults.FHeight = height;
    defaults.FHeightSet = height != 255;
}

// SETUP: paper, scale and orientation count only when the printer data
// flag says they were set.
void TSheetReader::Setup(TByteReader reader)
{
    TXLSPageSetup& setup = *FSheet.PageSetup();
    const uint16_t paper = reader.Word(), scale = reader.Word();
    reader.Skip(2);
    const uint16_t wide = reader.Word(), tall = reader.Word(), options = reader.Word();
    reader.Skip(4);
    const double header = reader.Double(), footer = reader.Double();
    if (!reader.Ok())
        return;
    if (!(options & kSetupNoPrinterData)) {
        setup.FPaperSize = paper <= 256 ? paper : 0;
        if (scale >= 10 && scale <= 400)
            setup.FZoom = scale;
        if (!(options & kSetupNoOrientation))
            setup.FOrientation = (options & kSetupPortrait) ? 1 : 0;
    }
    if (wide <= 32767)
        setup.FFitToPagesWide = wide;
    if (tall <= 32767)
        setup.FFitToPagesTall = tall;
    setup.SetHeaderMargin(header);
    setup.SetFooterMargin(footer);
}

void TSheetReader::HeaderFooter(TByteReader reader, bool header)
{
    if (reader.Size() == 0)
        return; // no text at all
    // BIFF8 counts in a word, BIFF5 in a byte.
    const std::u16string text = FContext.Text.Read(reader, !FBiff8);
    if (!reader.Ok())
        return;
    const auto parts = SplitHeaderFooter(text);
    TXLSPageSetup& setup = *FSheet.PageSetup();
    if (header) {
        setup.SetLeftHeader(parts[0]);
        setup.SetCenterHeader(parts[1]);
        setup.SetRightHeader(parts[2]);
    } else {
        setup.SetLeftFooter(parts[0]);
        setup.SetCenterFooter(parts[1]);
        setup.SetRightFooter(parts[2]);
    }
}

// BIFF8 gives each break the cells it spans, BIFF5 only its position.
void TSheetReader::PageBreaks(TByteReader reader, bool rows)
{
    const uint16_t count = reader.Word();
    TXLSPageBreaks& breaks = rows ? FSheet.HPageBreaks() : FSheet.VPageBreaks();
    for (uint16_t k = 0; k < count; ++k) {
        const uint16_t position = reader.Word();
        if (FBiff8)
            reader.Skip(4);
        if (!reader.Ok())
            break;
        if (breaks.Add(position) == 0)
            ++FContext.Report.Repairs;
    }
}

void TSheetReader::WsBool(uint16_t options)
{
    using namespace opt::wsbool;
    TXLSOutline& outline = FSheet.Outline();
    outline.SetSummaryRow((options & RowSumsBelow) ? 1 : 0);
    outline.SetSummaryColumn((options & ColSumsRight) ? 1 : 0);
    FSheet.PageSetup()->FIsFitToPages = (options & FitToPage) != 0;
}

void TSheetReader::Window2(TByteReader reader)
{
    const uint16_t options = reader.Word(), top = reader.Word(), left = reader.Word();
    if (!reader.Ok())
        return;
    using namespace opt::window2;
    FSheet.SetDisplayGridLines((options & DspGrid) != 0);
    FSheet.SetDisplayZeros((options & DspZeros) != 0);
    FSheet.SetDisplayRightToLeft((options & RightToLeft) != 0);
    FFrozen = (options & Frozen) != 0;
    if (options & Selected)
        FSheet.Select(false);
    FSheet.SetScrollRow(top + 1);
    FSheet.SetScrollColumn(left + 1);
}

// PANE: frozen rows and columns, or a split in twips and the writer's
// units; then the first row and column of the far panes.
void TSheetReader::Pane(TByteReader reader)
{
    const uint16_t x = reader.Word(), y = reader.Word(), top = reader.Word(), left = reader.Word();
    FActivePane = reader.Byte();
    if (!reader.Ok())
        return;
    int32_t result = xlsOK;
    if (FFrozen) {
        result = FSheet.FreezePanes(y, x, left, top);
    } else {
        const double points = y > 0 ? (y - kSplitTop) / kSplitTwipsPerPoint : 0;
        const double characters = x > 0 ? (x - kSplitLeft) / kSplitUnitsPerCharacter : 0;
        result = FSheet.ThawPanes(top, left, std::max(characters, 0.0), std::max(points, 0.0));
    }
    if (result != xlsOK)
        ++FContext.Report.Repairs;
}

void TSheetReader::Scl(TByteReader reader)
{
    const uint16_t numerator = reader.Word(), denominator = reader.Word();
    if (!reader.Ok() || denominator == 0)
        return;
    FSheet.SetZoom(Variant::Integer(numerator * 100 / denominator));
}

// SELECTION, one per pane: the one of the active pane (set by PANE before
// it) is the sheet's selection, its active reference the range.
void TSheetReader::Selection(TByteReader reader)
{
    const uint8_t pane = reader.Byte();
    const uint16_t row = reader.Word(), col = reader.Word(), active = reader.Word();
    const uint16_t count = reader.Word();
    if (!reader.Ok() || pane != FActivePane)
        return;
    FSelRow1 = FSelRow2 = row;
    FSelCol1 = FSelCol2 = col;
    FSelectionSeen = true;
    if (active >= count)
        return;
    reader.Skip(6u * active);
    const uint16_t row1 = reader.Word(), row2 = reader.Word();
    const uint8_t col1 = reader.Byte(), col2 = reader.Byte();
    if (!reader.Ok())
        return;
    FSelRow1 = row1;
    FSelRow2 = row2;
    FSelCol1 = col1;
    FSelCol2 = col2;
}

void TSheetReader::FeatHeader(TByteReader reader)
{
    reader.Skip(12); // the future-record header
    const uint16_t feature = reader.Word();
    reader.Skip(1);
    const uint32_t size = reader.Long();
    const uint32_t options = reader.Long();
    if (!reader.Ok() || feature != kFeatureProtection || size != kInlineHeaderData) {
        Skip(rt::FeatHeadr);
        return;
    }
    FSheet._Protect().FOptions = static_cast<uint16_t>(options);
}

// A hyperlink of BIFF8; one whose target the model cannot hold is
// reported as skipped and its cells keep their text.
void TSheetReader::Hyperlink(const TBiffRecord& record)
{
    std::optional<TXLSHyperlink> link = FBiff8 ? ReadHyperlink(record.Body) : std::nullopt;
    if (!link) {
        Skip(record.Id);
        return;
    }
    FSheet._Hyperlinks().push_back(std::move(*link));
}

// The tip follows its link's HLINK record and names the same cells.
void TSheetReader::HyperlinkTooltip(const TBiffRecord& record)
{
    constexpr size_t kMaxScreenTip = 255;
    const std::optional<TXLSHyperlink> tip = ReadHyperlinkTooltip(record.Body);
    auto& links = FSheet._Hyperlinks();
    if (!tip || links.empty() || tip->ScreenTip.size() > kMaxScreenTip) {
        Skip(record.Id);
        return;
    }
    TXLSHyperlink& last = links.back();
    if (last.FirstRow != tip->FirstRow || last.FirstCol != tip->FirstCol ||
        last.LastRow != tip->LastRow || last.LastCol != tip->LastCol) {
        Skip(record.Id);
        return;
    }
    last.ScreenTip = tip->ScreenTip;
}

// The selection is made last, once the merged areas it may widen over are
// known.
void TSheetReader::Finish()
{
    FFormulas.Finish();
    FDrawing.Finish(
        FSheet._Drawing(), FContext.BlipIndexes,
        [this](const TReadShape& shape, TChartModel chart) {
            PlaceReadChart(FSheet, shape, std::move(chart));
        },
        FContext.Report);
    if (!FSelectionSeen)
        return;
    FSheet.RCRange(FSelRow1 + 1, FSelCol1 + 1, FSelRow2 + 1, FSelCol2 + 1)->Select();
}

// The autofilter's records: AUTOFILTERINFO marks the filter as on, its
// area still unknown (Row1 -1) until the filter database name is read;
// each AUTOFILTER gives a column's criteria. FILTERMODE follows from them.
void TSheetReader::AutoFilterRecord(const TBiffRecord& record)
{
    TSheetAutoFilter& filter = FSheet._AutoFilter();
    if (record.Id == rt::AutoFilterInfo) {
        filter.On = true;
        filter.Row1 = -1;
        return;
    }
    if (record.Id != rt::AutoFilter)
        return;
    TFilterColumn column;
    if (ParseAutoFilterRecord(record.Body, !FBiff8, FSheet.Workbook()->CodePage(), column) &&
        !filter.Find(column.Entry))
        filter.Columns.push_back(std::move(column));
    else
        ++FContext.Report.Repairs;
}

} // namespace vandrilo
