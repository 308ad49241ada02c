#pragma once

/// \file
/// Ranges of cells on a worksheet (TXLSRange).

#include <vandrilo/autofilter.h>
#include <vandrilo/validation.h>
#include <vandrilo/variant.h>
#include <vandrilo/xls_object.h>

#include <chrono>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

namespace vandrilo {

class IXLSWorksheet;
class TXLSComment;
class TXLSRange;
class TXLSCellItem;
/// The object model's name for a range.
using IXLSRange = TXLSRange;
/// A shared reference to a range, as ranges are handed out.
using IXLSRangeRef = std::shared_ptr<TXLSRange>;

/// The integer types a cell takes as a number: every integral type but bool
/// and the character types (a char is text, not a number).
template <class T>
concept CellInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
    !std::same_as<T, signed char> && !std::same_as<T, unsigned char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

/// A rectangle of cells on one worksheet. A range holds only its bounds; the
/// cells live in the sheet's cell storage. Ranges are reference counted and
/// handed out freely; rows and columns are 0-based inside, 1-based where the
/// interface says so (Item, Row, Column).
///
/// A range does not keep its sheet alive: once the sheet is deleted, or the
/// workbook released, every call that needs the sheet raises
/// EXLSError("The range's worksheet no longer exists"), and so do the fonts,
/// fills and borders the range handed out. The bounds stay readable.
class TXLSRange : public TXLSObject {
public:
    /// From two A1 texts; an unreadable text leaves the bounds it would have
    /// set at 0 (and an unreadable second text leaves the range one cell).
    /// For library use: a range must be owned by a shared_ptr (Create).
    TXLSRange(IXLSWorksheet* workSheet, std::u16string_view cell1, std::u16string_view cell2);
    /// From 0-based bounds, in any order. For library use (Create).
    TXLSRange(IXLSWorksheet* workSheet, int32_t row1, int32_t row2, int32_t col1, int32_t col2);

    /// A new range between two A1 cell texts ("B2", no "$"), in any order;
    /// an unreadable second text gives the first cell alone, an unreadable
    /// first text the cell A1.
    static IXLSRangeRef Create(IXLSWorksheet* workSheet, std::u16string_view cell1,
                               std::u16string_view cell2);
    /// The same from UTF-8 cell texts.
    static IXLSRangeRef Create(IXLSWorksheet* workSheet, std::string_view utf8Cell1,
                               std::string_view utf8Cell2);
    /// A new range from 0-based bounds, in any order; bounds beyond the sheet
    /// are moved onto its first or last row or column.
    static IXLSRangeRef Create(IXLSWorksheet* workSheet, int32_t row1, int32_t row2, int32_t col1,
                               int32_t col2);

    /// The one-cell range at 1-based (row, col) relative to the first cell;
    /// may lie outside this range. Raises EXLSError("Invalid row/column
    /// index") outside the sheet. The cell is used through -> like any
    /// range (Item(2, 3)->SetValue(42)) and becomes an IXLSRangeRef where
    /// one is kept; see TXLSCellItem.
    TXLSCellItem Item(int32_t row, int32_t col);

    /// Stores a value into every cell (arrays are laid over the range). A
    /// number the file cannot hold (NaN, an infinity) is stored as the error
    /// \#NUM!, as the spreadsheet programs show it.
    void SetValue(const Variant& value);

