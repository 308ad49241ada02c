#include <vandrilo/picture_workbook.h>

#include <vandrilo/shapes.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>
#include "imaging/picture_size.h"

#include <fstream>

namespace vandrilo {

TPictureWorkbookResult CreatePictureWorkbook(const TPictureWorkbookOptions& options)
{
    // A picture that is there but cannot be read ends the command before
    // anything is written, so the user learns why no picture would appear.
    std::error_code error;
    if (std::filesystem::exists(options.Picture, error) &&
        (!IsRegularFile(options.Picture) || !std::ifstream(options.Picture, std::ios::binary)))
        throw EXLSError("Cannot open the picture file " + options.Picture.string());

    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    if (!book->WorkSheets().CheckSheetName(sheet->Index(), options.SheetName) ||
        options.SheetName.empty())
        throw EXLSError("Invalid sheet name");
    sheet->SetName(options.SheetName);
    sheet->Cells()->Item(options.Row, options.Column)->Select();

    TPictureWorkbookResult result;
    result.PicturePlaced = sheet->Shapes().AddPicture(options.Picture) != nullptr;
    result.SaveResult = book->SaveAs(options.Output.u16string());
    return result;
}

} // namespace vandrilo
