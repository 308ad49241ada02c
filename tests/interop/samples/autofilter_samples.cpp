// Autofilters for the real readers: one sheet per kind of criteria, each
// over the same little list at B2:D8 (not at A1), the last sheet with a
// picture and a comment beside its filter; the same workbook in BIFF5.
#include "sample_registry.h"
#include <vandrilo/autofilter.h>
#include <vandrilo/comments.h>
#include <vandrilo/range.h>
#include <vandrilo/shapes.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

#include <stdexcept>
#include <string>

namespace {

using namespace vandrilo;

struct SheetCase {
    const char16_t* name;
    int32_t field;
    const char16_t* criteria1;
    int32_t op;
    const char16_t* criteria2;
};

// Sheet name, field, criteria and operator; a field of 0 only turns the
// arrows on. test_autofilter.py holds the rows each leaves shown.
const SheetCase kCases[] = {
    {u"Greater", 2, u">10", xlAnd, u""},
    {u"Between", 2, u">=7", xlAnd, u"<=20"},
    {u"TextOr", 1, u"=apple", xlOr, u"=cherry"},
    {u"Wildcard", 1, u"=a*", xlAnd, u""},
    {u"NotEqual", 1, u"<>banana", xlAnd, u""},
    {u"Top3", 2, u"3", xlTop10Items, u""},
    {u"Bottom40", 2, u"40", xlBottom10Percent, u""},
    {u"Blanks", 1, u"=", xlAnd, u""},
    {u"NonBlanks", 2, u"<>", xlAnd, u""},
    {u"Flags", 3, u"=TRUE", xlAnd, u""},
    {u"ArrowsOnly", 0, u"", xlAnd, u""},
    {u"Shapes", 2, u"<10", xlAnd, u""},
};

void FillList(IXLSWorksheet& sheet)
{
    const char16_t* names[] = {u"Name", u"apple",   u"Banana", u"cherry",
                               nullptr, u"avocado", u"grape"};
    const double qty[] = {0, 5, 12, 20, 7, 30, -1};
    for (int32_t k = 0; k < 7; ++k) {
        const int32_t row = 2 + k;
        if (names[k])
            sheet.RCRange(row, 2, row, 2)->SetValue(Variant::String(names[k]));
        if (k == 0) {
            sheet.RCRange(row, 3, row, 3)->SetValue(Variant::String(u"Qty"));
            sheet.RCRange(row, 4, row, 4)->SetValue(Variant::String(u"Flag"));
            continue;
        }
        if (qty[k] >= 0)
            sheet.RCRange(row, 3, row, 3)->SetValue(Variant::Double(qty[k]));
        if (k <= 3)
            sheet.RCRange(row, 4, row, 4)->SetValue(Variant::Boolean(k != 2));
    }
}

void Write(const std::filesystem::path& path, int32_t format)
{
    auto book = std::make_shared<TXLSWorkbook>();
    for (const SheetCase& c : kCases) {
        IXLSWorksheet& sheet = *book->WorkSheets().Add();
        sheet.SetName(c.name);
        FillList(sheet);
        const auto list = sheet.Range(u"B2", u"D8");
        const int32_t result = c.field == 0
                                   ? list->AutoFilter()
                                   : list->AutoFilter(c.field, c.criteria1, c.op, c.criteria2);
        if (result != 1)
            throw std::runtime_error("autofilter refused");
        if (std::u16string_view(c.name) == u"Shapes" && format != 1) {
            sheet.Range(u"F3", u"F3")->Select();
            if (!sheet.Shapes().AddPicture(std::filesystem::path(VANDRILO_TEST_DATA) /
                                           "magenta_320x240.png"))
                throw std::runtime_error("picture refused");
            if (!sheet.Range(u"B10", u"B10")->AddComment(u"Filtered list above"))
                throw std::runtime_error("comment refused");
        }
    }
    if (book->SaveAs(path.string(), format) != 1)
        throw std::runtime_error("save failed");
}

} // namespace

VANDRILO_SAMPLE(autofilter)
{
    Write(dir / "autofilter.xls", 2);
    Write(dir / "autofilter5.xls", 1);
}
