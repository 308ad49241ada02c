#pragma once

#include "imaging/picture_kind.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vandrilo {

class TBitmap;

// Result of GetPictureFileSize for Windows metafiles: the file is not
// measured; the size comes from loading the metafile.
inline constexpr int32_t xlsPictureIsMetafile = 7;

// The size every failed measurement reports, in points.
inline constexpr double xlsDefaultPictureSize = 100.0;

// The extension of a file name: the text after the last dot, at most its
// first 5 characters, lower-cased (ASCII letters only). Empty when the name
// has no extension. It names files; it never decides a picture's kind.
std::string PictureFileExtension(const std::filesystem::path& fileName);

// Whether a picture can be read from path: it must be a regular file, so
// that a pipe or a device never blocks the reader.
bool IsRegularFile(const std::filesystem::path& path);

// The size in points (pixels x 0.75, that is 96 pixels per inch) of a picture
// file, read from its header; the content selects the reader (see
// DetectPictureKind), whatever the file is called: a JPEG's markers are
// scanned up to the frame header, a PNG's IHDR fields and a BMP's info header
// are read, a GIF is always 100 x 100 points.
// Answers 1 when a size was read, xlsPictureIsMetafile for WMF and EMF
// content, and -1 otherwise (unknown content, unreadable file, file too
// short, a side of 0 pixels); every answer other than 1 sets both sizes to
// 100 points.
// Any file content is safe: nothing is read beyond the file and the work is
// at most linear in the file's length.
int32_t GetPictureFileSize(const std::filesystem::path& fileName, double& width, double& height);

// The same measurement of picture bytes already in memory.
int32_t GetPictureSize(std::span<const uint8_t> data, double& width, double& height);

// Whether data is a whole picture of the given kind, as far as can be told
// without decoding it. JPEG: a frame header (SOFn) and then the end-of-image
// marker, every segment inside the data. PNG: the signature, an IHDR chunk
// whose CRC matches, and chunks inside the data up to IEND. Other kinds only
// need their signature: their decoders check the rest when they are loaded.
bool IsCompletePicture(TPictureKind kind, std::span<const uint8_t> data);

// IsCompletePicture and GetPictureSize in one pass over the data: a JPEG is
// scanned once to its end, its first frame header giving the size. The sizes
// are set whatever the answer, 100 points when they cannot be read.
bool MeasureCompletePicture(TPictureKind kind, std::span<const uint8_t> data, double& width,
                            double& height);

// The size in points of a bitmap: 1, or -1 and 100 x 100 points for an empty
// bitmap.
int32_t GetBitmapSize(const TBitmap& bitmap, double& width, double& height);

} // namespace vandrilo
