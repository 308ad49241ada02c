#pragma once

#include <vandrilo/picture_workbook.h>

#include <filesystem>
#include <stdexcept>

namespace vandrilo::samples {

// Writes the one-click command's workbook for a picture, or throws when the
// picture was not placed or the save failed.
inline void PlacePicture(const std::filesystem::path& picture, const std::filesystem::path& output)
{
    TPictureWorkbookOptions options;
    options.Picture = picture;
    options.Output = output;
    const TPictureWorkbookResult result = CreatePictureWorkbook(options);
    if (result.SaveResult != 1 || !result.PicturePlaced)
        throw std::runtime_error("picture workbook failed for " + picture.string());
}

} // namespace vandrilo::samples
