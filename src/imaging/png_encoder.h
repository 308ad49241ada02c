#pragma once

#include "imaging/picture_bytes.h"
#include <vandrilo/bitmap.h>

namespace vandrilo {

// Encodes a bitmap as a PNG image in memory: 8-bit RGB, no interlace, every
// row with the same filter, one IDAT chunk compressed at zlib's fastest
// level, filter and compression chosen for photographs or for drawings.
// A pf32bit bitmap loses its alpha channel: the picture store keeps bitmaps
// as opaque 24-bit pictures. Raises EXLSError for an empty bitmap or when
// zlib fails, std::bad_alloc when the output buffer cannot be had.
TPictureBytes EncodePng(const TBitmap& bitmap);

} // namespace vandrilo
