#pragma once

#include "biff/compiled_formula.h"
#include "chart/chart_model.h"

#include <cstdint>
#include <functional>

namespace vandrilo {

class TXLSBlobList;

// What the chart writer asks the workbook it writes into.
struct TChartSaveContext {
    // Turns a stored formula into its file form (sheets by EXTERNSHEET
    // position); false when it cannot, and the reference is then left out.
    std::function<bool(const TCompiledFormula& stored, TCompiledFormula& file)> ToFile;
    // The workbook palette index (8 to 63) nearest an RGB colour, which the
    // format records carry beside the colour itself.
    std::function<uint16_t(uint32_t rgb)> PaletteIndex;
};

// Appends the chart substream of a chart object to list, as it follows the
// object's OBJ record in a sheet:
//
//   BOF (chart)  page setup  Units
//   Chart Begin
//     Scl PlotGrowth  chart area Frame
//     Series Begin BRAI x4 (name, values, categories, bubbles)
//                  DataFormat Begin formats End  SerToCrt End   (each series)
//     ShtProps AxesUsed
//     AxisParent Begin Pos
//       axes (category or X, value) with their titles, PlotArea Frame
//       ChartFormat Begin Bar/Line/Pie/Area/Scatter CrtLink [Legend] End
//     End
//     [title Text]  [data label Text of each labelled series]
//   End
//   Dimensions  SIIndex 1..3 with the literal values  EOF
//
// Answers xlsOK, or the first failure of the list (a record whose length
// does not match what was written is never appended).
[[nodiscard]] int32_t WriteChartSubstream(const TChartModel& chart,
                                          const TChartSaveContext& context, TXLSBlobList& list);

} // namespace vandrilo
