#pragma once

#include <vandrilo/variant.h>
#include <vandrilo/xls_object.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vandrilo {

class IXLSWorksheet;

/// Page setup of one worksheet: paper, margins, header and footer texts,
/// print area and print titles. Margins are in inches. Setters ignore values
/// the file cannot hold and keep the old value: a paper size outside 1..256,
/// a scale outside 10..400 percent, a page count outside 0..32767, a margin
/// that is negative or not finite, and a header or footer part that would
/// make its header or footer longer than 255 characters.
class TXLSPageSetup : public TXLSObject {
public:
    /// The page setup does not keep its sheet alive; without the sheet the
    /// print area and titles get no external-sheet entry.
    explicit TXLSPageSetup(IXLSWorksheet* workSheet);
    /// Ties the page setup to its sheet once a shared_ptr owns the sheet.
    void _BindSheet(std::weak_ptr<IXLSWorksheet> workSheet) { FWorkSheet = std::move(workSheet); }

    /// 1 portrait, 2 landscape.
    int32_t Orientation() const { return FOrientation ? 1 : 2; }
    void SetOrientation(int32_t value);
    /// The printer's paper code; 256 is a size of the printer's own.
    int32_t PaperSize() const { return FPaperSize == 0 ? 256 : FPaperSize; }
    void SetPaperSize(int32_t value);
    /// The print scale in percent, or the Boolean False while fitting to pages.
    Variant Zoom() const;
    void SetZoom(const Variant& value);
    Variant FitToPagesWide() const;
    void SetFitToPagesWide(const Variant& value);
    Variant FitToPagesTall() const;
    void SetFitToPagesTall(const Variant& value);

    double BottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(double value) { SetMargin(FBottomMargin, value); }
    double TopMargin() const { return FTopMargin; }
    void SetTopMargin(double value) { SetMargin(FTopMargin, value); }
    double LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(double value) { SetMargin(FLeftMargin, value); }
    double RightMargin() const { return FRightMargin; }
    void SetRightMargin(double value) { SetMargin(FRightMargin, value); }
    double HeaderMargin() const { return FHeaderMargin; }
    void SetHeaderMargin(double value) { SetMargin(FHeaderMargin, value); }
    double FooterMargin() const { return FFooterMargin; }
    void SetFooterMargin(double value) { SetMargin(FFooterMargin, value); }

    /// The parts of the header and footer. The file keeps each as one text,
    /// "&L" left "&C" center "&R" right (a code only before a part that is
    /// not empty), of at most 255 characters.
    const std::u16string& LeftHeader() const { return FHeader[kLeft]; }
    void SetLeftHeader(std::u16string_view value) { SetPart(FHeader, kLeft, value); }
    void SetLeftHeader(std::string_view utf8Value);
    const std::u16string& CenterHeader() const { return FHeader[kCenter]; }
    void SetCenterHeader(std::u16string_view value) { SetPart(FHeader, kCenter, value); }
    void SetCenterHeader(std::string_view utf8Value);
    const std::u16string& RightHeader() const { return FHeader[kRight]; }
    void SetRightHeader(std::u16string_view value) { SetPart(FHeader, kRight, value); }
    void SetRightHeader(std::string_view utf8Value);
    const std::u16string& LeftFooter() const { return FFooter[kLeft]; }
    void SetLeftFooter(std::u16string_view value) { SetPart(FFooter, kLeft, value); }
    void SetLeftFooter(std::string_view utf8Value);
    const std::u16string& CenterFooter() const { return FFooter[kCenter]; }
    void SetCenterFooter(std::u16string_view value) { SetPart(FFooter, kCenter, value); }
    void SetCenterFooter(std::string_view utf8Value);
    const std::u16string& RightFooter() const { return FFooter[kRight]; }
    void SetRightFooter(std::u16string_view value) { SetPart(FFooter, kRight, value); }
    void SetRightFooter(std::string_view utf8Value);

    bool PrintGridlines() const { return FPrintGridlines; }
    void SetPrintGridlines(bool value) { FPrintGridlines = value; }
    bool PrintHeadings() const { return FPrintHeadings; }
    void SetPrintHeadings(bool value) { FPrintHeadings = value; }
    bool CenterHorizontally() const { return FCenterHorizontally; }
    void SetCenterHorizontally(bool value) { FCenterHorizontally = value; }
    bool CenterVertically() const { return FCenterVertically; }
    void SetCenterVertically(bool value) { FCenterVertically = value; }

    /// The print area as "A1:C3"; empty when none is set. Setting an empty
    /// text clears it; an unreadable or reversed one changes nothing.
    const std::u16string& PrintArea() const { return FPrintArea; }
    void SetPrintArea(std::u16string_view area);
    void SetPrintArea(std::string_view utf8Area);
    /// The same from 0-based bounds.
    void SetPrintArea(int32_t firstRow, int32_t firstCol, int32_t lastCol, int32_t lastRow);

    /// Rows or columns repeated on every page, as "$1:$2" or "$A:$B".
    std::u16string PrintTitleRows();
    void SetPrintTitleRows(std::u16string_view titles);
    void SetPrintTitleRows(std::string_view utf8Titles);
    std::u16string PrintTitleColumns();
    void SetPrintTitleColumns(std::u16string_view titles);
    void SetPrintTitleColumns(std::string_view utf8Titles);

    /// Read by the record writers.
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
    using TParts = std::array<std::u16string, 3>;
    static constexpr size_t kLeft = 0, kCenter = 1, kRight = 2;

    static void SetMargin(double& margin, double value);
    /// Replaces one part unless the joined text would grow past 255.
    static void SetPart(TParts& parts, size_t part, std::u16string_view value);
    /// Makes sure the sheet has an external-sheet entry for its print names.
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
    TParts FHeader, FFooter;
    std::weak_ptr<IXLSWorksheet> FWorkSheet;
};

using IXLSPageSetup = TXLSPageSetup;

} // namespace vandrilo
