#pragma once

#include <vandrilo/autofilter.h>
#include <vandrilo/comments.h>
#include <vandrilo/hyperlinks.h>
#include <vandrilo/names.h>
#include <vandrilo/page_setup.h>
#include <vandrilo/range.h>
#include <vandrilo/sheet_options.h>
#include <vandrilo/variant.h>
#include <vandrilo/xls_object.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vandrilo {

class TXLSWorkbook;
class IXLSWorkSheets;
class TXLSCellHeap;
class TSheetFormulas;
class TXLSRowInfoList;
class TXLSColumnInfoList;
class TMsoDrawing;
class TXLSShapes;
struct TSheetRules;
struct TSheetAutoFilter;
class TXLSChartObjects;

/// One worksheet of a workbook. It owns the sheet's cells, row and column
/// settings, selection, window settings, page setup, protection, page breaks
/// and drawing. Sheets are created, numbered and named only by the workbook's
/// sheet collection. Rows and columns are 1-based in this interface where it
/// takes integers (ScrollRow, ScrollColumn, RCRange) and 0-based everywhere
/// inside.
class IXLSWorksheet : public TXLSObject {
public:
    /// Made by the sheet collection; not for direct use.
    IXLSWorksheet(TXLSWorkbook* workbook, int32_t sheetID);
    ~IXLSWorksheet() override;

    /// The range of the whole sheet, A1:IV65536.
    IXLSRangeRef Cells() const { return FCellsRange; }
    /// The selected range (A1 on a new sheet).
    IXLSRangeRef Selection() const { return FSelection; }
    /// The sheet's page setup.
    IXLSPageSetup* PageSetup() const { return FIPageSetup.get(); }
    /// The stored cells' bounding range, or A1:A1 without cells.
    IXLSRangeRef UsedRange();
    /// Range from two A1 texts; RCRange from 1-based bounds (clamped to the
    /// sheet, swapped when reversed).
    IXLSRangeRef Range(std::u16string_view cell1, std::u16string_view cell2);
    /// The range between two A1 texts given in UTF-8.
    IXLSRangeRef Range(std::string_view utf8Cell1, std::string_view utf8Cell2);
    /// The range from 1-based rows and columns, clamped to 1..65536 and
    /// 1..256; reversed bounds are swapped.
    IXLSRangeRef RCRange(int32_t row1, int32_t col1, int32_t row2, int32_t col2);

    /// The sheet's name, as on its tab.
    const std::u16string& Name() const { return FWorksheetName; }
    /// Ignored, keeping the old name, when the collection refuses the name.
    void SetName(std::u16string_view name);
    /// The same with a UTF-8 name.
    void SetName(std::string_view utf8Name);
    /// The name macros know the sheet by (CODENAME); empty for none. Read
    /// from a file and saved back with it.
    const std::u16string& CodeName() const { return FCodeName; }
    /// Sets the code name; only the first 31 characters are saved.
    void SetCodeName(std::u16string_view name) { FCodeName = name; }
    /// The sheet's 1-based position in the workbook.
    int32_t Index() const { return FIndex; }
    /// The sheet after this one; nullptr for the last.
    IXLSWorksheet* Next() const;
    /// The sheet before this one; nullptr for the first.
    IXLSWorksheet* Previous() const;
    /// The sheet's id: 1 or more, unique in the workbook and kept when the
    /// sheet moves.
    int32_t SheetID() const { return FSheetID; }

