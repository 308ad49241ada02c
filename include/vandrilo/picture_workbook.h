#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace vandrilo {

/// What the one-click command builds: a workbook with one sheet holding one
/// picture whose top-left corner sits at a cell.
struct TPictureWorkbookOptions {
    /// The picture file to place.
    std::filesystem::path Picture = "Image1.jpg";
    /// The bytes of a picture file already in memory; when not empty they
    /// are placed instead of the file Picture names.
    std::vector<uint8_t> PictureData;
    /// The workbook file to write.
    std::filesystem::path Output = "Vandrilo.xls";
    /// When set, the workbook goes to this stream instead of to Output (it
    /// is built in memory and written in one piece once complete).
    std::ostream* OutputStream = nullptr;
    /// The name of the one sheet; it must not be empty.
    std::u16string SheetName = u"Sheet with image";
    /// The anchor cell, 1-based: (2, 2) is B2.
    int32_t Row = 2;
    int32_t Column = 2; ///< The anchor cell's 1-based column.
};

/// What CreatePictureWorkbook did.
struct TPictureWorkbookResult {
    /// SaveAs's result code: 1 success, -1 failed write, -2 file not created.
    int32_t SaveResult = 0;
    /// False when the picture was missing, damaged or incomplete, or of a
    /// kind the workbook cannot hold (the kind follows the content); the
    /// workbook is then saved with an empty sheet.
    bool PicturePlaced = false;
};

/// Builds the workbook (one sheet named SheetName, the anchor cell selected,
/// the picture placed there) and saves it as BIFF8 to Output, replacing an
/// existing file only when the save succeeds. A picture file that exists but
/// cannot be read raises EXLSError and nothing is written. A sheet name the
/// sheet rules refuse, or an anchor outside the sheet, raises EXLSError too.
TPictureWorkbookResult CreatePictureWorkbook(const TPictureWorkbookOptions& options);

} // namespace vandrilo
