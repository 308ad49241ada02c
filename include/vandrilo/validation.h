#pragma once

/// \file
/// Data validation (TXLSValidation) and conditional formats
/// (TXLSFormatConditions) of a range's cells, saved with the workbook in
/// BIFF8 files (the older BIFF5 format has neither and leaves them out).

#include <cstdint>
#include <string>
#include <string_view>

namespace vandrilo {

class IXLSWorksheet;
class TXLSRange;
struct TValidationRule;
struct TConditionRule;

/// What a data validation lets into its cells.
enum TXlDVType : int32_t {
    xlValidateInputOnly = 0,   ///< Anything (only the input message is shown).
    xlValidateWholeNumber = 1, ///< Whole numbers meeting the comparison.
    xlValidateDecimal = 2,     ///< Numbers meeting the comparison.
    xlValidateList = 3,        ///< A value of a list.
    xlValidateDate = 4,        ///< Dates meeting the comparison.
    xlValidateTime = 5,        ///< Times meeting the comparison.
    xlValidateTextLength = 6,  ///< Texts whose length meets the comparison.
    xlValidateCustom = 7,      ///< Values for which Formula1 is true.
};

/// How a data validation answers a value it refuses.
enum TXlDVAlertStyle : int32_t {
    xlValidAlertStop = 1,        ///< The value is refused.
    xlValidAlertWarning = 2,     ///< The user may keep the value after a warning.
    xlValidAlertInformation = 3, ///< The user is told, the value kept.
};

/// Comparisons of data validations and conditional formats.
enum TXlFormatConditionOperator : int32_t {
    xlBetween = 1,      ///< Between Formula1 and Formula2, both included.
    xlNotBetween = 2,   ///< Outside Formula1 to Formula2.
    xlEqual = 3,        ///< Equal to Formula1.
    xlNotEqual = 4,     ///< Not equal to Formula1.
    xlGreater = 5,      ///< Greater than Formula1.
    xlLess = 6,         ///< Less than Formula1.
    xlGreaterEqual = 7, ///< Greater than or equal to Formula1.
    xlLessEqual = 8,    ///< Less than or equal to Formula1.
};

/// What a conditional format rule tests.
enum TXlFormatConditionType : int32_t {
    xlCellValue = 1,  ///< The cell's value, by an operator and one or two formulas.
    xlExpression = 2, ///< A formula, true for the cells the format applies to.
};

/// The data validation of a range: the rule that covers the range's first
/// cell. Get it from TXLSRange::Validation; it names the range's cells, not
/// a rule, so it stays usable while the sheet lives.
///
/// Formulas are texts as the spreadsheet writes them, "=" first or not
/// ("=A1*2", "10", "=DATE(2024,1,1)", "=$D$1:$D$5"); relative references are
/// taken from the first cell of the rule's range. A list (xlValidateList)
/// is either a formula ("=" first, such as "=$D$1:$D$5") or a literal list
/// of items separated by commas ("red,green,blue", at most 255 characters).
///
/// The properties read and change the rule over the range's first cell;
/// without one they raise EXLSError("The range has no data validation").
/// Texts too long for the file (a title over 32 characters, an input
/// message over 255, an error message over 225) raise EXLSError and change
/// nothing.
class TXLSValidation {
public:
    /// The validation of a range's cells; for library use
    /// (TXLSRange::Validation).
    TXLSValidation(IXLSWorksheet& sheet, int32_t row1, int32_t row2, int32_t col1, int32_t col2)
        : FSheet(sheet), FRow1(row1), FRow2(row2), FCol1(col1), FCol2(col2)
    {
    }

    /// Makes a new rule over the range, in place of the rules its cells had:
    /// type a TXlDVType, alertStyle a TXlDVAlertStyle, op a
    /// TXlFormatConditionOperator (used by the comparing types; formula2
    /// only with xlBetween and xlNotBetween). It shows its input and error
    /// messages, ignores blank cells and, for a list, shows the in-cell
    /// drop-down. Answers 1, or -1 with nothing changed for a value out of
    /// range, a missing formula1 (any type but xlValidateInputOnly), a
    /// formula that does not compile, one referring to another workbook, or
    /// a literal list over 255 characters.
    [[nodiscard]] int32_t Add(int32_t type, int32_t alertStyle = xlValidAlertStop,
                              int32_t op = xlBetween, std::u16string_view formula1 = {},
                              std::u16string_view formula2 = {});
    /// The same with UTF-8 formulas.
    [[nodiscard]] int32_t Add(int32_t type, int32_t alertStyle, int32_t op,
                              std::string_view utf8Formula1, std::string_view utf8Formula2 = {});
    /// Changes the type, style, operator and formulas of the rule over the
    /// range's first cell, keeping its cells, texts and switches. Answers as
    /// Add; -1 too when there is no such rule.
    [[nodiscard]] int32_t Modify(int32_t type, int32_t alertStyle = xlValidAlertStop,
                                 int32_t op = xlBetween, std::u16string_view formula1 = {},
                                 std::u16string_view formula2 = {});
    /// The same with UTF-8 formulas.
    [[nodiscard]] int32_t Modify(int32_t type, int32_t alertStyle, int32_t op,
                                 std::string_view utf8Formula1, std::string_view utf8Formula2 = {});
    /// Removes the validation of the range's cells (the rules of other cells stay).
    void Delete();
    /// Applies the rule over this range's first cell to the cells of
    /// another range of the sheet too (in place of the rules they had); its
    /// relative references still count from the rule's first cell. Answers 1,
    /// or -1 when there is no rule or the range belongs to another sheet.
    [[nodiscard]] int32_t AddRange(const TXLSRange& more);
    /// Whether a rule covers the range's first cell.
    bool Exists() const;

