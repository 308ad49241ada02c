// What a sheet's charts ask of their sheet and workbook: references
// compiled by the workbook's formula engine, their file form at save time,
// the palette, and where a point on the sheet lies.

#include "chart/chart_shape.h"
#include "model/formula_records.h"
#include "model/workbook_formulas.h"
#include <vandrilo/charts.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>

namespace vandrilo {

namespace {

// Palette entry of the workbook's first colour number.
constexpr uint16_t PaletteOffset = 7;

} // namespace

TXLSChartObjects& IXLSWorksheet::ChartObjects()
{
    if (FChartObjects)
        return *FChartObjects;
    TXLSWorkbook* book = FWorkbook;
    TChartHost host;
    host.Compile = [this, book](std::u16string_view text, TCompiledFormula& formula) {
        // Compiled as a defined name is: references wanted, and a reference
        // without a sheet name is to this sheet.
        return book->_Formula().Compile(text, this, 0, 0, TFormulaKind::Name, formula).Ok();
    };
    host.Save.ToFile = [book](const TCompiledFormula& stored, TCompiledFormula& file) {
        return FormulaToFileForm(stored, FormulaIds(*book), file);
    };
    host.Save.PaletteIndex = [book](uint32_t rgb) {
        return static_cast<uint16_t>(book->FindColorIndex(rgb) + PaletteOffset);
    };
    host.Place = [this](double left, double top, uint16_t& row, uint16_t& rowOffset, uint16_t& col,
                        uint16_t& colOffset) {
        GetShapeRect2(0, 0, 0, 0, top, left, row, rowOffset, col, colOffset);
    };
    FChartObjects = std::make_unique<TXLSChartObjects>(*FDrawing, host);
    return *FChartObjects;
}

} // namespace vandrilo