    /// The same for plain C++ values. Integers and doubles are numbers (the
    /// cell keeps a double, so integers beyond 2^53 round); texts are UTF-8
    /// or UTF-16, and a null pointer empties the cells; SetValue("text") is
    /// always text. Dates are stored as date serials of the workbook's date
    /// system; a cell whose format is General gets the default date format
    /// ("m/d/yyyy"; "m/d/yyyy h:mm" with a time of day; "h:mm" for a
    /// Variant date below 1, a time alone), as does a cell given a Variant
    /// date through SetValue(const Variant&). A time point is
    /// taken as the wall-clock date and time it names (a sys_time as UTC).
    /// Dates outside 1900-01-01 to 9999-12-31, and year_month_day values
    /// that name no day, raise EXLSError("Invalid date").
    template <CellInteger T> void SetValue(T value)
    {
        if constexpr (std::unsigned_integral<T> && sizeof(T) >= sizeof(int64_t)) {
            if (value > static_cast<T>(std::numeric_limits<int64_t>::max()))
                return SetValue(static_cast<double>(value));
        }
        SetValue(Variant::Integer(static_cast<int64_t>(value)));
    }
    /// Stores a number; NaN and infinities are stored as the error \#NUM!.
    void SetValue(double value);
    /// Stores the Boolean TRUE or FALSE.
    void SetValue(bool value);
    /// Stores a UTF-8 text (invalid bytes become U+FFFD); an empty text
    /// empties the cells, and a text with a line feed turns WrapText on.
    void SetValue(std::string_view utf8Text);
    /// Stores a NUL-terminated UTF-8 text; nullptr empties the cells.
    void SetValue(const char* utf8Text);
    /// Stores a UTF-16 text; an empty text empties the cells, and a text
    /// with a line feed turns WrapText on.
    void SetValue(std::u16string_view text);
    /// Stores a NUL-terminated UTF-16 text; nullptr empties the cells.
    void SetValue(const char16_t* text);
    /// Stores a date with no time of day; raises EXLSError("Invalid date")
    /// for a day that does not exist or lies outside 1900-01-01 to 9999-12-31.
    void SetValue(std::chrono::year_month_day date);
    /// Stores the UTC date and time of day a time point names; raises
    /// EXLSError("Invalid date") outside 1900-01-01 to 9999-12-31.
    template <class Duration> void SetValue(std::chrono::sys_time<Duration> time)
    {
        SetDateTime(DaysSinceEpoch(time.time_since_epoch()));
    }
    /// Stores the wall-clock date and time of day a local time point names;
    /// raises EXLSError("Invalid date") outside 1900-01-01 to 9999-12-31.
    template <class Duration> void SetValue(std::chrono::local_time<Duration> time)
    {
        SetDateTime(DaysSinceEpoch(time.time_since_epoch()));
    }
    /// The same as SetValue(const Variant&): a text beginning with "=" is
    /// compiled as a formula (one that does not compile is kept as text).
    void SetFormula(const Variant& value) { SetValue(value); }
    /// One cell: its formula as text ("=SUM(A1:A3)", in the canonical form
    /// the spreadsheet writes), or its value when it holds none; several: a
    /// rows x columns array of those.
    Variant Formula() const;
    /// True when every cell holds a formula, False when none does, Null
    /// when some do.
    Variant HasFormula() const;
    /// Makes the range one array formula: the formula ("=" first or not) is
    /// calculated once as an array and each cell shows its element. Answers
    /// 1, or -1 when the text does not compile (nothing changes).
    [[nodiscard]] int32_t SetFormulaArray(std::u16string_view formula);
    /// The same with a UTF-8 formula text.
    [[nodiscard]] int32_t SetFormulaArray(std::string_view utf8Formula);
    /// The array formula the range's first cell belongs to, as text; Null
    /// when it belongs to none.
    Variant FormulaArray() const;
    /// Calculates the workbook's formulas again (see TXLSWorkbook::Calculate).
    void Calculate();
    /// One cell: its value; several: a rows x columns array.
    Variant Value() const;

    /// A new range over the range's rows, across all 256 columns.
    IXLSRangeRef EntireRow();
    /// A new range over the range's columns, down all 65536 rows.
    IXLSRangeRef EntireColumn();
    /// This range itself (for a cell of Item, a counted range of that cell).
    IXLSRangeRef Rows() { return Counted(); }
    /// This range itself (for a cell of Item, a counted range of that cell).
    IXLSRangeRef Columns() { return Counted(); }
    /// This range itself (for a cell of Item, a counted range of that cell).
    IXLSRangeRef Cells() { return Counted(); }
    /// A new range of the same size moved by the offsets. Raises
    /// EXLSError("Invalid row/column index") when any of it would leave the
    /// sheet.
    IXLSRangeRef GetOffsetRange(int32_t rowOffset, int32_t colOffset);

