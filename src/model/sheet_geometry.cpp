// Where shapes lie on a sheet: the drawing knows a shape's size in points
// and its anchor in cells plus fractions of cells; the sheet translates
// between the two from its column widths and row heights. Hidden columns
// and rows have no extent.
#include <vandrilo/worksheet.h>
#include "model/a1_reference.h"
#include "model/column_info.h"
#include "model/row_info.h"

#include <cmath>

namespace vandrilo {

namespace {

// Rounds to hundredths, ties to even.
double Hundredths(double value) { return std::nearbyint(value * 100.0) / 100.0; }

// One axis of the sheet: its last index, how many parts an offset counts a
// cell in (1024 for columns, 256 for rows) and the extent of each cell.
struct Axis {
    int32_t last;
    double parts;
    const IXLSWorksheet& sheet;
    bool columns;

    double Extent(int32_t index) const
    {
        return columns ? sheet.ColumnWidthPoints(index) : sheet.RowHeightPoints(index);
    }

    // Walks from start + step over distance points (the sign gives the
    // direction); the cell where the distance runs out and the offset in it.
    bool FindOffset(int32_t start, double distance, uint16_t& index, uint16_t& offset) const
    {
        const int step = distance >= 0 ? 1 : -1;
        distance = std::fabs(distance);
        double accumulated = 0;
        for (int32_t i = start + step;; i += step) {
            if (i < 0 || i > last) return false;
            const double extent = Extent(i);
            if (accumulated + extent >= distance) {
                index = static_cast<uint16_t>(i);
                double fraction;
                if (accumulated + extent == distance) {
                    fraction = step > 0 ? 1.0 : 0.0;
                } else {
                    fraction = (distance - accumulated) / extent;
                    if (step < 0) fraction = 1.0 - fraction;
                }
                offset = static_cast<uint16_t>(std::nearbyint(fraction * parts));
                return true;
            }
            accumulated += extent;
        }
    }

    // The cell and end fraction where a shape starting at (start, fraction
    // g) with the given size ends. `stop` is the last index the walk may
    // reach before it gives up at `fallback`.
    void WalkEnd(int32_t start, double g, double size, int32_t stop, int32_t fallback,
                 uint16_t& end, uint16_t& endOffset) const
    {
        int32_t i = start;
        double fraction = 0;
        double remaining = size;
        // No extent (or not a number): the shape ends where it starts,
        // never at the sheet's last cell.
        bool found = !(size > 0);
        while (!found && remaining > 0 && i <= stop) {
            const double extent = Extent(i);
            if (extent > 0) {
                const double available = i == start ? (1 - g) * extent : extent;
                if (remaining > available) {
                    remaining -= available;
                } else {
                    fraction = remaining / extent + (i == start ? g : 0);
                    found = true;
                    break;
                }
            }
            ++i;
        }
        if (!found) {
            i = fallback;
            fraction = 1;
        }
        if (fraction > 1) fraction = 1;
        end = static_cast<uint16_t>(i);
        endOffset = static_cast<uint16_t>(std::trunc(fraction * parts));
    }

    // The extent covered from (first, firstOffset) to (last, lastOffset).
    double Span(int32_t first, uint16_t firstOffset, int32_t lastIndex, uint16_t lastOffset) const
    {
        double total = 0;
        for (int32_t i = first; i <= lastIndex; ++i) total += Extent(i);
        total -= firstOffset / parts * Extent(first);
        total -= (1 - lastOffset / parts) * Extent(lastIndex);
        return total;
    }
};

} // namespace

double IXLSWorksheet::ColumnWidthPoints(int32_t col) const
{
    if (FColumnInfo->GetHidden(col)) return 0;
    return Hundredths(FColumnInfo->GetWidth(col) * 225.0 / 40.0);
}

double IXLSWorksheet::RowHeightPoints(int32_t row) const
{
    if (FRowInfo->GetHidden(row)) return 0;
    return Hundredths(FRowInfo->GetHeight(row));
}

void IXLSWorksheet::GetShapeRect2(uint16_t row1, uint16_t row1Offset, uint16_t col1,
                                  uint16_t col1Offset, double height, double width, uint16_t& row2,
                                  uint16_t& row2Offset, uint16_t& col2, uint16_t& col2Offset) const
{
    row2 = row1;
    col2 = col1;
    row2Offset = col2Offset = 0;
    const double f = row1Offset / 256.0;
    const double g = col1Offset / 1024.0;
    if (f > 1 || g > 1) return;
    const Axis columns{kMaxCol, 1024, *this, true};
    const Axis rows{kMaxRow, 256, *this, false};
    columns.WalkEnd(col1, g, width, kMaxCol, kMaxCol, col2, col2Offset);
    rows.WalkEnd(row1, f, height, kMaxRow - 1, kMaxRow - 1, row2, row2Offset);
}

void IXLSWorksheet::GetShapeSize(uint16_t row1, uint16_t row1Offset, uint16_t row2,
                                 uint16_t row2Offset, uint16_t col1, uint16_t col1Offset,
                                 uint16_t col2, uint16_t col2Offset, double& width,
                                 double& height) const
{
    if (row2 < row1 || col2 < col1 || row1Offset > 256 || row2Offset > 256 || col1Offset > 1024 ||
        col2Offset > 1024) {
        width = height = 10.0;
        return;
    }
    width = Axis{kMaxCol, 1024, *this, true}.Span(col1, col1Offset, col2, col2Offset);
    height = Axis{kMaxRow, 256, *this, false}.Span(row1, row1Offset, row2, row2Offset);
}

void IXLSWorksheet::GetShapeRect(uint16_t row, uint16_t col, double height, double width,
                                 uint16_t& row1, uint16_t& row1Offset, uint16_t& row2,
                                 uint16_t& row2Offset, uint16_t& col1, uint16_t& col1Offset,
                                 uint16_t& col2, uint16_t& col2Offset) const
{
    const Axis columns{kMaxCol, 1024, *this, true};
    const Axis rows{kMaxRow, 256, *this, false};
    // A pair of walks succeeds when both do; the second runs only after the
    // first succeeded.
    const auto pair = [](const Axis& axis, int32_t start1, double distance1, uint16_t& index1,
                         uint16_t& offset1, int32_t start2, double distance2, uint16_t& index2,
                         uint16_t& offset2) {
        return axis.FindOffset(start1, distance1, index1, offset1) &&
               axis.FindOffset(start2, distance2, index2, offset2);
    };

    if (!pair(columns, col, 10.5, col1, col1Offset, col, 10.5 + width, col2, col2Offset) &&
        !pair(columns, col, -10.5, col2, col2Offset, col, -(width + 10.5), col1, col1Offset)) {
        col1 = static_cast<uint16_t>(col < 253 ? col + 1 : col - 1);
        col1Offset = 192;
        col2 = static_cast<uint16_t>(col1 + 1);
        col2Offset = 806;
    }
    if (!pair(rows, row, -10.5, row1, row1Offset, row - 1, height - 10.5, row2, row2Offset) &&
        !pair(rows, row, 0, row1, row1Offset, row, height, row2, row2Offset) &&
        !pair(rows, row, -(height + 5), row1, row1Offset, row, -5, row2, row2Offset)) {
        row1 = static_cast<uint16_t>(row == 0 ? 0 : (row >= 65532 ? row - 4 : row - 1));
        row1Offset = 105;
        row2 = static_cast<uint16_t>(row1 + 4);
        row2Offset = 196;
    }
}

} // namespace vandrilo
