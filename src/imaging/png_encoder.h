#pragma once

#include <vandrilo/bitmap.h>

#include <cstdint>
#include <vector>

namespace vandrilo {

// Encodes a bitmap as a PNG image (8-bit RGB, no interlace, zlib's default
// compression) in memory. A pf32bit bitmap loses its alpha channel: the
// picture store keeps bitmaps as opaque 24-bit pictures. Raises EXLSError
// for an empty bitmap or when libpng reports an error.
std::vector<uint8_t> EncodePng(const TBitmap& bitmap);

} // namespace vandrilo
