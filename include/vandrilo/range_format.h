#pragma once

// Cell formatting through ranges: the formatting objects a range hands out
// for its font, fill and borders, the object model's constants that range
// formatting takes, and the hook that turns on WrapText for a cell.
//
// Setting an attribute on a range changes the format of every cell of the
// range through the format table's attribute setters (formats/
// format_attributes.h). A range over whole rows or whole columns changes
// the rows' or columns' formats instead, together with the cells that
// exist in them, so no cells are made for the empty rest. Formats no cell,
// row or column uses any more are not written.
//
// Getters read the first cell of the range (its own format, else its row's
// or column's). Setters ignore values they do not know.

#include <vandrilo/format_constants.h>
#include <vandrilo/range.h>
#include <vandrilo/variant.h>
#include <vandrilo/xls_object.h>

#include <cstdint>
#include <memory>
#include <string_view>

namespace vandrilo {

class IXLSWorksheet;
class TXLSCellRef;

/// Horizontal alignment of a range (HorizontalAlignment).
enum TXlHAlign : int32_t {
    xlHAlignGeneral = 1,
    xlHAlignLeft = -4131,
    xlHAlignCenter = -4108,
    xlHAlignRight = -4152,
    xlHAlignFill = 5,
    xlHAlignJustify = -4130,
    xlHAlignCenterAcrossSelection = 7,
    xlHAlignDistributed = -4117,
};

/// Vertical alignment of a range (VerticalAlignment).
enum TXlVAlign : int32_t {
    xlVAlignTop = -4160,
    xlVAlignCenter = -4108,
    xlVAlignBottom = -4107,
    xlVAlignJustify = -4130,
    xlVAlignDistributed = -4117,
};

/// Text orientation (Orientation): these, or degrees from -90 (downward) to
/// 90 (upward).
enum TXlOrientation : int32_t {
    xlHorizontal = -4128,
    xlVertical = -4166, ///< stacked letters
    xlUpward = -4171,
    xlDownward = -4170,
};

/// Reading order (ReadingOrder).
enum TXlReadingOrder : int32_t {
    xlContext = -5002,
    xlLTR = -5003,
    xlRTL = -5004,
};

/// Font underline (TXLSFont::Underline); True and False stand for single
/// and none.
enum TXlUnderlineStyle : int32_t {
    xlUnderlineStyleNone = -4142,
    xlUnderlineStyleSingle = 2,
    xlUnderlineStyleDouble = -4119,
    xlUnderlineStyleSingleAccounting = 4,
    xlUnderlineStyleDoubleAccounting = 5,
};

/// Fill patterns (TXLSInterior::Pattern). The file's pattern numbers 0-18
/// are taken as well.
enum TXlPattern : int32_t {
    xlPatternNone = -4142,
    xlPatternSolid = 1,
    xlPatternGray50 = -4125,
    xlPatternGray75 = -4126,
    xlPatternGray25 = -4124,
    xlPatternHorizontal = -4128,
    xlPatternVertical = -4166,
    xlPatternDown = -4121,
    xlPatternUp = -4162,
    xlPatternChecker = 9,
    xlPatternSemiGray75 = 10,
    xlPatternLightHorizontal = 11,
    xlPatternLightVertical = 12,
    xlPatternLightDown = 13,
    xlPatternLightUp = 14,
    xlPatternGrid = 15,
    xlPatternCrissCross = 16,
    xlPatternGray16 = 17,
    xlPatternGray8 = 18,
};

/// The borders of a range (TXLSBorders::Item): the edges of the range, the
/// lines between its cells, and the diagonals of every cell.
enum TXlBordersIndex : int32_t {
    xlDiagonalDown = 5,
    xlDiagonalUp = 6,
    xlEdgeLeft = 7,
    xlEdgeTop = 8,
    xlEdgeBottom = 9,
    xlEdgeRight = 10,
    xlInsideVertical = 11,
    xlInsideHorizontal = 12,
};

/// Turns WrapText on in a cell's format. The sheet hands it to its cell
/// storage (TXLSCellContext::SetWrapText), which calls it when a text with a
/// line feed is stored into the cell.
void SetCellWrapText(IXLSWorksheet& sheet, TXLSCellRef& cell);

/// The font of a range's cells. Colours: ColorIndex 1-56 are the workbook
/// colours, xlColorIndexAutomatic the automatic colour; Color is 0x00BBGGRR,
/// set as the nearest workbook colour.
class TXLSFont : public TXLSObject {
public:
    explicit TXLSFont(IXLSRangeRef range) : FRange(std::move(range)) {}

