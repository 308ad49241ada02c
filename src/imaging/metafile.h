#pragma once

#include <vandrilo/bitmap.h>
#include "imaging/metafile_header.h"

#include <cstdint>
#include <span>

namespace vandrilo {

// A Windows or enhanced metafile read for the picture store: its header
// (size and mapping) and the picture it draws.
class TMetafile {
public:
    // Reads the header; raises EXLSError for a metafile without a usable
    // size (see ReadMetafileHeader). The bytes must outlive the object.
    TMetafile(std::span<const uint8_t> data, TMetafileKind kind);

    const TMetafileHeader& Header() const { return FHeader; }
    // The size in pixels, at 96 pixels per inch.
    int32_t Width() const { return FHeader.Width; }
    int32_t Height() const { return FHeader.Height; }

    // The metafile drawn into a 24-bit bitmap of its size on white.
    TBitmap Draw() const;

private:
    std::span<const uint8_t> FData;
    TMetafileHeader FHeader;
};

} // namespace vandrilo
