#pragma once

#include <vandrilo/bitmap.h>
#include "imaging/metafile_header.h"

#include <cstdint>
#include <span>

namespace vandrilo {

// A device-independent bitmap from a metafile record, decoded. BottomUp
// tells how its rows were stored, which is where the source rectangles of
// StretchDIBits count their y from.
struct TMetafileDib {
    TBitmap Bitmap;
    bool BottomUp = true;
};

// Decodes a bitmap whose header (with its colour table and masks) and
// pixel bits come apart, as enhanced metafiles hold them. Raises EXLSError
// for what the BMP decoder refuses.
TMetafileDib DecodeMetafileDib(std::span<const uint8_t> info, std::span<const uint8_t> bits);

// Decodes a packed bitmap, its header, colour table and bits in one run,
// as Windows metafiles hold it.
TMetafileDib DecodePackedDib(std::span<const uint8_t> dib);

// The source rectangle of a bitmap record, x, y, width and height in
// pixels, as a rectangle counted from the top row. StretchDIBits records
// (stretchDIBits true) count y from the bottom row of a bottom-up bitmap;
// the blit records count it from the top.
TMetafileRect DibSourceRect(const TMetafileDib& dib, double x, double y, double width, double height,
                            bool stretchDIBits);

} // namespace vandrilo
