#pragma once

#include "biff/xls_blob.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vandrilo {

// What an autofilter comparison holds (the AFDOper's vt): nothing, a
// number, a text, a Boolean or error value, or "all blanks" / "all non
// blanks".
enum class TFilterValue : uint8_t { None, Number, Text, BoolErr, Blanks, NonBlanks };

// The comparison signs of an AFDOper, as the file numbers them.
enum TFilterSign : uint8_t {
    kSignLess = 1,
    kSignEqual = 2,
    kSignLessEqual = 3,
    kSignGreater = 4,
    kSignNotEqual = 5,
    kSignGreaterEqual = 6,
};

// One comparison of an autofilter column.
struct TFilterCondition {
    TFilterValue Kind = TFilterValue::None;
    uint8_t Sign = kSignEqual;
    double Number = 0;
    std::u16string Text;
    bool IsError = false; // BoolErr: an error code rather than a Boolean
    uint8_t BoolErr = 0;  // BoolErr: 0/1, or the error code
};

// The criteria of one column of an autofilter: two comparisons joined by
// and/or, or a top 10 (by count or percent) whose first comparison holds
// the limiting value.
struct TFilterColumn {
    uint16_t Entry = 0; // 0-based column within the filter's range
    bool Or = false;
    bool Top10 = false;
    bool Top = true;
    bool Percent = false;
    uint16_t TopCount = 0; // items, or percent; 1..500
    TFilterCondition Cond1, Cond2;
};

// A sheet's autofilter as the model keeps it; rows and columns 0-based.
struct TSheetAutoFilter {
    bool On = false;
    int32_t Row1 = 0, Row2 = 0, Col1 = 0, Col2 = 0;
    std::vector<TFilterColumn> Columns; // the columns with criteria, by Entry
    std::vector<int32_t> HiddenRows;    // rows the criteria hid, ascending
    int32_t ExternID = -1;              // the sheet's own extern id, for the filter database

    int32_t ColumnCount() const { return On ? Col2 - Col1 + 1 : 0; }
    // The criteria of a 0-based column of the range; nullptr when it has none.
    const TFilterColumn* Find(int32_t entry) const;
};

// The most items (and percent) a top 10 filter takes.
inline constexpr uint16_t kMaxTopCount = 500;

// AUTOFILTERINFO: how many columns show a drop-down arrow.
std::unique_ptr<TXLSBlob> AutoFilterInfoRecord(uint16_t columns);
// The AUTOFILTER record of a column with criteria: BIFF8 texts in UTF-16
// or Latin-1 as they fit, BIFF5 texts in codePage. nullptr for a text over
// 255 characters.
std::unique_ptr<TXLSBlob> AutoFilterRecord(const TFilterColumn& column, bool biff5,
                                           uint16_t codePage);
// Reads an AUTOFILTER body; false for a body too short for what it
// declares or an unknown kind of comparison.
bool ParseAutoFilterRecord(std::span<const uint8_t> body, bool biff5, uint16_t codePage,
                           TFilterColumn& column);

} // namespace vandrilo
