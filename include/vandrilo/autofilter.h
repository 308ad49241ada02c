#pragma once

/// \file
/// The autofilter of a worksheet (TXLSAutoFilter): drop-down arrows over the
/// header row of a block of cells and, per column, criteria that hide the
/// rows they leave out. Turned on and given criteria through
/// TXLSRange::AutoFilter, removed through IXLSWorksheet::SetAutoFilterMode.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vandrilo {

class IXLSWorksheet;
class TXLSRange;

/// How the criteria of an autofilter column are read.
enum TXlAutoFilterOperator : int32_t {
    xlAnd = 1,             ///< Rows meeting Criteria1 and (when given) Criteria2.
    xlOr = 2,              ///< Rows meeting Criteria1 or Criteria2.
    xlTop10Items = 3,      ///< The rows of the highest numbers; Criteria1 gives how many.
    xlBottom10Items = 4,   ///< The rows of the lowest numbers; Criteria1 gives how many.
    xlTop10Percent = 5,    ///< The highest numbers; Criteria1 gives the percentage of rows.
    xlBottom10Percent = 6, ///< The lowest numbers; Criteria1 gives the percentage of rows.
};

/// The criteria of one column of an autofilter, as a snapshot.
///
/// A criterion is a comparison and a value: "=abc", "<>x", ">10", "<=2.5",
/// "=*wild?" (* any run of characters, ? one character), "abc" (the same as
/// "=abc"), "=" (blank cells), "<>" (cells that are not blank), "=TRUE",
/// "=#N/A". Numbers compare numerically with number cells, texts compare
/// with text cells without regard to case.
struct TXLSFilter {
    bool On = false;          ///< Whether the column has criteria.
    std::u16string Criteria1; ///< The first criterion, or the count or percentage of a top 10.
    int32_t Operator = xlAnd; ///< A TXlAutoFilterOperator.
    std::u16string Criteria2; ///< The second criterion; empty when there is none.
};

/// The filters of an autofilter's columns, one per column of its range, as
/// a snapshot taken by TXLSAutoFilter::Filters.
class TXLSFilters {
public:
    /// A collection of the given filters; for library use.
    explicit TXLSFilters(std::vector<TXLSFilter> items) : FItems(std::move(items)) {}
    /// How many columns the autofilter spans.
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    /// The filter of a 1-based column of the range; nullptr outside 1..Count.
    const TXLSFilter* Item(int32_t index) const
    {
        return index >= 1 && index <= Count() ? &FItems[static_cast<size_t>(index - 1)] : nullptr;
    }

private:
    std::vector<TXLSFilter> FItems;
};

/// The autofilter of a sheet, from IXLSWorksheet::AutoFilter. It names the
/// sheet, not a filter: it stays usable while the sheet lives and always
/// shows the sheet's current filter.
class TXLSAutoFilter {
public:
    /// The autofilter of a sheet; for library use.
    explicit TXLSAutoFilter(IXLSWorksheet& sheet) : FSheet(sheet) {}

    /// Whether the sheet has an autofilter.
    bool Exists() const;
    /// The cells the filter covers, header row first; nullptr without a filter.
    std::shared_ptr<TXLSRange> Range() const;
    /// The criteria of each column of the range (none without a filter).
    TXLSFilters Filters() const;
    /// Whether a column has criteria, so that rows may be hidden by them.
    bool FilterMode() const;

private:
    IXLSWorksheet& FSheet;
};

} // namespace vandrilo
