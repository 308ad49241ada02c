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
    /// Made by its worksheet; not for direct use. The page setup does not
    /// keep its sheet alive; without the sheet the print area and titles get
    /// no external-sheet entry.
    explicit TXLSPageSetup(IXLSWorksheet* workSheet);
    /// Ties the page setup to its sheet once a shared_ptr owns the sheet.
    void _BindSheet(std::weak_ptr<IXLSWorksheet> workSheet) { FWorkSheet = std::move(workSheet); }

    /// 1 portrait, 2 landscape.
    int32_t Orientation() const { return FOrientation ? 1 : 2; }
    /// Sets the orientation: 1 portrait, 2 landscape; other values are ignored.
    void SetOrientation(int32_t value);
    /// The printer's paper code; 256 is a size of the printer's own.
    int32_t PaperSize() const { return FPaperSize == 0 ? 256 : FPaperSize; }
    /// Sets the paper code, 1 to 256; other values are ignored.
    void SetPaperSize(int32_t value);
    /// The print scale in percent, or the Boolean False while fitting to pages.
    Variant Zoom() const;
    /// A number 10 to 400 sets the scale in percent and stops fitting to
    /// pages; the Boolean False fits to pages, True stops fitting; other
    /// numbers are ignored.
    void SetZoom(const Variant& value);
    /// The number of pages the print is fitted to across, or the Boolean False when 0.
    Variant FitToPagesWide() const;
    /// A count 0 to 32767 sets the pages across and turns fitting to pages
    /// on; the Boolean True turns fitting on, False sets the count to 0 and
    /// turns fitting off; other numbers are ignored.
    void SetFitToPagesWide(const Variant& value);
    /// The number of pages the print is fitted to down, or the Boolean False when 0.
    Variant FitToPagesTall() const;
    /// Sets the pages down, as SetFitToPagesWide sets the pages across.
    void SetFitToPagesTall(const Variant& value);

    /// The bottom margin in inches (default 1).
    double BottomMargin() const { return FBottomMargin; }
    /// Sets the bottom margin in inches; a negative or not finite value is ignored.
    void SetBottomMargin(double value) { SetMargin(FBottomMargin, value); }
    /// The top margin in inches (default 1).
    double TopMargin() const { return FTopMargin; }
    /// Sets the top margin in inches; a negative or not finite value is ignored.
    void SetTopMargin(double value) { SetMargin(FTopMargin, value); }
    /// The left margin in inches (default 0.75).
    double LeftMargin() const { return FLeftMargin; }
    /// Sets the left margin in inches; a negative or not finite value is ignored.
    void SetLeftMargin(double value) { SetMargin(FLeftMargin, value); }
    /// The right margin in inches (default 0.75).
    double RightMargin() const { return FRightMargin; }
    /// Sets the right margin in inches; a negative or not finite value is ignored.
    void SetRightMargin(double value) { SetMargin(FRightMargin, value); }
    /// The distance of the header from the top edge in inches (default 0.5).
    double HeaderMargin() const { return FHeaderMargin; }
    /// Sets the header distance in inches; a negative or not finite value is ignored.
    void SetHeaderMargin(double value) { SetMargin(FHeaderMargin, value); }
    /// The distance of the footer from the bottom edge in inches (default 0.5).
    double FooterMargin() const { return FFooterMargin; }
    /// Sets the footer distance in inches; a negative or not finite value is ignored.
    void SetFooterMargin(double value) { SetMargin(FFooterMargin, value); }

    /// The parts of the header and footer. The file keeps each as one text,
    /// "&L" left "&C" center "&R" right (a code only before a part that is
    /// not empty), of at most 255 characters.
    const std::u16string& LeftHeader() const { return FHeader[kLeft]; }
    /// Sets the left part of the header; ignored when the header would pass 255 characters.
    void SetLeftHeader(std::u16string_view value) { SetPart(FHeader, kLeft, value); }
    /// The same from UTF-8 text.
    void SetLeftHeader(std::string_view utf8Value);
    /// The center part of the header; empty when none.
    const std::u16string& CenterHeader() const { return FHeader[kCenter]; }
    /// Sets the center part of the header; ignored when the header would pass 255 characters.
    void SetCenterHeader(std::u16string_view value) { SetPart(FHeader, kCenter, value); }
    /// The same from UTF-8 text.
    void SetCenterHeader(std::string_view utf8Value);
    /// The right part of the header; empty when none.
    const std::u16string& RightHeader() const { return FHeader[kRight]; }
    /// Sets the right part of the header; ignored when the header would pass 255 characters.
    void SetRightHeader(std::u16string_view value) { SetPart(FHeader, kRight, value); }
    /// The same from UTF-8 text.
    void SetRightHeader(std::string_view utf8Value);
    /// The left part of the footer; empty when none.
    const std::u16string& LeftFooter() const { return FFooter[kLeft]; }
    /// Sets the left part of the footer; ignored when the footer would pass 255 characters.
    void SetLeftFooter(std::u16string_view value) { SetPart(FFooter, kLeft, value); }
    /// The same from UTF-8 text.
    void SetLeftFooter(std::string_view utf8Value);
    /// The center part of the footer; empty when none.
    const std::u16string& CenterFooter() const { return FFooter[kCenter]; }
    /// Sets the center part of the footer; ignored when the footer would pass 255 characters.
    void SetCenterFooter(std::u16string_view value) { SetPart(FFooter, kCenter, value); }
    /// The same from UTF-8 text.
    void SetCenterFooter(std::string_view utf8Value);
    /// The right part of the footer; empty when none.
    const std::u16string& RightFooter() const { return FFooter[kRight]; }
    /// Sets the right part of the footer; ignored when the footer would pass 255 characters.
    void SetRightFooter(std::u16string_view value) { SetPart(FFooter, kRight, value); }
    /// The same from UTF-8 text.
    void SetRightFooter(std::string_view utf8Value);

    /// Whether the cell gridlines are printed (default true).
    bool PrintGridlines() const { return FPrintGridlines; }
    /// Sets whether the cell gridlines are printed.
    void SetPrintGridlines(bool value) { FPrintGridlines = value; }
    /// Whether the row numbers and column letters are printed (default false).
    bool PrintHeadings() const { return FPrintHeadings; }
    /// Sets whether the row numbers and column letters are printed.
    void SetPrintHeadings(bool value) { FPrintHeadings = value; }
    /// Whether the print is centred between the left and right margins (default false).
    bool CenterHorizontally() const { return FCenterHorizontally; }
    /// Sets whether the print is centred between the left and right margins.
    void SetCenterHorizontally(bool value) { FCenterHorizontally = value; }
    /// Whether the print is centred between the top and bottom margins (default false).
    bool CenterVertically() const { return FCenterVertically; }
    /// Sets whether the print is centred between the top and bottom margins.
    void SetCenterVertically(bool value) { FCenterVertically = value; }

    /// The print area as "A1:C3"; empty when none is set. Setting an empty
    /// text clears it; an unreadable or reversed one changes nothing.
    const std::u16string& PrintArea() const { return FPrintArea; }
    /// Sets the print area from two cell references, as "A1:C3"; empty text clears it.
    void SetPrintArea(std::u16string_view area);
    /// The same from UTF-8 text.
    void SetPrintArea(std::string_view utf8Area);
    /// The same from 0-based bounds; bounds outside the sheet or reversed
    /// change nothing.
    void SetPrintArea(int32_t firstRow, int32_t firstCol, int32_t lastCol, int32_t lastRow);

    /// The rows repeated on every page, as "$1:$2"; empty when none. Also
    /// makes sure the sheet has its external-sheet entry.
    std::u16string PrintTitleRows();
    /// Sets the title rows from "from:to" (1-based row numbers, each with or
    /// without "$", in either order); an unreadable text changes nothing.
    void SetPrintTitleRows(std::u16string_view titles);
    /// The same from UTF-8 text.
    void SetPrintTitleRows(std::string_view utf8Titles);
    /// The columns repeated on every page, as "$A:$B"; empty when none. Also
    /// makes sure the sheet has its external-sheet entry.
    std::u16string PrintTitleColumns();
    /// Sets the title columns from "from:to" (column letters, each with or
    /// without "$", in either order); an unreadable text changes nothing.
    void SetPrintTitleColumns(std::u16string_view titles);
    /// The same from UTF-8 text.
    void SetPrintTitleColumns(std::string_view utf8Titles);

    /// Read by the record writers: the first print-area row, 0-based; -1
    /// without a print area.
    int32_t FPrintAreaRowMin = -1;
    /// Last print-area row, 0-based; -1 without a print area.
    int32_t FPrintAreaRowMax = -1;
    /// First print-area column, 0-based; -1 without a print area.
    int32_t FPrintAreaColMin = -1;
    /// Last print-area column, 0-based; -1 without a print area.
    int32_t FPrintAreaColMax = -1;
    /// 1 portrait, 0 landscape.
    uint8_t FOrientation = 1;
    /// The paper code; 0 for the printer's own size.
    uint16_t FPaperSize = 0;
    /// First title column, 1-based; 0 without title columns.
    int32_t FPrintTitleColumnFrom = 0;
    /// Last title column, 1-based; 0 without title columns.
    int32_t FPrintTitleColumnTo = 0;
    /// First title row, 1-based; 0 without title rows.
    int32_t FPrintTitleRowFrom = 0;
    /// Last title row, 1-based; 0 without title rows.
    int32_t FPrintTitleRowTo = 0;
    /// Pages across when fitting to pages; 0 when not set.
    uint16_t FFitToPagesWide = 0;
    /// The print scale in percent.
    uint16_t FZoom = 100;
    /// Pages down when fitting to pages; 0 when not set.
    uint16_t FFitToPagesTall = 0;
    /// True to fit to pages instead of printing at FZoom.
    bool FIsFitToPages = false;
    /// The sheet's external-sheet id for its print names; -1 while it has none.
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

using IXLSPageSetup = TXLSPageSetup; ///< The page setup by its interface name.

} // namespace vandrilo