    /// The 1-based row of the first cell.
    int32_t Row() const { return FFirstRow + 1; }
    /// The 1-based column of the first cell.
    int32_t Column() const { return FFirstCol + 1; }
    /// The number of cells in the range.
    int32_t Count() const { return (FLastRow - FFirstRow + 1) * (FLastCol - FFirstCol + 1); }
    /// The 0-based first row (0 to 65535).
    int32_t FirstRow() const { return FFirstRow; }
    /// The 0-based last row (0 to 65535).
    int32_t LastRow() const { return FLastRow; }
    /// The 0-based first column (0 to 255).
    int32_t FirstCol() const { return FFirstCol; }
    /// The 0-based last column (0 to 255).
    int32_t LastCol() const { return FLastCol; }

    /// Width in characters of a single column, or an array of widths.
    Variant ColumnWidth() const;
    /// Height in points of a single row (0 when hidden), or an array.
    Variant RowHeight() const;

    /// Makes this range (widened over cut merged areas) the sheet's selection.
    void Select();
    /// Empties every existing cell of the range; formats stay.
    void ClearContents();

    /// Gives the range's first cell a hidden comment with the text (line
    /// breaks kept); answers it, or nullptr, changing nothing, when the
    /// cell already has a comment.
    std::shared_ptr<TXLSComment> AddComment(std::u16string_view text = {});
    /// The same with a UTF-8 text.
    std::shared_ptr<TXLSComment> AddComment(std::string_view utf8Text);
    /// The same with a NUL-terminated UTF-8 text.
    std::shared_ptr<TXLSComment> AddComment(const char* utf8Text)
    {
        return AddComment(std::string_view(utf8Text ? utf8Text : ""));
    }
    /// The comment of the range's first cell; nullptr when it has none.
    std::shared_ptr<TXLSComment> Comment() const;
    /// Deletes the comments of every cell of the range.
    void ClearComments();

    /// Merged areas. Merging makes the range one area (Merge(true): one area
    /// per row): the top-left cell keeps its value, the others give theirs
    /// up, and areas the range overlaps are ended first. A one-cell range
    /// does not merge.
    void Merge(bool across = false);
    /// Ends every merged area that has a cell in the range.
    void Unmerge();
    /// Whether the first cell belongs to a merged area.
    bool MergeCells() const;
    /// Merges the range into one area (true) or ends its merged areas (false).
    void SetMergeCells(bool value) { value ? Merge() : Unmerge(); }
    /// The merged area holding the first cell, or the first cell itself.
    IXLSRangeRef MergeArea();

    /// The data validation of the range's cells.
    TXLSValidation Validation();
    /// The conditional formats of the range's cells.
    TXLSFormatConditions FormatConditions();

    /// Turns the sheet's autofilter on over this range, its first row the
    /// header (a one-row range reaches down to the sheet's last used row),
    /// in place of a filter the sheet had (whose hidden rows are shown
    /// again). Answers 1.
    [[nodiscard]] int32_t AutoFilter();
    /// Filters a column: field counts from 1 at the filter's first column.
    /// When the range's first cell lies in the sheet's autofilter, that
    /// filter is used; otherwise the range becomes the filter first (as
    /// AutoFilter()). Criteria1 and criteria2 are comparisons such as
    /// "=abc", ">10", "<>x", "=*wild*" (see TXLSFilter); op a
    /// TXlAutoFilterOperator, with xlOr needing both criteria and the top 10
    /// operators a count (1 to 500) or a percentage (1 to 100) in criteria1.
    /// Without criteria (and xlAnd or xlOr) the column's filter is cleared.
    /// The rows the criteria leave out are hidden, the others shown.
    /// Answers 1, or -1 with nothing changed for a field outside the
    /// filter, an unknown operator, or a missing or malformed criterion.
    [[nodiscard]] int32_t AutoFilter(int32_t field, std::u16string_view criteria1 = {},
                                     int32_t op = xlAnd, std::u16string_view criteria2 = {});
    /// The same with UTF-8 criteria.
    [[nodiscard]] int32_t AutoFilter(int32_t field, std::string_view utf8Criteria1,
                                     int32_t op = xlAnd, std::string_view utf8Criteria2 = {});

