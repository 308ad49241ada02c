#pragma once

#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

#include <memory>

namespace vandrilo::testing {

// The one-click command's workbook without its picture: one sheet "Sheet
// with image" with B2 selected.
inline std::shared_ptr<TXLSWorkbook> RoadWorkbook()
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName(u"Sheet with image");
    sheet->Cells()->Item(2, 2)->Select();
    return book;
}

} // namespace vandrilo::testing
