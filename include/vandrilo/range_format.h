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

/// \file
/// Cell formatting through ranges: fonts, fills, borders and the constants
/// they take.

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
    xlHAlignGeneral = 1,                ///< by value: text left, numbers right
    xlHAlignLeft = -4131,               ///< left
    xlHAlignCenter = -4108,             ///< centred
    xlHAlignRight = -4152,              ///< right
    xlHAlignFill = 5,                   ///< the contents repeated across the cell
    xlHAlignJustify = -4130,            ///< justified
    xlHAlignCenterAcrossSelection = 7,  ///< centred over the empty cells to its right that share it
    xlHAlignDistributed = -4117,        ///< distributed
};

/// Vertical alignment of a range (VerticalAlignment).
enum TXlVAlign : int32_t {
    xlVAlignTop = -4160,         ///< top
    xlVAlignCenter = -4108,      ///< centred
    xlVAlignBottom = -4107,      ///< bottom
    xlVAlignJustify = -4130,     ///< justified
    xlVAlignDistributed = -4117, ///< distributed
};

/// Text orientation (Orientation): these, or degrees from -90 (downward) to
/// 90 (upward).
enum TXlOrientation : int32_t {
    xlHorizontal = -4128, ///< 0 degrees
    xlVertical = -4166,   ///< stacked letters
    xlUpward = -4171,     ///< 90 degrees
    xlDownward = -4170,   ///< -90 degrees
};

/// Reading order (ReadingOrder).
enum TXlReadingOrder : int32_t {
    xlContext = -5002, ///< by the text's first characters
    xlLTR = -5003,     ///< left to right
    xlRTL = -5004,     ///< right to left
};

/// Font underline (TXLSFont::Underline); True and False stand for single
/// and none.
enum TXlUnderlineStyle : int32_t {
    xlUnderlineStyleNone = -4142,         ///< no underline
    xlUnderlineStyleSingle = 2,           ///< single line
    xlUnderlineStyleDouble = -4119,       ///< double line
    xlUnderlineStyleSingleAccounting = 4, ///< single accounting line
    xlUnderlineStyleDoubleAccounting = 5, ///< double accounting line
};

/// Fill patterns (TXLSInterior::Pattern). The file's pattern numbers 0-18
/// are taken as well.
enum TXlPattern : int32_t {
    xlPatternNone = -4142,         ///< no fill (file pattern 0)
    xlPatternSolid = 1,            ///< solid colour (1)
    xlPatternGray50 = -4125,       ///< 50% grey (2)
    xlPatternGray75 = -4126,       ///< 75% grey (3)
    xlPatternGray25 = -4124,       ///< 25% grey (4)
    xlPatternHorizontal = -4128,   ///< horizontal stripes (5)
    xlPatternVertical = -4166,     ///< vertical stripes (6)
    xlPatternDown = -4121,         ///< diagonal stripes down to the right (7)
    xlPatternUp = -4162,           ///< diagonal stripes up to the right (8)
    xlPatternChecker = 9,          ///< dark grid (9)
    xlPatternSemiGray75 = 10,      ///< dark trellis (10)
    xlPatternLightHorizontal = 11, ///< thin horizontal stripes (11)
    xlPatternLightVertical = 12,   ///< thin vertical stripes (12)
    xlPatternLightDown = 13,       ///< thin diagonal stripes down to the right (13)
    xlPatternLightUp = 14,         ///< thin diagonal stripes up to the right (14)
    xlPatternGrid = 15,            ///< light grid (15)
    xlPatternCrissCross = 16,      ///< light trellis (16)
    xlPatternGray16 = 17,          ///< 12.5% grey (17)
    xlPatternGray8 = 18,           ///< 6.25% grey (18)
};