    /// The effective format of the first cell.
    int32_t XFIndex() const;
    /// The sheet, or nullptr once it no longer exists.
    IXLSWorksheet* WorkSheet() const { return FWorkSheet.expired() ? nullptr : FSheet; }
    /// The sheet; raises EXLSError once it no longer exists.
    IXLSWorksheet& _WorkSheet() const;
    /// Ties the ranges a sheet makes while it is being built (its Cells and
    /// first Selection) and its page setup to the sheet, once a shared_ptr
    /// owns it.
    static void _BindSheet(IXLSWorksheet& sheet);

private:
    friend class TXLSCellItem;
    /// The one cell (row, col) of the sheet a range already refers to.
    TXLSRange(const TXLSRange& range, int32_t row, int32_t col);
    /// This range as a counted reference: itself when a shared_ptr owns it,
    /// else (a cell of Item) a new counted range of the same cells.
    IXLSRangeRef Counted();

    template <class Duration> static double DaysSinceEpoch(Duration sinceEpoch)
    {
        return std::chrono::duration<double, std::chrono::days::period>(sinceEpoch).count();
    }
    /// Stores the date given as days since 1970-01-01, with its time of day
    /// as the fraction.
    void SetDateTime(double daysSinceEpoch);
    /// Stores a text in every cell, as SetValue does a Variant holding it.
    void SetText(std::u16string_view text);
    void SetBounds(int32_t row1, int32_t row2, int32_t col1, int32_t col2);
    /// Widens the bounds until no merged area is cut by an edge.
    void WidenOverMergedAreas();

    std::weak_ptr<IXLSWorksheet> FWorkSheet;
    // The sheet FWorkSheet names, kept beside it so that a call checks the
    // sheet is alive without taking a counted reference; used only while
    // FWorkSheet has not expired.
    IXLSWorksheet* FSheet = nullptr;
    uint16_t FFirstRow = 0;
    uint16_t FLastRow = 0;
    uint8_t FFirstCol = 0;
    uint8_t FLastCol = 0;

    // ---- formatting (vandrilo/range_format.h, range_format.cpp) ----
public:
    /// The font of the range's cells. The font, fill and borders objects keep
    /// the range alive.
    std::shared_ptr<class TXLSFont> Font();
    /// The fill of the range's cells.
    std::shared_ptr<class TXLSInterior> Interior();
    /// The borders of the range's cells.
    std::shared_ptr<class TXLSBorders> Borders();

    /// The number format text of the first cell ("General" by default).
    /// Like every cell format here, getters read the first cell's format and
    /// setters change every cell of the range (for whole rows or columns,
    /// the row or column formats and the cells there).
    Variant NumberFormat() const;
    /// Sets the number format from its text; an empty text means General.
    void SetNumberFormat(const Variant& value);
    /// Sets the number format from a UTF-8 text.
    void SetNumberFormat(std::string_view utf8Format);
    /// Sets the number format from a UTF-16 text.
    void SetNumberFormat(std::u16string_view format);
    /// Whether text wraps in the first cell (a Boolean).
    Variant WrapText() const;
    /// Turns text wrapping on or off (the value read as a Boolean).
    void SetWrapText(const Variant& value);
    /// The first cell's text angle in degrees, -90 to 90 (0 horizontal), or
    /// xlVertical for stacked letters.
    Variant Orientation() const;
    /// Sets the text angle: a TXlOrientation or degrees from -90 (downward)
    /// to 90 (upward); other values are ignored.
    void SetOrientation(const Variant& value);
    /// Whether the first cell is locked when the sheet is protected.
    Variant Locked() const;
    /// Locks or unlocks the cells for a protected sheet (a Boolean).
    void SetLocked(const Variant& value);
    /// Whether the first cell's formula is hidden when the sheet is protected.
    Variant FormulaHidden() const;
    /// Hides or shows the cells' formulas for a protected sheet (a Boolean).
    void SetFormulaHidden(const Variant& value);
    /// Whether the first cell's text shrinks to fit the cell.
    Variant ShrinkToFit() const;
    /// Turns shrinking text to fit the cell on or off (a Boolean).
    void SetShrinkToFit(const Variant& value);
    /// The first cell's reading order, a TXlReadingOrder.
    Variant ReadingOrder() const;
    /// Sets the reading order (a TXlReadingOrder); other values are ignored.
    void SetReadingOrder(const Variant& value);
    /// The first cell's horizontal alignment, a TXlHAlign.
    Variant HorizontalAlignment() const;
    /// Sets the horizontal alignment (a TXlHAlign); other values are ignored.
    /// Alignments other than left and right set the indent level to 0.
    void SetHorizontalAlignment(const Variant& value);
    /// The first cell's vertical alignment, a TXlVAlign.
    Variant VerticalAlignment() const;
    /// Sets the vertical alignment (a TXlVAlign); other values are ignored.
    void SetVerticalAlignment(const Variant& value);
    /// The first cell's indent level, 0 to 15.
    Variant IndentLevel() const;
    /// Sets the indent level, 0 to 15; other values are ignored. A level
    /// above 0 aligns cells left unless they are aligned left or right.
    void SetIndentLevel(const Variant& value);

