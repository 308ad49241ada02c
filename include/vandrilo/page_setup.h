#pragma once

#include <vandrilo/variant.h>
#include <vandrilo/xls_object.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vandrilo {

class IXLSWorksheet;

// Page setup of one worksheet: paper, margins, header and footer texts,
// print area and print titles. Margins are in inches.
class TXLSPageSetup : public TXLSObject {
public:
    explicit TXLSPageSetup(IXLSWorksheet* workSheet) : FWorkSheet(workSheet) {}

    // 1 portrait, 2 landscape.
    int32_t Orientation() const { return FOrientation ? 1 : 2; }
    void SetOrientation(int32_t value);
    int32_t PaperSize() const { return FPaperSize == 0 ? 256 : FPaperSize; }
    void SetPaperSize(int32_t value) { FPaperSize = value == 256 ? 0 : static_cast<uint16_t>(value); }
    // The print scale in percent, or the Boolean False while fitting to pages.
    Variant Zoom() const;
    void SetZoom(const Variant& value);
    Variant FitToPagesWide() const;
    void SetFitToPagesWide(const Variant& value);
    Variant FitToPagesTall() const;
    void SetFitToPagesTall(const Variant& value);

    double BottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(double value) { FBottomMargin = value; }
    double TopMargin() const { return FTopMargin; }
    void SetTopMargin(double value) { FTopMargin = value; }
    double LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(double value) { FLeftMargin = value; }
    double RightMargin() const { return FRightMargin; }
    void SetRightMargin(double value) { FRightMargin = value; }
    double HeaderMargin() const { return FHeaderMargin; }
    void SetHeaderMargin(double value) { FHeaderMargin = value; }
    double FooterMargin() const { return FFooterMargin; }
    void SetFooterMargin(double value) { FFooterMargin = value; }

    const std::u16string& LeftHeader() const { return FLeftHeader; }
    void SetLeftHeader(std::u16string value) { FLeftHeader = std::move(value); }
    const std::u16string& CenterHeader() const { return FCenterHeader; }
    void SetCenterHeader(std::u16string value) { FCenterHeader = std::move(value); }
    const std::u16string& RightHeader() const { return FRightHeader; }
    void SetRightHeader(std::u16string value) { FRightHeader = std::move(value); }
    const std::u16string& LeftFooter() const { return FLeftFooter; }
    void SetLeftFooter(std::u16string value) { FLeftFooter = std::move(value); }
    const std::u16string& CenterFooter() const { return FCenterFooter; }
    void SetCenterFooter(std::u16string value) { FCenterFooter = std::move(value); }
    const std::u16string& RightFooter() const { return FRightFooter; }
    void SetRightFooter(std::u16string value) { FRightFooter = std::move(value); }

    bool PrintGridlines() const { return FPrintGridlines; }
    void SetPrintGridlines(bool value) { FPrintGridlines = value; }
    bool PrintHeadings() const { return FPrintHeadings; }
    void SetPrintHeadings(bool value) { FPrintHeadings = value; }
    bool CenterHorizontally() const { return FCenterHorizontally; }
    void SetCenterHorizontally(bool value) { FCenterHorizontally = value; }
    bool CenterVertically() const { return FCenterVertically; }
    void SetCenterVertically(bool value) { FCenterVertically = value; }

    // The print area as "A1:C3"; empty when none is set. Setting an empty
    // text clears it; an unreadable or reversed one changes nothing.
    const std::u16string& PrintArea() const { return FPrintArea; }
    void SetPrintArea(std::u16string_view area);
    // The same from 0-based bounds.
    void SetPrintArea(int32_t firstRow, int32_t firstCol, int32_t lastCol, int32_t lastRow);

    // Rows or columns repeated on every page, as "$1:$2" or "$A:$B".
    std::u16string PrintTitleRows();
    void SetPrintTitleRows(std::u16string_view titles);
    std::u16string PrintTitleColumns();
    void SetPrintTitleColumns(std::u16string_view titles);

    // Read by the record writers.
    int32_t FPrintAreaRowMin = -1;
    int32_t FPrintAreaRowMax = -1;
    int32_t FPrintAreaColMin = -1;
    int32_t FPrintAreaColMax = -1;
    uint8_t FOrientation = 1;
    uint16_t FPaperSize = 0;
    int32_t FPrintTitleColumnFrom = 0;
    int32_t FPrintTitleColumnTo = 0;
    int32_t FPrintTitleRowFrom = 0;
    int32_t FPrintTitleRowTo = 0;
    uint16_t FFitToPagesWide = 0;
    uint16_t FZoom = 100;
    uint16_t FFitToPagesTall = 0;
    bool FIsFitToPages = false;
    int32_t FExternID = -1;

private:
    // Makes sure the sheet has an external-sheet entry for its print names.
    void EnsureExternID();
    void SetFitToPages(uint16_t& count, const Variant& value);

    bool FPrintGridlines = true;
    bool FCenterHorizontally = false;
    bool FCenterVertically = false;
    bool FPrintHeadings = false;
    double FHeaderMargin = 0.5;
    double FFooterMargin = 0.5;
    double FBottomMargin = 1.0;
    double FRightMargin = 0.75;
    double FLeftMargin = 0.75;
    double FTopMargin = 1.0;
    std::u16string FPrintArea;
    std::u16string FCenterHeader, FRightHeader, FLeftHeader;
    std::u16string FRightFooter, FCenterFooter, FLeftFooter;
    IXLSWorksheet* FWorkSheet;
};

using IXLSPageSetup = TXLSPageSetup;

} // namespace vandrilo