/// The borders of a range (TXLSBorders::Item): the edges of the range, the
/// lines between its cells, and the diagonals of every cell.
enum TXlBordersIndex : int32_t {
    xlDiagonalDown = 5,      ///< every cell's top-left to bottom-right diagonal
    xlDiagonalUp = 6,        ///< every cell's bottom-left to top-right diagonal
    xlEdgeLeft = 7,          ///< the range's left edge
    xlEdgeTop = 8,           ///< the range's top edge
    xlEdgeBottom = 9,        ///< the range's bottom edge
    xlEdgeRight = 10,        ///< the range's right edge
    xlInsideVertical = 11,   ///< the lines between the range's columns
    xlInsideHorizontal = 12, ///< the lines between the range's rows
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
    /// The font of the range's cells; for library use (TXLSRange::Font).
    explicit TXLSFont(IXLSRangeRef range) : FRange(std::move(range)) {}

    /// The font name of the first cell.
    Variant Name() const;
    /// Sets the font name; an empty text is ignored.
    void SetName(const Variant& value);
    /// Sets the font name from UTF-8; an empty text is ignored.
    void SetName(std::string_view utf8Name);
    /// Sets the font name from UTF-16; an empty text is ignored.
    void SetName(std::u16string_view name);
    /// The font size in points of the first cell.
    Variant Size() const;
    /// Sets the font size in points; values outside 1 to 409 are ignored.
    void SetSize(const Variant& value);
    /// Whether the first cell's font is bold.
    Variant Bold() const;
    /// Makes the font bold or not (a Boolean).
    void SetBold(const Variant& value);
    /// Whether the first cell's font is italic.
    Variant Italic() const;
    /// Makes the font italic or not (a Boolean).
    void SetItalic(const Variant& value);
    /// The first cell's underline, a TXlUnderlineStyle.
    Variant Underline() const;
    /// Sets the underline: a TXlUnderlineStyle, or true (single) or false
    /// (none); other values are ignored.
    void SetUnderline(const Variant& value);
    /// Whether the first cell's font is struck through.
    Variant Strikethrough() const;
    /// Strikes the font through or not (a Boolean).
    void SetStrikethrough(const Variant& value);
    /// Whether the first cell's font is subscript.
    Variant SubScript() const;
    /// Makes the font subscript or not (a Boolean); superscript wins when
    /// both are set.
    void SetSubScript(const Variant& value);
    /// Whether the first cell's font is superscript.
    Variant SuperScript() const;
    /// Makes the font superscript or not (a Boolean).
    void SetSuperScript(const Variant& value);
    /// Whether the first cell's font is drawn in outline.
    Variant OutLineFont() const;
    /// Draws the font in outline or not (a Boolean).
    void SetOutLineFont(const Variant& value);
    /// Whether the first cell's font has a shadow.
    Variant Shadow() const;
    /// Gives the font a shadow or not (a Boolean).
    void SetShadow(const Variant& value);
    /// The first cell's font colour: 1 to 56 or xlColorIndexAutomatic.
    Variant ColorIndex() const;
    /// Sets the font colour: 1 to 56 or xlColorIndexAutomatic; other values
    /// are ignored.
    void SetColorIndex(const Variant& value);
    /// The first cell's font colour as 0x00BBGGRR.
    Variant Color() const;
    /// Sets the font colour to the workbook colour nearest to a 0x00BBGGRR
    /// colour.
    void SetColor(const Variant& value);

private:
    IXLSRangeRef FRange;
};
/// The object model's name for a font.
using IXLSFont = TXLSFont;

/// The fill of a range's cells. ColorIndex is the fill colour,
/// PatternColorIndex the colour of the pattern's lines on it; colour indexes
/// as for fonts, xlColorIndexNone (or pattern none) removes the fill.
class TXLSInterior : public TXLSObject {
public:
    /// The fill of the range's cells; for library use (TXLSRange::Interior).
    explicit TXLSInterior(IXLSRangeRef range) : FRange(std::move(range)) {}

