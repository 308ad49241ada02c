#pragma once

#include "biff/autofilter_records.h"

#include <optional>
#include <string>
#include <string_view>

namespace vandrilo {

class IXLSWorksheet;

// A criterion as the user writes it ("=abc", ">10", "<>", "=TRUE") read
// into the comparison the file holds; nothing for an empty or malformed
// text or one over 255 characters.
std::optional<TFilterCondition> ParseFilterCriterion(std::u16string_view text);
// The comparison written back as a criterion text, the sign first ("=abc",
// ">10", "=" for blanks, "<>" for non-blanks); empty for none.
std::u16string FilterCriterionText(const TFilterCondition& condition);

// Shows and hides the rows of the sheet's autofilter from its criteria:
// a row is shown when it meets the criteria of every column. A top 10
// column's limiting value is worked out here and kept in its first
// comparison.
void ApplyAutoFilter(IXLSWorksheet& sheet);

// Turns on the autofilter of a sheet read from a file over the area its
// filter database names (0-based), with the criteria the reader put in
// its columns: the drop-down arrows are made and the hidden rows of the
// area with criteria taken as the filter's. Columns past the area are
// dropped.
void RestoreAutoFilter(IXLSWorksheet& sheet, int32_t row1, int32_t row2, int32_t col1,
                       int32_t col2);

} // namespace vandrilo
