#pragma once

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
class TXLSRange;
using IXLSRange = TXLSRange;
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
    TXLSRange(IXLSWorksheet* workSheet, std::u16string_view cell1, std::u16string_view cell2);
    /// From 0-based bounds, in any order.
    TXLSRange(IXLSWorksheet* workSheet, int32_t row1, int32_t row2, int32_t col1, int32_t col2);

    static IXLSRangeRef Create(IXLSWorksheet* workSheet, std::u16string_view cell1,
                               std::u16string_view cell2);
    static IXLSRangeRef Create(IXLSWorksheet* workSheet, std::string_view utf8Cell1,
                               std::string_view utf8Cell2);
    static IXLSRangeRef Create(IXLSWorksheet* workSheet, int32_t row1, int32_t row2, int32_t col1,
                               int32_t col2);

    /// The one-cell range at 1-based (row, col) relative to the first cell;
    /// may lie outside this range. Raises EXLSError("Invalid row/column
    /// index") outside the sheet.
    IXLSRangeRef Item(int32_t row, int32_t col);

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
    void SetValue(double value);
    void SetValue(bool value);
    void SetValue(std::string_view utf8Text);
    void SetValue(const char* utf8Text);
    void SetValue(std::u16string_view text);
    void SetValue(const char16_t* text);
    void SetValue(std::chrono::year_month_day date);
    template <class Duration> void SetValue(std::chrono::sys_time<Duration> time)
    {
        SetDateTime(DaysSinceEpoch(time.time_since_epoch()));
    }
    template <class Duration> void SetValue(std::chrono::local_time<Duration> time)
    {
        SetDateTime(DaysSinceEpoch(time.time_since_epoch()));
    }
    void SetFormula(const Variant& value) { SetValue(value); }
    /// One cell: its value; several: a rows x columns array.
    Variant Value() const;

    IXLSRangeRef EntireRow();
    IXLSRangeRef EntireColumn();
    IXLSRangeRef Rows() { return SelfRef<TXLSRange>(); }
    IXLSRangeRef Columns() { return SelfRef<TXLSRange>(); }
    IXLSRangeRef Cells() { return SelfRef<TXLSRange>(); }
    /// A new range of the same size moved by the offsets. Raises
    /// EXLSError("Invalid row/column index") when any of it would leave the
    /// sheet.
    IXLSRangeRef GetOffsetRange(int32_t rowOffset, int32_t colOffset);

    int32_t Row() const { return FFirstRow + 1; }
    int32_t Column() const { return FFirstCol + 1; }
    int32_t Count() const { return (FLastRow - FFirstRow + 1) * (FLastCol - FFirstCol + 1); }
    int32_t FirstRow() const { return FFirstRow; }
    int32_t LastRow() const { return FLastRow; }
    int32_t FirstCol() const { return FFirstCol; }
    int32_t LastCol() const { return FLastCol; }

    /// Width in characters of a single column, or an array of widths.
    Variant ColumnWidth() const;
    /// Height in points of a single row (0 when hidden), or an array.
    Variant RowHeight() const;

    /// Makes this range (widened over cut merged areas) the sheet's selection.
    void Select();
    /// Empties every existing cell of the range; formats stay.
    void ClearContents();

    /// Merged areas. Merging makes the range one area (Merge(true): one area
    /// per row): the top-left cell keeps its value, the others give theirs
    /// up, and areas the range overlaps are ended first. A one-cell range
    /// does not merge.
    void Merge(bool across = false);
    /// Ends every merged area that has a cell in the range.
    void Unmerge();
    /// Whether the first cell belongs to a merged area.
    bool MergeCells() const;
    void SetMergeCells(bool value) { value ? Merge() : Unmerge(); }
    /// The merged area holding the first cell, or the first cell itself.
    IXLSRangeRef MergeArea();

    /// The effective format of the first cell.
    int32_t XFIndex() const;
    /// The sheet, or nullptr once it no longer exists.
    IXLSWorksheet* WorkSheet() const { return FWorkSheet.lock().get(); }
    /// The sheet; raises EXLSError once it no longer exists.
    IXLSWorksheet& _WorkSheet() const;
    /// Ties the ranges a sheet makes while it is being built (its Cells and
    /// first Selection) and its page setup to the sheet, once a shared_ptr
    /// owns it.
    static void _BindSheet(IXLSWorksheet& sheet);

private:
    template <class Duration> static double DaysSinceEpoch(Duration sinceEpoch)
    {
        return std::chrono::duration<double, std::chrono::days::period>(sinceEpoch).count();
    }
    /// Stores the date given as days since 1970-01-01, with its time of day
    /// as the fraction.
    void SetDateTime(double daysSinceEpoch);
    void SetBounds(int32_t row1, int32_t row2, int32_t col1, int32_t col2);
    /// Widens the bounds until no merged area is cut by an edge.
    void WidenOverMergedAreas();

    std::weak_ptr<IXLSWorksheet> FWorkSheet;
    uint16_t FFirstRow = 0;
    uint16_t FLastRow = 0;
    uint8_t FFirstCol = 0;
    uint8_t FLastCol = 0;

    // ---- formatting (model/range_format.h, range_format.cpp) ----
public:
    /// The formatting objects over this range's cells; they keep the range
    /// alive.
    std::shared_ptr<class TXLSFont> Font();
    std::shared_ptr<class TXLSInterior> Interior();
    std::shared_ptr<class TXLSBorders> Borders();

    /// Cell formats. Getters read the first cell's format; setters change
    /// every cell of the range (or, for whole rows or columns, the row or
    /// column formats and the cells there) and ignore values they do not
    /// know. Alignments, orientation and reading order take the constants of
    /// model/range_format.h; IndentLevel 0 to 15.
    Variant NumberFormat() const;
    void SetNumberFormat(const Variant& value);
    void SetNumberFormat(std::string_view utf8Format);
    void SetNumberFormat(std::u16string_view format);
    Variant WrapText() const;
    void SetWrapText(const Variant& value);
    Variant Orientation() const;
    void SetOrientation(const Variant& value);
    Variant Locked() const;
    void SetLocked(const Variant& value);
    Variant FormulaHidden() const;
    void SetFormulaHidden(const Variant& value);
    Variant ShrinkToFit() const;
    void SetShrinkToFit(const Variant& value);
    Variant ReadingOrder() const;
    void SetReadingOrder(const Variant& value);
    Variant HorizontalAlignment() const;
    void SetHorizontalAlignment(const Variant& value);
    Variant VerticalAlignment() const;
    void SetVerticalAlignment(const Variant& value);
    Variant IndentLevel() const;
    void SetIndentLevel(const Variant& value);

    /// Widths (characters) of the range's columns and heights (points) of its
    /// rows; a range over every row sets the sheet's default height too.
    void SetColumnWidth(const Variant& value);
    void SetRowHeight(const Variant& value);

    /// The range's lines: its columns when it spans every row, otherwise its
    /// rows. Hidden reads true when all of them are hidden; OutlineLevel
    /// (1 to 8) reads the first; Group and Ungroup raise and lower every
    /// level by one.
    Variant Hidden() const;
    void SetHidden(const Variant& value);
    Variant OutlineLevel() const;
    void SetOutlineLevel(const Variant& value);
    void Group();
    void Ungroup();
};

} // namespace vandrilo
