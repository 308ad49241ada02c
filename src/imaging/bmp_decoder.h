#pragma once

#include <vandrilo/bitmap.h>

#include <cstdint>
#include <span>

namespace vandrilo {

// Decodes a BMP file held in memory: the 14-byte file header followed by a
// core (12-byte), info (40-byte), V2/V3 (52/56-byte), V4 (108-byte) or V5
// (124-byte) header; 1, 4 and 8 bits per pixel with a palette, 16, 24 and 32
// bits per pixel, RLE8 and RLE4 compression, bit-field masks, rows stored
// bottom-up or top-down. 32-bit files give a pf32bit bitmap (alpha from an
// alpha mask, else opaque), all others pf24bit. Pixels an RLE image skips
// stay black.
//
// Anything else raises EXLSError("Invalid BMP file: <reason>"): a truncated
// or unknown header, unsupported compression, offsets or sizes that point
// outside the data, RLE runs or deltas that leave the image, and images
// beyond TBitmap's size limits. The pixel data is checked before the
// bitmap is made (all of it for uncompressed images, every run for RLE), so
// a header that promises more than the file holds is refused without
// allocating the image. The work is bounded by the data size and the image
// size; nothing is read outside data.
TBitmap DecodeBmp(std::span<const uint8_t> data);

} // namespace vandrilo
