#pragma once

// A workbook for chart tests: the data on a sheet "Data", the charts on a
// sheet "Report" after it, so references cross sheets.

#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

namespace vandrilo::testing {

struct ChartBook {
    TXLSWorkbook book;
    IXLSWorksheet& data = *book.WorkSheets().Add();
    IXLSWorksheet& report = *book.WorkSheets().Add();
    ChartBook()
    {
        data.SetName(u"Data");
        report.SetName(u"Report");
    }
};

} // namespace vandrilo::testing