    /// Whether the window shows grid lines (default true).
    bool DisplayGridLines() const { return FScreenGridLines; }
    /// Shows or hides the grid lines in the window.
    void SetDisplayGridLines(bool value) { FScreenGridLines = value; }
    /// Whether cells holding zero show 0 (default true) or stay empty.
    bool DisplayZeros() const { return FDisplayZeros; }
    /// Shows or hides zero values.
    void SetDisplayZeros(bool value) { FDisplayZeros = value; }
    /// Whether columns run from right to left (default false).
    bool DisplayRightToLeft() const { return FDisplayRightToLeft; }
    /// Sets the column direction of the window.
    void SetDisplayRightToLeft(bool value) { FDisplayRightToLeft = value; }
    /// The 1-based first row the window shows.
    int32_t ScrollRow() const { return FScrollRow + 1; }
    /// The 1-based first row the window shows (1 to 65536); other values are
    /// ignored.
    void SetScrollRow(int32_t value);
    /// The 1-based first column the window shows.
    int32_t ScrollColumn() const { return FScrollColumn + 1; }
    /// The 1-based first column the window shows (1 to 256); other values
    /// are ignored.
    void SetScrollColumn(int32_t value);
    /// The window's zoom in percent, as an integer (default 100).
    Variant Zoom() const { return Variant::Integer(FZoom); }
    /// The window's zoom in percent (10 to 400); false resets it to 100,
    /// other values are ignored.
    void SetZoom(const Variant& value);
    /// Default column width in characters and row height in points.
    double StandardWidth() const;
    /// The default column width in characters (0 to 255); other values are
    /// ignored.
    void SetStandardWidth(double value);
    /// The default row height in points.
    double StandardHeight() const;
    /// The default row height in points (0 to 409); other values are ignored.
    void SetStandardHeight(double value);
    /// Whether the sheet's tab is selected.
    bool Selected() const { return FSelected; }
    /// 0 visible, 1 hidden, 2 very hidden.
    Variant Visible() const { return Variant::Integer(FVisible); }
    /// Takes 0, 1 or 2, or true (visible) and false (hidden); other values
    /// are ignored.
    void SetVisible(const Variant& value);
    /// The manual page breaks between rows.
    TXLSHPageBreaks& HPageBreaks() { return FHPageBreaks; }
    /// The manual page breaks between columns.
    TXLSVPageBreaks& VPageBreaks() { return FVPageBreaks; }
    /// Where outline summary rows and columns stand; made on first use.
    TXLSOutline& Outline();
    /// The sheet's protection state; for the library's own use.
    TXLSProtect& _Protect() { return FProtect; }
    /// Whether the sheet is protected.
    bool isProtected() const { return FProtect.FProtected; }
    /// The workbook that owns the sheet.
    TXLSWorkbook* Workbook() const { return FWorkbook; }
    /// The sheet's cells; for the library's own use.
    TXLSCellHeap& _Cells() const { return *FCells; }
    /// The sheet's formula cells; for the library's own use.
    TSheetFormulas& _Formulas() const { return *FFormulas; }
    /// The names of this sheet, which its formulas find before the
    /// workbook's.
    TXLSNames Names() { return TXLSNames(*FWorkbook, this); }
    /// The sheet's hyperlinks.
    TXLSHyperlinks Hyperlinks() { return TXLSHyperlinks(*this); }
    /// The sheet's hyperlinks as stored; for the library's own use.
    std::vector<TXLSHyperlink>& _Hyperlinks() { return FHyperlinks; }
    /// The sheet's data validations and conditional formats; for the
    /// library's own use.
    TSheetRules& _Rules() const { return *FRules; }
    /// Calculates the workbook's formulas again (formulas of one sheet may
    /// read any other, so the whole workbook is brought up to date).
    void Calculate();
    /// The sheet's row settings; for the library's own use.
    TXLSRowInfoList& _RowInfo() const { return *FRowInfo; }
    /// The sheet's column settings; for the library's own use.
    TXLSColumnInfoList& _ColumnInfo() const { return *FColumnInfo; }
    /// The window panes, nullptr until FreezePanes or ThawPanes succeeds; for
    /// the library's own use.
    TXLSPanes* _Panes() const { return FPanes.get(); }
    /// Whether the panes are frozen (FreezePanes) rather than split.
    bool _Frozen() const { return FFrozen; }
    /// The sheet's drawing; for the library's own use.
    TMsoDrawing& _Drawing() const { return *FDrawing; }
    /// The sheet's pictures.
    TXLSShapes& Shapes() const;
    /// The sheet's cell comments.
    TXLSComments Comments() const { return TXLSComments(*FDrawing); }
    /// The sheet's autofilter (see TXLSRange::AutoFilter).
    TXLSAutoFilter AutoFilter() { return TXLSAutoFilter(*this); }
    /// Whether the sheet shows autofilter drop-down arrows.
    bool AutoFilterMode() const;
    /// SetAutoFilterMode(false) removes the autofilter and shows the rows it
    /// hid; true changes nothing (a filter is made through
    /// TXLSRange::AutoFilter).
    void SetAutoFilterMode(bool value);
    /// Whether rows may be hidden by the autofilter's criteria.
    bool FilterMode() const;
    /// The autofilter's state; for library use.
    TSheetAutoFilter& _AutoFilter() const { return *FAutoFilter; }
    /// The sheet's embedded charts, made on first use.
    TXLSChartObjects& ChartObjects();

