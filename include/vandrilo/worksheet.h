#pragma once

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
class TXLSRowInfoList;
class TXLSColumnInfoList;
class TMsoDrawing;
class TXLSShapes;

/// One worksheet of a workbook. It owns the sheet's cells, row and column
/// settings, selection, window settings, page setup, protection, page breaks
/// and drawing. Sheets are created, numbered and named only by the workbook's
/// sheet collection. Rows and columns are 1-based in this interface where it
/// takes integers (ScrollRow, ScrollColumn, RCRange) and 0-based everywhere
/// inside.
class IXLSWorksheet : public TXLSObject {
public:
    IXLSWorksheet(TXLSWorkbook* workbook, int32_t sheetID);
    ~IXLSWorksheet() override;

    IXLSRangeRef Cells() const { return FCellsRange; }
    IXLSRangeRef Selection() const { return FSelection; }
    IXLSPageSetup* PageSetup() const { return FIPageSetup.get(); }
    /// The stored cells' bounding range, or A1:A1 without cells.
    IXLSRangeRef UsedRange();
    /// Range from two A1 texts; RCRange from 1-based bounds (clamped to the
    /// sheet, swapped when reversed).
    IXLSRangeRef Range(std::u16string_view cell1, std::u16string_view cell2);
    IXLSRangeRef Range(std::string_view utf8Cell1, std::string_view utf8Cell2);
    IXLSRangeRef RCRange(int32_t row1, int32_t col1, int32_t row2, int32_t col2);

    const std::u16string& Name() const { return FWorksheetName; }
    /// Ignored, keeping the old name, when the collection refuses the name.
    void SetName(std::u16string_view name);
    void SetName(std::string_view utf8Name);
    int32_t Index() const { return FIndex; }
    IXLSWorksheet* Next() const;
    IXLSWorksheet* Previous() const;
    int32_t SheetID() const { return FSheetID; }

    bool DisplayGridLines() const { return FScreenGridLines; }
    void SetDisplayGridLines(bool value) { FScreenGridLines = value; }
    bool DisplayZeros() const { return FDisplayZeros; }
    void SetDisplayZeros(bool value) { FDisplayZeros = value; }
    bool DisplayRightToLeft() const { return FDisplayRightToLeft; }
    void SetDisplayRightToLeft(bool value) { FDisplayRightToLeft = value; }
    int32_t ScrollRow() const { return FScrollRow + 1; }
    void SetScrollRow(int32_t value);
    int32_t ScrollColumn() const { return FScrollColumn + 1; }
    void SetScrollColumn(int32_t value);
    Variant Zoom() const { return Variant::Integer(FZoom); }
    void SetZoom(const Variant& value);
    /// Default column width in characters and row height in points.
    double StandardWidth() const;
    void SetStandardWidth(double value);
    double StandardHeight() const;
    void SetStandardHeight(double value);
    bool Selected() const { return FSelected; }
    /// 0 visible, 1 hidden, 2 very hidden.
    Variant Visible() const { return Variant::Integer(FVisible); }
    void SetVisible(const Variant& value);
    TXLSHPageBreaks& HPageBreaks() { return FHPageBreaks; }
    TXLSVPageBreaks& VPageBreaks() { return FVPageBreaks; }
    TXLSOutline& Outline();
    TXLSProtect& _Protect() { return FProtect; }
    bool isProtected() const { return FProtect.FProtected; }
    TXLSWorkbook* Workbook() const { return FWorkbook; }
    TXLSCellHeap& _Cells() const { return *FCells; }
    TXLSRowInfoList& _RowInfo() const { return *FRowInfo; }
    TXLSColumnInfoList& _ColumnInfo() const { return *FColumnInfo; }
    TXLSPanes* _Panes() const { return FPanes.get(); }
    /// Whether the panes are frozen (FreezePanes) rather than split.
    bool _Frozen() const { return FFrozen; }
    TMsoDrawing& _Drawing() const { return *FDrawing; }
    /// The sheet's pictures.
    TXLSShapes& Shapes() const;

