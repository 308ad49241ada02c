#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace vandrilo {

class TBitmap;

// Result of GetPictureFileSize for Windows metafiles: the file is not
// measured; the size comes from loading the metafile.
inline constexpr int32_t xlsPictureIsMetafile = 7;

// The size every failed measurement reports, in points.
inline constexpr double xlsDefaultPictureSize = 100.0;

// The extension that selects how a picture file is read: the text after the
// last dot of the file name, at most its first 5 characters, lower-cased
// (ASCII letters only). Empty when the name has no extension.
std::string PictureFileExtension(const std::filesystem::path& fileName);

// The size in points (pixels x 0.75, that is 96 pixels per inch) of a picture
// file, read from its header; the extension selects the reader:
// "jpg"/"jpeg" scan the markers up to the frame header, "png" reads the IHDR
// fields, "bmp" the info header, "gif" is always 100 x 100 points.
// Answers 1 when a size was read, xlsPictureIsMetafile for "wmf" and "emf",
// and -1 otherwise (unknown extension, unreadable file, file too short or not
// of its kind); every answer other than 1 sets both sizes to 100 points.
// Any file content is safe: nothing is read beyond the file and the work is
// at most linear in the file's length.
// Whether a picture can be read from path: it must be a regular file, so
// that a pipe or a device never blocks the reader.
bool IsRegularFile(const std::filesystem::path& path);

int32_t GetPictureFileSize(const std::filesystem::path& fileName, double& width, double& height);

// The same measurement of picture bytes already in memory; extension as
// PictureFileExtension gives it.
int32_t GetPictureSize(std::string_view extension, std::span<const uint8_t> data, double& width,
                       double& height);

// The size in points of a bitmap: 1, or -1 and 100 x 100 points for an empty
// bitmap.
int32_t GetBitmapSize(const TBitmap& bitmap, double& width, double& height);

} // namespace vandrilo
