#pragma once

#include "imaging/picture_bytes.h"
#include <vandrilo/bitmap.h>

namespace vandrilo {

// Encodes a bitmap as a PNG image in memory: 8-bit RGB, no interlace, every
// row with the same filter, one IDAT chunk; the filter and zlib's level and
// strategy are chosen for speed, differently for photographs and drawings.
// A pf32bit bitmap loses its alpha channel: the picture store keeps bitmaps
// as opaque 24-bit pictures. Raises EXLSError for an empty bitmap or when
// zlib fails, std::bad_alloc when the output buffer cannot be had.
TPictureBytes EncodePng(const TBitmap& bitmap);

} // namespace vandrilo