    Variant Name() const;
    void SetName(const Variant& value); ///< a non-empty text
    void SetName(std::string_view utf8Name);
    void SetName(std::u16string_view name);
    Variant Size() const;
    void SetSize(const Variant& value); ///< points, 1 to 409
    Variant Bold() const;
    void SetBold(const Variant& value);
    Variant Italic() const;
    void SetItalic(const Variant& value);
    Variant Underline() const;
    void SetUnderline(const Variant& value); ///< TXlUnderlineStyle or Boolean
    Variant Strikethrough() const;
    void SetStrikethrough(const Variant& value);
    Variant SubScript() const;
    void SetSubScript(const Variant& value);
    Variant SuperScript() const;
    void SetSuperScript(const Variant& value);
    Variant OutLineFont() const;
    void SetOutLineFont(const Variant& value);
    Variant Shadow() const;
    void SetShadow(const Variant& value);
    Variant ColorIndex() const;
    void SetColorIndex(const Variant& value);
    Variant Color() const;
    void SetColor(const Variant& value);

private:
    IXLSRangeRef FRange;
};
using IXLSFont = TXLSFont;

/// The fill of a range's cells. ColorIndex is the fill colour,
/// PatternColorIndex the colour of the pattern's lines on it; colour indexes
/// as for fonts, xlColorIndexNone (or pattern none) removes the fill.
class TXLSInterior : public TXLSObject {
public:
    explicit TXLSInterior(IXLSRangeRef range) : FRange(std::move(range)) {}

    Variant Pattern() const;
    void SetPattern(const Variant& value);
    Variant ColorIndex() const;
    void SetColorIndex(const Variant& value);
    Variant Color() const;
    void SetColor(const Variant& value);
    Variant PatternColorIndex() const;
    void SetPatternColorIndex(const Variant& value);
    Variant PatternColor() const;
    void SetPatternColor(const Variant& value);

private:
    IXLSRangeRef FRange;
};
using IXLSInterior = TXLSInterior;

/// One border of a range (an edge, the inside lines or a diagonal), or with
/// no index all edges and inside lines at once. Line styles and weights are
/// TXlLineStyle and TXlBorderWeight; colour indexes 1-56,
/// xlColorIndexAutomatic or xlColorIndexNone (which removes the line).
/// Getters read the first cell on that border.
class TXLSBorder : public TXLSObject {
public:
    /// index: a TXlBordersIndex, or 0 for all edges and inside lines.
    TXLSBorder(IXLSRangeRef range, int32_t index) : FRange(std::move(range)), FIndex(index) {}

    Variant LineStyle() const;
    void SetLineStyle(const Variant& value);
    Variant Weight() const;
    void SetWeight(const Variant& value);
    Variant ColorIndex() const;
    void SetColorIndex(const Variant& value);
    Variant Color() const;
    void SetColor(const Variant& value);

protected:
    IXLSRangeRef FRange;

private:
    int32_t FIndex;
};
using IXLSBorder = TXLSBorder;

/// The borders of a range: Item gives one of them; the setters of the
/// collection itself draw every edge and inside line of the range.
class TXLSBorders : public TXLSBorder {
public:
    explicit TXLSBorders(IXLSRangeRef range) : TXLSBorder(std::move(range), 0) {}

    /// nullptr for an index that is not a TXlBordersIndex.
    std::shared_ptr<TXLSBorder> Item(int32_t index) const;
};
using IXLSBorders = TXLSBorders;

} // namespace vandrilo