    /// Sheet tab selection and activation.
    void Select(bool replace = true);
    /// Makes this the active sheet; unless its tab is already selected, it
    /// becomes the only selected tab.
    void Activate();
    /// Makes this sheet the first tab shown.
    void SetFirstSheet();
    /// Removes the sheet from its workbook; the sheet is destroyed, so the
    /// pointer must not be used afterwards.
    void Delete();
    /// Moves the sheet just before `before`, or else just after `after`;
    /// nothing when both are nullptr.
    void Move(IXLSWorksheet* before, IXLSWorksheet* after = nullptr);

    /// Freezes the first `row` rows and `col` columns (0..65535, 0..255, not
    /// both 0); rowTop and colLeft are the first row and column (0-based, -1
    /// for the default) the scrolling pane shows. ThawPanes splits the
    /// window x characters and y points from the top-left (0..572 and
    /// 0..3264, not both 0). Both answer 1, or -1 leaving the panes as they
    /// were for values out of range.
    [[nodiscard]] int32_t FreezePanes(int32_t row, int32_t col, int32_t colLeft, int32_t rowTop);
    /// Splits the window instead of freezing it; see FreezePanes for the
    /// values and the result.
    [[nodiscard]] int32_t ThawPanes(int32_t rowTop, int32_t colLeft, double x, double y);
    /// Removes every manual page break, between rows and between columns.
    void ResetAllPageBreaks();
    /// Protects the sheet, with a password or without (empty); when a
    /// password is already set, the given one must match or nothing happens.
    void Protect(std::u16string_view password = {}) { FProtect.Protect(password); }
    /// Removes the protection whatever its password; always true.
    bool UnProtect() { return FProtect.UnProtect(); }
    /// Removes the protection when it has no password or the password
    /// matches; answers whether it was removed.
    bool UnProtect(std::u16string_view password) { return FProtect.UnProtect(password, true); }
    /// Protect with a UTF-8 password.
    void Protect(std::string_view utf8Password) { FProtect.Protect(utf8Password); }
    /// UnProtect with a UTF-8 password.
    bool UnProtect(std::string_view utf8Password) { return FProtect.UnProtect(utf8Password, true); }

    /// The effective format of a cell: its own (replaceIndex true), or the
    /// row's, or the column's.
    int32_t GetXFIndex(int32_t row, int32_t col, bool& replaceIndex) const;
    /// The effective format index of a cell (0-based row and column).
    int32_t GetXFIndex(int32_t row, int32_t col) const;
    /// Gives a (created) cell the format index xf, moving its format reference.
    void _SetXF(int32_t row, int32_t col, int32_t xf);

