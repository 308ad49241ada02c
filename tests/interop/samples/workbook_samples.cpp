// Workbooks without cells or pictures: the road workbook's empty sheet, the
// same in BIFF5, and a workbook that exercises the sheet settings, in both
// formats.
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

void Check(int32_t result, const char* call)
{
    if (result != 1) throw std::runtime_error(std::string(call) + " failed");
}

using testing::RoadWorkbook;

// Frozen and split panes, zoom, protection, a hidden sheet, a print area
// and print titles of rows and columns.
std::shared_ptr<TXLSWorkbook> SheetSettingsBook()
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorkSheets& sheets = book->WorkSheets();
    IXLSWorksheet* first = sheets.Add();
    first->SetName(u"Frozen");
    Check(first->FreezePanes(2, 1, 1, 2), "FreezePanes");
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
    Check(third->ThawPanes(-1, -1, 2, 10), "ThawPanes");
    return book;
}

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
    Save(*SheetSettingsBook(), dir / "sheet_settings.xls", 2);
}

VANDRILO_SAMPLE(sheet_settings_biff5)
{
    Save(*SheetSettingsBook(), dir / "sheet_settings_biff5.xls", 1);
}

// A 1904 workbook with a time of day, a duration, a date and a date before
// 1904, each in a format that shows it, in column A; column B holds the
// same numbers in General.
VANDRILO_SAMPLE(dates_1904)
{
    auto book = std::make_shared<TXLSWorkbook>();
    book->SetDate1904(true);
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    const struct {
        double value;
        const char* format;
    } rows[] = {{0.5, "hh:mm"}, {1.25, "[h]:mm"}, {45000.25, "yyyy-mm-dd hh:mm"}, {100, "yyyy-mm-dd"}};
    int32_t row = 1;
    for (const auto& r : rows) {
        IXLSRangeRef cell = sheet->Cells()->Item(row, 1);
        cell->SetValue(Variant::Double(r.value));
        cell->SetNumberFormat(Variant::Utf8(r.format));
        sheet->Cells()->Item(row++, 2)->SetValue(Variant::Double(r.value));
    }
    Save(*book, dir / "dates_1904.xls", 2);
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
