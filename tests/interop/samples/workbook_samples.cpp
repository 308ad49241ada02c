// Workbooks without cells or pictures: the road workbook's empty sheet, the
// same in BIFF5, and a workbook that exercises the sheet settings.
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include "sample_registry.h"
#include "support/road_workbook.h"

#include <stdexcept>

namespace {

using namespace vandrilo;

void Save(TXLSWorkbook& book, const std::filesystem::path& path, int32_t format)
{
    const int32_t result = book.SaveAs(path.string(), format);
    if (result != 1) throw std::runtime_error("SaveAs failed with " + std::to_string(result));
}

using testing::RoadWorkbook;

} // namespace

VANDRILO_SAMPLE(empty_road)
{
    Save(*RoadWorkbook(), dir / "empty_road.xls", 2);
}

VANDRILO_SAMPLE(empty_road_biff5)
{
    Save(*RoadWorkbook(), dir / "empty_road_biff5.xls", 1);
}

VANDRILO_SAMPLE(sheet_settings)
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorkSheets& sheets = book->WorkSheets();
    IXLSWorksheet* first = sheets.Add();
    first->SetName(u"Frozen");
    first->FreezePanes(2, 1, 1, 2);
    first->SetZoom(Variant::Integer(150));
    first->PageSetup()->SetPrintArea(u"A1:C3");
    first->PageSetup()->SetCenterHeader(u"Header");
    IXLSWorksheet* second = sheets.Add();
    second->SetName(u"Protected \u00E9\u20AC");
    second->Protect(u"secret");
    second->PageSetup()->SetPrintTitleRows(u"$1:$2");
    second->PageSetup()->SetPrintTitleColumns(u"$A:$B");
    IXLSWorksheet* third = sheets.Add();
    third->SetName(u"Hidden");
    third->SetVisible(Variant::Integer(1));
    third->ThawPanes(-1, -1, 2, 10);
    Save(*book, dir / "sheet_settings.xls", 2);
}

VANDRILO_SAMPLE(five_sheets)
{
    // Renamed, moved, one deleted and one hidden: tab order Third, First,
    // Fourth, Fifth, with First hidden.
    auto book = RoadWorkbook();
    IXLSWorkSheets& sheets = book->WorkSheets();
    for (const char16_t* name : {u"First", u"Second", u"Third", u"Fourth", u"Fifth"})
        sheets.Add()->SetName(std::u16string_view(name));
    sheets.Delete(sheets.GetIndexByName(u"Second"));
    sheets.Get(sheets.GetIndexByName(u"Third"))->Move(sheets.Get(sheets.GetIndexByName(u"First")));
    sheets.Get(sheets.GetIndexByName(u"First"))->SetVisible(Variant::Boolean(false));
    Save(*book, dir / "five_sheets.xls", 2);
}