    /// The rule's TXlDVType.
    int32_t Type() const;
    /// The rule's TXlFormatConditionOperator.
    int32_t Operator() const;
    /// The rule's TXlDVAlertStyle.
    int32_t AlertStyle() const;
    /// The first formula as text ("=" first), or a literal list as given
    /// ("red,green,blue").
    std::u16string Formula1() const;
    /// The second formula as text ("=" first); empty when there is none.
    std::u16string Formula2() const;

    /// The title of the message shown when a cell is selected.
    std::u16string InputTitle() const;
    /// Sets the input title (at most 32 characters).
    void SetInputTitle(std::u16string_view value);
    /// Sets the input title from UTF-8.
    void SetInputTitle(std::string_view utf8Value);
    /// The message shown when a cell is selected.
    std::u16string InputMessage() const;
    /// Sets the input message (at most 255 characters).
    void SetInputMessage(std::u16string_view value);
    /// Sets the input message from UTF-8.
    void SetInputMessage(std::string_view utf8Value);
    /// The title of the message shown for a refused value.
    std::u16string ErrorTitle() const;
    /// Sets the error title (at most 32 characters).
    void SetErrorTitle(std::u16string_view value);
    /// Sets the error title from UTF-8.
    void SetErrorTitle(std::string_view utf8Value);
    /// The message shown for a refused value.
    std::u16string ErrorMessage() const;
    /// Sets the error message (at most 225 characters).
    void SetErrorMessage(std::u16string_view value);
    /// Sets the error message from UTF-8.
    void SetErrorMessage(std::string_view utf8Value);

    /// Whether the input message is shown.
    bool ShowInput() const;
    /// Shows or hides the input message.
    void SetShowInput(bool value);
    /// Whether refused values raise the error message.
    bool ShowError() const;
    /// Turns the error message on or off.
    void SetShowError(bool value);
    /// Whether blank cells pass the validation.
    bool IgnoreBlank() const;
    /// Lets blank cells pass, or not.
    void SetIgnoreBlank(bool value);
    /// Whether a list shows its drop-down in the cell.
    bool InCellDropdown() const;
    /// Shows or hides a list's in-cell drop-down.
    void SetInCellDropdown(bool value);

private:
    // The rule over the first cell; raises EXLSError without one.
    TValidationRule& Rule() const;
    TValidationRule* Find() const;
    int32_t Set(int32_t type, int32_t alertStyle, int32_t op, std::u16string_view formula1,
                std::u16string_view formula2, TValidationRule& rule) const;

    IXLSWorksheet& FSheet;
    int32_t FRow1, FRow2, FCol1, FCol2;
};

/// One rule of a conditional format, handed out by TXLSFormatConditions.
/// It names the rule by its place; it is valid until a rule of the same
/// cells is deleted. The style setters change only what they are given; the
/// cell keeps the rest of its own format. Colour indexes are the workbook
/// colours 1 to 56 (others are ignored); colours 0x00BBGGRR take the
/// nearest workbook colour.
class TXLSFormatCondition {
public:
    /// A rule by its place; for library use (TXLSFormatConditions).
    TXLSFormatCondition(IXLSWorksheet& sheet, std::size_t format, std::size_t rule)
        : FSheet(sheet), FFormat(format), FRule(rule)
    {
    }

    /// The rule's TXlFormatConditionType.
    int32_t Type() const;
    /// The rule's TXlFormatConditionOperator; 0 for an xlExpression rule.
    int32_t Operator() const;
    /// The first formula as text, "=" first.
    std::u16string Formula1() const;
    /// The second formula as text, "=" first; empty when there is none.
    std::u16string Formula2() const;
    /// Removes the rule (the format's other rules stay).
    void Delete();

