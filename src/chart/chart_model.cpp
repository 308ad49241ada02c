#include "chart/chart_model.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vandrilo {

namespace {

struct TChartTypeEntry {
    int32_t Constant;
    TChartStyle Style;
};

using K = TChartKind;
using G = TChartGrouping;

// The chart type constants as the spreadsheet's object model numbers them.
constexpr std::array<TChartTypeEntry, 20> ChartTypes{{
    {51, {K::Column, G::Clustered}},
    {52, {K::Column, G::Stacked}},
    {53, {K::Column, G::Percent}},
    {57, {K::Bar, G::Clustered}},
    {58, {K::Bar, G::Stacked}},
    {59, {K::Bar, G::Percent}},
    {4, {K::Line, G::Clustered}},
    {63, {K::Line, G::Stacked}},
    {64, {K::Line, G::Percent}},
    {65, {K::Line, G::Clustered, true}},
    {66, {K::Line, G::Stacked, true}},
    {67, {K::Line, G::Percent, true}},
    {5, {K::Pie, G::Clustered}},
    {-4120, {K::Doughnut, G::Clustered}},
    {-4169, {K::Scatter, G::Clustered, true, false}},
    {74, {K::Scatter, G::Clustered, true, true}},
    {75, {K::Scatter, G::Clustered, false, true}},
    {1, {K::Area, G::Clustered}},
    {76, {K::Area, G::Stacked}},
    {77, {K::Area, G::Percent}},
}};

} // namespace

std::optional<TChartStyle> ChartStyleOf(int32_t chartType)
{
    for (const auto& entry : ChartTypes)
        if (entry.Constant == chartType)
            return entry.Style;
    return std::nullopt;
}

int32_t ChartTypeOf(const TChartStyle& style)
{
    int32_t nearest = ChartTypes.front().Constant;
    bool found = false;
    for (const auto& entry : ChartTypes) {
        const TChartStyle& s = entry.Style;
        if (s.Kind != style.Kind || s.Grouping != style.Grouping)
            continue;
        if (s.Markers == style.Markers && s.Lines == style.Lines)
            return entry.Constant;
        if (!found)
            nearest = entry.Constant, found = true;
    }
    return nearest;
}

} // namespace vandrilo

namespace vandrilo {

namespace {

// Token ids without their class bits (0x20 reference, 0x40 value, 0x60
// array), the class a chart's references carry, and the bytes of each
// token: extern id, then rows and columns.
constexpr uint8_t ptgUnion = 0x10;
constexpr uint8_t ptgParen = 0x15;
constexpr uint8_t ptgRef3d = 0x1A;
constexpr uint8_t ptgArea3d = 0x1B;
constexpr uint8_t ptgRefErr3d = 0x1C;
constexpr uint8_t ptgAreaErr3d = 0x1D;
constexpr uint8_t ptgClassMask = 0x60;
constexpr uint8_t ptgClassReference = 0x20;
constexpr size_t ref3dSize = 7;
constexpr size_t area3dSize = 11;
constexpr uint16_t columnMask = 0x00FF;

uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The cells of an area token at `at`: rows first..last, columns likewise.
uint32_t AreaCells(const std::vector<uint8_t>& bytes, size_t at)
{
    const uint32_t rows = uint32_t(std::abs(WordAt(bytes, at + 5) - WordAt(bytes, at + 3))) + 1;
    const int first = WordAt(bytes, at + 7) & columnMask;
    const int last = WordAt(bytes, at + 9) & columnMask;
    return rows * (uint32_t(std::abs(last - first)) + 1);
}

} // namespace

bool MakeChartReference(TCompiledFormula& formula, uint16_t& cells)
{
    std::vector<uint8_t>& bytes = formula.Bytes;
    const size_t end = formula.TokenSize;
    if (end == 0 || end > bytes.size() || formula.TokenSize != bytes.size())
        return false;
    uint32_t total = 0;
    for (size_t at = 0; at < end;) {
        const uint8_t ptg = bytes[at];
        if (ptg == ptgUnion || ptg == ptgParen) {
            ++at;
            continue;
        }
        const uint8_t base = ptg & ~ptgClassMask;
        const size_t size = base == ptgRef3d || base == ptgRefErr3d     ? ref3dSize
                            : base == ptgArea3d || base == ptgAreaErr3d ? area3dSize
                                                                        : 0;
        if (size == 0 || (ptg & ptgClassMask) == 0 || at + size > end)
            return false;
        bytes[at] = base | ptgClassReference;
        total += base == ptgArea3d ? AreaCells(bytes, at) : 1;
        at += size;
    }
    cells = static_cast<uint16_t>(std::min<uint32_t>(total, 0xFFFF));
    return true;
}

} // namespace vandrilo
