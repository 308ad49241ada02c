#include <vandrilo/page_setup.h>

#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include "base/wide_string.h"
#include "biff/extern_sheet.h"
#include "model/a1_reference.h"

#include <algorithm>
#include <cmath>

namespace vandrilo {

namespace {

std::u16string_view TrimBlanks(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    return text;
}

// One side of a print-title reference: an optional "$" and a 1-based row
// number (rows) or column letters (columns). 0 when unreadable.
int32_t ReadTitlePart(std::u16string_view part, bool rows)
{
    part = TrimBlanks(part);
    if (!part.empty() && part.front() == u'$') part.remove_prefix(1);
    if (part.empty() || part.size() > (rows ? 5u : 2u)) return 0;
    int32_t value = 0;
    for (char16_t c : part) {
        if (rows) {
            if (c < u'0' || c > u'9') return 0;
            value = value * 10 + (c - u'0');
        } else {
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
            if (c < u'A' || c > u'Z') return 0;
            value = value * 26 + (c - u'A' + 1);
        }
    }
    const int32_t limit = rows ? kMaxRow + 1 : kMaxCol + 1;
    return value <= limit ? value : 0;
}

// Reads "from:to" into the ordered pair; false when unreadable.
bool ReadTitles(std::u16string_view text, bool rows, int32_t& from, int32_t& to)
{
    const size_t colon = text.find(u':');
    if (colon == std::u16string_view::npos) return false;
    const int32_t a = ReadTitlePart(text.substr(0, colon), rows);
    const int32_t b = ReadTitlePart(text.substr(colon + 1), rows);
    if (a < 1 || b < 1) return false;
    from = std::min(a, b);
    to = std::max(a, b);
    return true;
}

std::u16string TitleText(int32_t value, bool rows)
{
    return rows ? UIntToWide(static_cast<uint32_t>(value)) : ColumnLetters(value - 1);
}

// The longest HEADER or FOOTER text and the most pages to fit to that
// spreadsheet programs take.
constexpr size_t kMaxHeaderFooterLength = 255;
constexpr int64_t kMaxFitToPages = 32767;

} // namespace

void TXLSPageSetup::SetPaperSize(int32_t value)
{
    if (value >= 1 && value <= 256)
        FPaperSize = value == 256 ? 0 : static_cast<uint16_t>(value);
}

void TXLSPageSetup::SetMargin(double& margin, double value)
{
    if (std::isfinite(value) && value >= 0.0)
        margin = value;
}

void TXLSPageSetup::SetPart(TParts& parts, size_t part, std::u16string_view value)
{
    // Each part that is not empty is joined with its two-character code.
    size_t length = value.empty() ? 0 : 2 + value.size();
    for (size_t k = 0; k < parts.size(); ++k)
        if (k != part && !parts[k].empty())
            length += 2 + parts[k].size();
    if (length <= kMaxHeaderFooterLength)
        parts[part] = value;
}

void TXLSPageSetup::SetLeftHeader(std::string_view utf8Value)
{
    SetLeftHeader(Utf8ToWide(utf8Value));
}

void TXLSPageSetup::SetCenterHeader(std::string_view utf8Value)
{
    SetCenterHeader(Utf8ToWide(utf8Value));
}

void TXLSPageSetup::SetRightHeader(std::string_view utf8Value)
{
    SetRightHeader(Utf8ToWide(utf8Value));
}

void TXLSPageSetup::SetLeftFooter(std::string_view utf8Value)
{
    SetLeftFooter(Utf8ToWide(utf8Value));
}

void TXLSPageSetup::SetCenterFooter(std::string_view utf8Value)
{
    SetCenterFooter(Utf8ToWide(utf8Value));
}

void TXLSPageSetup::SetRightFooter(std::string_view utf8Value)
{
    SetRightFooter(Utf8ToWide(utf8Value));
}

TXLSPageSetup::TXLSPageSetup(IXLSWorksheet* workSheet)
{
    if (workSheet)
        FWorkSheet = std::static_pointer_cast<IXLSWorksheet>(workSheet->weak_from_this().lock());
}

void TXLSPageSetup::SetOrientation(int32_t value)
{
    if (value == 1) FOrientation = 1;
    if (value == 2) FOrientation = 0;
}

Variant TXLSPageSetup::Zoom() const
{
    return FIsFitToPages ? Variant::Boolean(false) : Variant::Integer(FZoom);
}

void TXLSPageSetup::SetZoom(const Variant& value)
{
    if (value.IsBoolean()) {
        FIsFitToPages = !value.AsBoolean();
        return;
    }
    const int64_t zoom = value.AsInteger();
    if (zoom >= 10 && zoom <= 400) {
        FZoom = static_cast<uint16_t>(zoom);
        FIsFitToPages = false;
    }
}

Variant TXLSPageSetup::FitToPagesWide() const
{
    return FFitToPagesWide == 0 ? Variant::Boolean(false) : Variant::Integer(FFitToPagesWide);
}

void TXLSPageSetup::SetFitToPagesWide(const Variant& value) { SetFitToPages(FFitToPagesWide, value); }

Variant TXLSPageSetup::FitToPagesTall() const
{
    return FFitToPagesTall == 0 ? Variant::Boolean(false) : Variant::Integer(FFitToPagesTall);
}

void TXLSPageSetup::SetFitToPagesTall(const Variant& value) { SetFitToPages(FFitToPagesTall, value); }

void TXLSPageSetup::SetFitToPages(uint16_t& count, const Variant& value)
{
    if (value.IsBoolean()) {
        if (value.AsBoolean()) {
            FIsFitToPages = true;
        } else {
            count = 0;
            FIsFitToPages = false;
        }
        return;
    }
    const int64_t pages = value.AsInteger();
    if (pages < 0 || pages > kMaxFitToPages)
        return;
    count = static_cast<uint16_t>(pages);
    FIsFitToPages = true;
}

void TXLSPageSetup::SetPrintArea(std::u16string_view area)
{
    if (area.empty()) {
        FPrintArea.clear();
        FPrintAreaRowMin = FPrintAreaRowMax = FPrintAreaColMin = FPrintAreaColMax = -1;
        return;
    }
    const size_t colon = area.find(u':');
    if (colon == std::u16string_view::npos) return;
    int32_t row1, col1, row2, col2;
    if (!ReadA1(area.substr(0, colon), row1, col1) || !ReadA1(area.substr(colon + 1), row2, col2))
        return;
    SetPrintArea(row1, col1, col2, row2);
}

void TXLSPageSetup::SetPrintArea(std::string_view utf8Area)
{
    SetPrintArea(Utf8ToWide(utf8Area));
}

void TXLSPageSetup::SetPrintArea(int32_t firstRow, int32_t firstCol, int32_t lastCol,
                                 int32_t lastRow)
{
    if (firstRow < 0 || firstCol < 0 || lastRow > kMaxRow || lastCol > kMaxCol ||
        firstRow > lastRow || firstCol > lastCol)
        return;
    FPrintAreaRowMin = firstRow;
    FPrintAreaRowMax = lastRow;
    FPrintAreaColMin = firstCol;
    FPrintAreaColMax = lastCol;
    FPrintArea = WriteA1(firstRow, firstCol) + u":" + WriteA1(lastRow, lastCol);
    if (FExternID < 1) EnsureExternID();
}

std::u16string TXLSPageSetup::PrintTitleRows()
{
    if (FExternID <= 0) EnsureExternID();
    if (FPrintTitleRowFrom < 1 || FPrintTitleRowTo < 1) return {};
    return u"$" + TitleText(FPrintTitleRowFrom, true) + u":$" + TitleText(FPrintTitleRowTo, true);
}

void TXLSPageSetup::SetPrintTitleRows(std::u16string_view titles)
{
    if (!ReadTitles(titles, true, FPrintTitleRowFrom, FPrintTitleRowTo)) return;
    if (FExternID <= 0) EnsureExternID();
}

void TXLSPageSetup::SetPrintTitleRows(std::string_view utf8Titles)
{
    SetPrintTitleRows(Utf8ToWide(utf8Titles));
}

std::u16string TXLSPageSetup::PrintTitleColumns()
{
    if (FExternID <= 0) EnsureExternID();
    if (FPrintTitleColumnFrom < 1 || FPrintTitleColumnTo < 1) return {};
    return u"$" + TitleText(FPrintTitleColumnFrom, false) + u":$" +
           TitleText(FPrintTitleColumnTo, false);
}

void TXLSPageSetup::SetPrintTitleColumns(std::u16string_view titles)
{
    if (!ReadTitles(titles, false, FPrintTitleColumnFrom, FPrintTitleColumnTo)) return;
    if (FExternID <= 0) EnsureExternID();
}

void TXLSPageSetup::SetPrintTitleColumns(std::string_view utf8Titles)
{
    SetPrintTitleColumns(Utf8ToWide(utf8Titles));
}

void TXLSPageSetup::EnsureExternID()
{
    const std::shared_ptr<IXLSWorksheet> sheet = FWorkSheet.lock();
    if (!sheet)
        return;
    const int32_t position = sheet->Index();
    FExternID = sheet->Workbook()->_Extern().GetExternID(position, position);
}

} // namespace vandrilo