    /// Sets the width in characters of every column of the range; values
    /// outside 0 to 255 are ignored.
    void SetColumnWidth(const Variant& value);
    /// Sets the height in points (to a quarter point) of every row of the
    /// range and shows them; values outside 0 to 409 are ignored. A range
    /// over every row sets the sheet's default height too.
    void SetRowHeight(const Variant& value);

    /// Sets the width of each of the range's columns to fit the widest text
    /// its cells in the range show: each cell's shown text (under its number
    /// format) measured in its own font (name, size, bold, italic), plus the
    /// programs' padding, in characters of the widest digit of the
    /// workbook's default font. Wrapped text counts its longest line, text
    /// at an angle the width its rotation takes. Cells of merged areas are
    /// left out; hidden columns and columns with nothing to show keep their
    /// width.
    void AutoFitColumns();
    /// Sets the height of each of the range's rows to fit its tallest cell
    /// in the range: a line of the cell's font, wrapped text line by line
    /// within its column's width, text at an angle by the height its
    /// rotation takes (upright text by its length). Rows with nothing to
    /// show get the default font's height; hidden rows and cells of merged
    /// areas are left out.
    void AutoFitRows();
    /// AutoFitColumns when the range spans every row (EntireColumn),
    /// otherwise AutoFitRows, as Hidden picks its lines.
    void AutoFit();

    /// Whether all of the range's lines are hidden: its columns when it
    /// spans every row, otherwise its rows.
    Variant Hidden() const;
    /// Hides or shows the range's lines (as for Hidden; a Boolean).
    void SetHidden(const Variant& value);
    /// The outline level of the range's first line, 1 (not grouped) to 8.
    Variant OutlineLevel() const;
    /// Sets the outline level of the range's lines; values outside 1 to 8
    /// are ignored.
    void SetOutlineLevel(const Variant& value);
    /// Raises the outline level of each of the range's lines by one, up to 8.
    void Group();
    /// Lowers the outline level of each of the range's lines by one, down to 1.
    void Ungroup();
};

/// The cell Item hands out: a one-cell range held by value, so that
/// writing a cell (Item(r, c)->SetValue(v)) makes no counted object. Every
/// range call works through ->; converting it to an IXLSRangeRef makes a
/// counted range of the same cell, as does any call that hands out the range
/// itself (Rows, Font, ...).
class TXLSCellItem {
public:
    /// The range of the cell.
    TXLSRange* operator->() { return &FRange; }
    /// The range of the cell.
    const TXLSRange* operator->() const { return &FRange; }
    /// The range of the cell.
    TXLSRange& operator*() { return FRange; }
    /// A counted range of the cell, for callers that keep it.
    operator IXLSRangeRef() { return FRange.Counted(); }

private:
    friend class TXLSRange;
    TXLSCellItem(const TXLSRange& range, int32_t row, int32_t col) : FRange(range, row, col) {}

    TXLSRange FRange;
};

} // namespace vandrilo