    /// The first cell's fill pattern, a TXlPattern.
    Variant Pattern() const;
    /// Sets the fill pattern: a TXlPattern or a file pattern number 0 to 18;
    /// none (or 0) removes the fill, other values are ignored.
    void SetPattern(const Variant& value);
    /// The first cell's fill colour: 1 to 56, xlColorIndexAutomatic, or
    /// xlColorIndexNone without a fill.
    Variant ColorIndex() const;
    /// Sets the fill colour: 1 to 56 (a cell without a fill gets a solid
    /// one) or xlColorIndexNone (removes the fill); other values are ignored.
    void SetColorIndex(const Variant& value);
    /// The first cell's fill colour as 0x00BBGGRR.
    Variant Color() const;
    /// Sets the fill colour to the workbook colour nearest to a 0x00BBGGRR
    /// colour.
    void SetColor(const Variant& value);
    /// The colour of the first cell's pattern lines, as ColorIndex.
    Variant PatternColorIndex() const;
    /// Sets the colour of the pattern lines: 1 to 56 or xlColorIndexAutomatic
    /// (a cell without a fill gets a solid one), or xlColorIndexNone (removes
    /// the fill); other values are ignored.
    void SetPatternColorIndex(const Variant& value);
    /// The colour of the first cell's pattern lines as 0x00BBGGRR.
    Variant PatternColor() const;
    /// Sets the colour of the pattern lines to the workbook colour nearest
    /// to a 0x00BBGGRR colour.
    void SetPatternColor(const Variant& value);

private:
    IXLSRangeRef FRange;
};
/// The object model's name for a fill.
using IXLSInterior = TXLSInterior;

/// One border of a range (an edge, the inside lines or a diagonal), or with
/// no index all edges and inside lines at once. Line styles and weights are
/// TXlLineStyle and TXlBorderWeight; colour indexes 1-56,
/// xlColorIndexAutomatic or xlColorIndexNone (which removes the line).
/// Getters read the first cell on that border.
class TXLSBorder : public TXLSObject {
public:
    /// index: a TXlBordersIndex, or 0 for all edges and inside lines. For
    /// library use (TXLSBorders::Item).
    TXLSBorder(IXLSRangeRef range, int32_t index) : FRange(std::move(range)), FIndex(index) {}

    /// The line style, a TXlLineStyle (xlLineStyleNone without a line).
    Variant LineStyle() const;
    /// Sets the line style (a TXlLineStyle), keeping the weight where the
    /// style has it; xlLineStyleNone and unknown values remove the line.
    void SetLineStyle(const Variant& value);
    /// The line weight, a TXlBorderWeight (xlThin without a line).
    Variant Weight() const;
    /// Sets the line weight (a TXlBorderWeight), keeping the style where it
    /// comes in that weight, else continuous; unknown values remove the line.
    void SetWeight(const Variant& value);
    /// The line colour: 1 to 56, xlColorIndexAutomatic, or xlColorIndexNone
    /// without a line.
    Variant ColorIndex() const;
    /// Sets the line colour: 1 to 56 or xlColorIndexAutomatic (drawing a thin
    /// line where there is none), or xlColorIndexNone or 0 (removes the
    /// line); other values are ignored.
    void SetColorIndex(const Variant& value);
    /// The line colour as 0x00BBGGRR.
    Variant Color() const;
    /// Sets the line colour to the workbook colour nearest to a 0x00BBGGRR
    /// colour, drawing a thin line where there is none.
    void SetColor(const Variant& value);

protected:
    IXLSRangeRef FRange; ///< the range the border belongs to

private:
    int32_t FIndex;
};
/// The object model's name for a border.
using IXLSBorder = TXLSBorder;

/// The borders of a range: Item gives one of them; the setters of the
/// collection itself draw every edge and inside line of the range.
class TXLSBorders : public TXLSBorder {
public:
    /// The borders of the range's cells; for library use (TXLSRange::Borders).
    explicit TXLSBorders(IXLSRangeRef range) : TXLSBorder(std::move(range), 0) {}

    /// nullptr for an index that is not a TXlBordersIndex.
    std::shared_ptr<TXLSBorder> Item(int32_t index) const;
};
/// The object model's name for the borders of a range.
using IXLSBorders = TXLSBorders;

} // namespace vandrilo
