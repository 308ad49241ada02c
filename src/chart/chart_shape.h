#pragma once

#include "chart/chart_model.h"
#include "chart/chart_writer.h"
#include "drawing/picture_frame.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace vandrilo {

// The OBJ object type of a chart (its shape is a host control).
inline constexpr uint16_t xlsObjectTypeChart = 5;

// What a chart asks the sheet it stands on, beyond the drawing's geometry.
struct TChartHost {
    // Compiles a reference text ("=Sheet1!$B$2:$B$5") into the workbook's
    // stored form; false when it does not compile.
    std::function<bool(std::u16string_view text, TCompiledFormula& formula)> Compile;
    // The cell and offset (1/256 of the row, 1/1024 of the column) lying
    // left points from the sheet's left edge and top points from its top.
    std::function<void(double left, double top, uint16_t& row, uint16_t& rowOffset, uint16_t& col,
                       uint16_t& colOffset)>
        Place;
    // Answers the formula's file form and the palette, for the save.
    TChartSaveContext Save;
};

// An embedded chart: a host-control shape anchored to cells like a
// picture, followed in the sheet stream by its OBJ record (a chart object)
// and the chart's own substream, written from the chart's model.
class TMSOShapeChart : public TMsoShapeContainer {
public:
    // Bytes of the OBJ record, header included.
    static constexpr uint32_t ObjRecordSize = 30;

    // Takes the next object id of the drawing; the top-left corner at a
    // cell and offset, the given size in points.
    TMSOShapeChart(TMsoDrawing& ADrawing, TChartHost Host, uint16_t Row, uint16_t RowOffset,
                   uint16_t Col, uint16_t ColOffset, double Width, double Height);

    bool Visible() const override;
    void SetVisible(bool value) override;

    TChartModel& Model() { return FModel; }
    const TChartModel& Model() const { return FModel; }
    // Compiles a reference for one of the model's sources; false, leaving
    // the source as it was, when the text is not a reference to cells (see
    // MakeChartReference).
    [[nodiscard]] bool SetReference(TChartSource& source, std::u16string_view text) const;

    // The SpContainer in its own MSODRAWING record, the OBJ record, then
    // the chart substream.
    [[nodiscard]] int32_t Store(TMsoDrawingWriter& Writer) override;

private:
    void WriteObj(TXLSBlob& Data) const;

    TChartHost FHost;
    TChartModel FModel;
};

} // namespace vandrilo