    /// Sheet tab selection and activation.
    void Select(bool replace = true);
    void Activate();
    /// Makes this sheet the first tab shown.
    void SetFirstSheet();
    void Delete();
    void Move(IXLSWorksheet* before, IXLSWorksheet* after = nullptr);

    /// Freezes the first `row` rows and `col` columns (0..65535, 0..255, not
    /// both 0); rowTop and colLeft are the first row and column (0-based, -1
    /// for the default) the scrolling pane shows. ThawPanes splits the
    /// window x characters and y points from the top-left (0..572 and
    /// 0..3264, not both 0). Both answer 1, or -1 leaving the panes as they
    /// were for values out of range.
    [[nodiscard]] int32_t FreezePanes(int32_t row, int32_t col, int32_t colLeft, int32_t rowTop);
    [[nodiscard]] int32_t ThawPanes(int32_t rowTop, int32_t colLeft, double x, double y);
    void ResetAllPageBreaks();
    void Protect(std::u16string_view password = {}) { FProtect.Protect(password); }
    bool UnProtect() { return FProtect.UnProtect(); }
    bool UnProtect(std::u16string_view password) { return FProtect.UnProtect(password, true); }

    /// The effective format of a cell: its own (replaceIndex true), or the
    /// row's, or the column's.
    int32_t GetXFIndex(int32_t row, int32_t col, bool& replaceIndex) const;
    int32_t GetXFIndex(int32_t row, int32_t col) const;
    /// Gives a (created) cell the format index xf, moving its format reference.
    void _SetXF(int32_t row, int32_t col, int32_t xf);

    /// Saving one sheet means a text export, which is not part of the
    /// library: answers -1 for every format.
    [[nodiscard]] int32_t SaveAs(const std::u16string& fileName, int32_t fileFormat);

    /// Geometry the drawing asks for (0-based rows and columns, sizes in
    /// points, offsets in 1/1024 of a column and 1/256 of a row).
    void GetCurRowCol(uint16_t& row, uint16_t& col) const;
    void GetShapeRect2(uint16_t row1, uint16_t row1Offset, uint16_t col1, uint16_t col1Offset,
                       double height, double width, uint16_t& row2, uint16_t& row2Offset,
                       uint16_t& col2, uint16_t& col2Offset) const;
    void GetShapeRect(uint16_t row, uint16_t col, double height, double width, uint16_t& row1,
                      uint16_t& row1Offset, uint16_t& row2, uint16_t& row2Offset, uint16_t& col1,
                      uint16_t& col1Offset, uint16_t& col2, uint16_t& col2Offset) const;
    void GetShapeSize(uint16_t row1, uint16_t row1Offset, uint16_t row2, uint16_t row2Offset,
                      uint16_t col1, uint16_t col1Offset, uint16_t col2, uint16_t col2Offset,
                      double& width, double& height) const;
    /// Column width and row height in points as the drawing sees them (0 when
    /// hidden).
    double ColumnWidthPoints(int32_t col) const;
    double RowHeightPoints(int32_t row) const;

private:
    /// Numbered, named and unselected only by the sheet collection.
    friend class IXLSWorkSheets;
    uint16_t FIndex = 0;
    std::u16string FWorksheetName;
    bool FSelected = false;

    uint8_t FVisible = 0;
    bool FFrozen = false;
    int32_t FSheetID;
    TXLSWorkbook* FWorkbook;
    std::unique_ptr<TXLSCellHeap> FCells;
    std::unique_ptr<TXLSPanes> FPanes;
    TXLSProtect FProtect;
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
    IXLSRangeRef FCellsRange;
    IXLSRangeRef FSelection;

    friend class TXLSRange; ///< replaces FSelection on Select
};

} // namespace vandrilo