    /// Exports this sheet alone in a text format, 3 (HTML, without a
    /// heading) to 8 (see TXLSFileFormat). Answers 1; -1 for any other format
    /// (a workbook file holds every sheet: save the workbook), a blank name
    /// or a failed write; -2 when the file cannot be created. A failed export
    /// leaves an existing file of that name untouched.
    [[nodiscard]] int32_t SaveAs(const std::u16string& fileName, int32_t fileFormat);
    /// The same with a UTF-8 file name.
    [[nodiscard]] int32_t SaveAs(std::string_view utf8FileName, int32_t fileFormat);

    /// Geometry the drawing asks for (0-based rows and columns, sizes in
    /// points, offsets in 1/1024 of a column and 1/256 of a row).
    void GetCurRowCol(uint16_t& row, uint16_t& col) const;
    /// The cell and offset where a shape of the given size, starting at
    /// (row1, col1) and its offsets, ends; the last column or the
    /// next-to-last row when it runs past the sheet's end.
    void GetShapeRect2(uint16_t row1, uint16_t row1Offset, uint16_t col1, uint16_t col1Offset,
                       double height, double width, uint16_t& row2, uint16_t& row2Offset,
                       uint16_t& col2, uint16_t& col2Offset) const;
    /// The anchor of a shape of the given size placed beside the cell (row,
    /// col): 10.5 points to its right, else to its left, else at a fixed
    /// place near it.
    void GetShapeRect(uint16_t row, uint16_t col, double height, double width, uint16_t& row1,
                      uint16_t& row1Offset, uint16_t& row2, uint16_t& row2Offset, uint16_t& col1,
                      uint16_t& col1Offset, uint16_t& col2, uint16_t& col2Offset) const;
    /// The width and height in points an anchor covers; 10 by 10 for a
    /// reversed anchor or an offset out of range.
    void GetShapeSize(uint16_t row1, uint16_t row1Offset, uint16_t row2, uint16_t row2Offset,
                      uint16_t col1, uint16_t col1Offset, uint16_t col2, uint16_t col2Offset,
                      double& width, double& height) const;
    /// Column width and row height in points as the drawing sees them (0 when
    /// hidden).
    double ColumnWidthPoints(int32_t col) const;
    /// The height in points of a 0-based row, 0 when hidden.
    double RowHeightPoints(int32_t row) const;

private:
    /// Numbered, named and unselected only by the sheet collection.
    friend class IXLSWorkSheets;
    uint16_t FIndex = 0;
    std::u16string FWorksheetName;
    std::u16string FCodeName;
    bool FSelected = false;

    uint8_t FVisible = 0;
    bool FFrozen = false;
    int32_t FSheetID;
    TXLSWorkbook* FWorkbook;
    std::unique_ptr<TSheetFormulas> FFormulas;
    std::unique_ptr<TXLSCellHeap> FCells;
    std::unique_ptr<TXLSPanes> FPanes;
    TXLSProtect FProtect;
    std::vector<TXLSHyperlink> FHyperlinks;
    std::unique_ptr<TSheetRules> FRules;
    std::unique_ptr<TSheetAutoFilter> FAutoFilter;
    std::shared_ptr<TXLSPageSetup> FIPageSetup;
    TXLSHPageBreaks FHPageBreaks;
    TXLSVPageBreaks FVPageBreaks{TXLSPageBreaks::kLastColumn};
    bool FScreenGridLines = true;
    std::unique_ptr<TXLSRowInfoList> FRowInfo;
    std::unique_ptr<TXLSColumnInfoList> FColumnInfo;
    std::unique_ptr<TXLSOutline> FOutline;
    int16_t FZoom = 100;
    bool FDisplayZeros = true;
    bool FDisplayRightToLeft = false;
    uint16_t FScrollRow = 0;
    uint16_t FScrollColumn = 0;
    std::unique_ptr<TMsoDrawing> FDrawing;
    std::unique_ptr<TXLSChartObjects> FChartObjects;
    IXLSRangeRef FCellsRange;
    IXLSRangeRef FSelection;

    friend class TXLSRange; ///< replaces FSelection on Select
};

} // namespace vandrilo