    /// The font's colour by workbook colour index.
    void SetFontColorIndex(int32_t index);
    /// The font's colour as 0x00BBGGRR.
    void SetFontColor(uint32_t color);
    /// Bold or not.
    void SetBold(bool value);
    /// Italic or not.
    void SetItalic(bool value);
    /// Underline: a TXlUnderlineStyle (others are ignored).
    void SetUnderline(int32_t style);
    /// Struck through or not.
    void SetStrikethrough(bool value);
    /// One edge's line: edge xlEdgeLeft, xlEdgeTop, xlEdgeBottom or
    /// xlEdgeRight (or xlEdgeLeft..xlEdgeRight all at once with 0), a
    /// TXlLineStyle with a TXlBorderWeight, and a colour index.
    void SetBorder(int32_t edge, int32_t lineStyle, int32_t weight, int32_t colorIndex);
    /// The fill colour by workbook colour index (a solid fill unless a
    /// pattern is set).
    void SetInteriorColorIndex(int32_t index);
    /// The fill colour as 0x00BBGGRR.
    void SetInteriorColor(uint32_t color);
    /// The fill pattern, a TXlPattern (others are ignored).
    void SetInteriorPattern(int32_t pattern);
    /// The colour of the pattern's lines by workbook colour index.
    void SetInteriorPatternColorIndex(int32_t index);

    /// The font colour index, 0 when the rule leaves it.
    int32_t FontColorIndex() const;
    /// Whether the rule makes text bold (false when it leaves it).
    bool Bold() const;
    /// Whether the rule makes text italic.
    bool Italic() const;
    /// The rule's TXlUnderlineStyle; xlUnderlineStyleNone when it leaves it.
    int32_t Underline() const;
    /// Whether the rule strikes text through.
    bool Strikethrough() const;
    /// The fill colour index, 0 when the rule leaves it.
    int32_t InteriorColorIndex() const;
    /// The TXlLineStyle of an edge's line (xlLineStyleNone when the rule
    /// leaves it).
    int32_t BorderLineStyle(int32_t edge) const;
    /// The colour index of an edge's line, 0 when the rule leaves it.
    int32_t BorderColorIndex(int32_t edge) const;

private:
    TConditionRule& Rule() const;
    IXLSWorksheet& FSheet;
    std::size_t FFormat;
    std::size_t FRule;
};

/// The conditional formats of a range: the rules (up to three) of the
/// format that covers the range's first cell. Get it from
/// TXLSRange::FormatConditions.
///
/// Formulas are texts as for TXLSValidation; relative references are taken
/// from the first cell of the format's range, and references to other
/// sheets are not allowed (the file cannot hold them).
class TXLSFormatConditions {
public:
    /// The conditional formats of a range's cells; for library use
    /// (TXLSRange::FormatConditions).
    TXLSFormatConditions(IXLSWorksheet& sheet, int32_t row1, int32_t row2, int32_t col1,
                         int32_t col2)
        : FSheet(sheet), FRow1(row1), FRow2(row2), FCol1(col1), FCol2(col2)
    {
    }

    /// Adds a rule: type a TXlFormatConditionType; for xlCellValue op is a
    /// TXlFormatConditionOperator (formula2 only with xlBetween and
    /// xlNotBetween); for xlExpression formula1 is the test and op is
    /// ignored. When the range is exactly the cells of a format, the rule
    /// joins it; otherwise the range's cells leave their formats and get a
    /// new one. Raises EXLSError, changing nothing, for a value out of
    /// range, a missing formula, one that does not compile or refers to
    /// another sheet, or a fourth rule.
    TXLSFormatCondition Add(int32_t type, int32_t op, std::u16string_view formula1,
                            std::u16string_view formula2 = {});
    /// The same with UTF-8 formulas.
    TXLSFormatCondition Add(int32_t type, int32_t op, std::string_view utf8Formula1,
                            std::string_view utf8Formula2 = {});
    /// The number of rules over the range's first cell.
    int32_t Count() const;
    /// The rule at a 1-based index; raises EXLSError outside 1..Count.
    TXLSFormatCondition Item(int32_t index) const;
    /// Removes the conditional formats of the range's cells.
    void Delete();
    /// Applies the format over this range's first cell to the cells of
    /// another range of the sheet too; its relative references still count
    /// from the format's first cell. Answers 1, or -1 when there is no
    /// format or the range belongs to another sheet.
    [[nodiscard]] int32_t AddRange(const TXLSRange& more);

private:
    IXLSWorksheet& FSheet;
    int32_t FRow1, FRow2, FCol1, FCol2;
};

} // namespace vandrilo
