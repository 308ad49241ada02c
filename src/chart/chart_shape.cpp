#include "chart/chart_shape.h"

#include <vandrilo/xls_error.h>

#include <array>
#include <utility>

namespace vandrilo {

namespace {

// A host control with an anchor and a shape type.
constexpr uint32_t ChartShapeFlags = 0x00000A00;
constexpr uint8_t ChartShapeVersion = 2;

// The shape properties a chart frame carries: locked against grouping,
// text fitted to the shape, the chart's own fill and line colours (palette
// entries 0x4E and 0x4D), no fill hit test, no line, no shadow.
constexpr uint32_t GroupBooleansDefault = 0x00080000;
// OBJ option flags: locked, printed, automatic fill and line.
constexpr uint16_t kChartObjFlags = 0x6011;
constexpr std::array<std::pair<uint16_t, uint32_t>, 9> ChartShapeProperties{{
    {0x007F, 0x01040104},
    {0x00BF, 0x00080008},
    {0x0181, 0x0800004E},
    {0x0183, 0x0800004D},
    {0x01BF, 0x00110010},
    {0x01C0, 0x0800004D},
    {0x01FF, 0x00080000},
    {0x023F, 0x00020000},
    {msopidGroupBooleans, GroupBooleansDefault},
}};

} // namespace

TMSOShapeChart::TMSOShapeChart(TMsoDrawing& ADrawing, TChartHost Host, uint16_t Row,
                               uint16_t RowOffset, uint16_t Col, uint16_t ColOffset, double Width,
                               double Height)
    : TMsoShapeContainer(ADrawing, ChartShapeFlags, msosptHostControl, ChartShapeVersion),
      FHost(std::move(Host))
{
    FObjectType = xlsObjectTypeChart;
    SetWidth(Width);
    SetHeight(Height);
    // The second corner follows from the size when the sheet is saved.
    ClientAnchor().SetClientAnchor(Row, RowOffset, Col, ColOffset, Row, RowOffset, Col, ColOffset);
    for (const auto& [pid, value] : ChartShapeProperties)
        Opt().SetLongValue(pid, value);
}

bool TMSOShapeChart::Visible() const
{
    return GroupVisible();
}

void TMSOShapeChart::SetVisible(bool value)
{
    SetGroupVisible(value, GroupBooleansDefault);
}

bool TMSOShapeChart::SetReference(TChartSource& source, std::u16string_view text) const
{
    TCompiledFormula formula;
    uint16_t cells = 0;
    if (!FHost.Compile || !FHost.Compile(text, formula) || !MakeChartReference(formula, cells))
        return false;
    source = TChartSource{};
    source.Reference = std::move(formula);
    source.Cells = cells;
    return true;
}

int32_t TMSOShapeChart::Store(TMsoDrawingWriter& Writer)
{
    const int32_t result = StoreWithObj(Writer, [this](TXLSBlob& Data) { WriteObj(Data); });
    if (result != xlsOK)
        return result;
    FModel.Width = Width();
    FModel.Height = Height();
    return WriteChartSubstream(FModel, FHost.Save, Writer.List());
}

void TMSOShapeChart::WriteObj(TXLSBlob& Data) const
{
    AddObjHeader(Data, ObjRecordSize - 4, kChartObjFlags);
    Data.AddLong(0); // ftEnd
}

} // namespace vandrilo
