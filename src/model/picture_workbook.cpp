#include <vandrilo/picture_workbook.h>

#include <vandrilo/shapes.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>
#include "imaging/picture_size.h"

#include <fstream>

namespace vandrilo {

namespace {

// The picture in memory when there is one, else the file.
bool PlacePicture(TXLSShapes& shapes, const TPictureWorkbookOptions& options)
{
    if (!options.PictureData.empty())
        return shapes.AddPicture(std::span<const uint8_t>(options.PictureData)) != nullptr;
    return shapes.AddPicture(options.Picture) != nullptr;
}

} // namespace

TPictureWorkbookResult CreatePictureWorkbook(const TPictureWorkbookOptions& options)
{
    // A picture that is there but cannot be read ends the command before
    // anything is written, so the user learns why no picture would appear.
    std::error_code error;
    if (options.PictureData.empty() && std::filesystem::exists(options.Picture, error) &&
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
    result.PicturePlaced = PlacePicture(sheet->Shapes(), options);
    result.SaveResult = options.OutputStream ? book->SaveAs(*options.OutputStream)
                                             : book->SaveAs(options.Output.u16string());
    return result;
}

} // namespace vandrilo
