#pragma once

#include "biff/compiled_formula.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vandrilo {

// The data validation rules and conditional formats of one sheet as the
// object model keeps them and the DV and CF records carry them. Formulas
// are in the engine's stored form, compiled as cell formulas of the first
// cell of the rule's first area: the file measures their relative
// references from that cell.

// One rectangle of cells, 0-based and ordered.
struct TRuleArea {
    uint16_t Row1 = 0, Row2 = 0;
    uint8_t Col1 = 0, Col2 = 0;

    bool Contains(int32_t row, int32_t col) const
    {
        return row >= Row1 && row <= Row2 && col >= Col1 && col <= Col2;
    }
    bool Overlaps(const TRuleArea& other) const
    {
        return Row1 <= other.Row2 && other.Row1 <= Row2 && Col1 <= other.Col2 && other.Col1 <= Col2;
    }
    bool operator==(const TRuleArea&) const = default;
};

// The area of 0-based bounds, ordered and on the sheet.
inline TRuleArea RuleArea(int32_t row1, int32_t row2, int32_t col1, int32_t col2)
{
    return {static_cast<uint16_t>(row1), static_cast<uint16_t>(row2), static_cast<uint8_t>(col1),
            static_cast<uint8_t>(col2)};
}

// The parts of areas left when a rectangle is cut out of them (up to four
// pieces per area: above, below, left and right of the cut).
std::vector<TRuleArea> CutArea(const std::vector<TRuleArea>& areas, const TRuleArea& cut);

// A data validation rule; the numbers are the file's (type 0-7, error
// style 0 stop, 1 warning, 2 information, operator 0 between .. 7 less or
// equal).
struct TValidationRule {
    std::vector<TRuleArea> Areas;
    uint8_t Type = 0;
    uint8_t ErrorStyle = 0;
    uint8_t Operator = 0;
    bool ExplicitList = false; // Formula1 is one text of items separated by NUL
    bool IgnoreBlank = true;
    bool InCellDropdown = true;
    bool ShowInput = true;
    bool ShowError = true;
    std::u16string InputTitle, InputMessage, ErrorTitle, ErrorMessage;
    TCompiledFormula Formula1, Formula2;
};

// The format a conditional format rule lays over its cells; colours are
// palette indexes as the file holds them (8..63), a missing value leaves
// the cell's own.
struct TConditionStyle {
    std::optional<uint8_t> FontColor;
    std::optional<bool> Bold, Italic, Strikeout;
    std::optional<uint8_t> Underline; // the file's underline code
    // Left, right, top, bottom: line style code and colour.
    std::optional<uint8_t> BorderStyle[4];
    uint8_t BorderColor[4] = {64, 64, 64, 64};
    std::optional<uint8_t> Pattern; // the file's fill pattern code
    std::optional<uint8_t> PatternColor, FillColor;

    bool HasFont() const { return FontColor || Bold || Italic || Strikeout || Underline; }
    bool HasBorder() const
    {
        return BorderStyle[0] || BorderStyle[1] || BorderStyle[2] || BorderStyle[3];
    }
    bool HasFill() const { return Pattern || PatternColor || FillColor; }
};

// One rule of a conditional format: type 1 compares the cell's value
// (operator 1 between .. 8 less or equal), type 2 is a formula (operator 0).
struct TConditionRule {
    uint8_t Type = 1;
    uint8_t Operator = 0;
    TCompiledFormula Formula1, Formula2;
    TConditionStyle Style;
};

// A conditional format: up to three rules over a list of areas.
struct TConditionalFormat {
    static constexpr std::size_t kMaxRules = 3;
    std::vector<TRuleArea> Areas;
    std::vector<TConditionRule> Rules;
};

struct TSheetRules {
    std::vector<TValidationRule> Validations;
    std::vector<TConditionalFormat> Conditions;
};

} // namespace vandrilo
