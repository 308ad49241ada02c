#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vandrilo {

// The two metafile kinds a picture file can hold: Windows metafiles (.wmf,
// with or without the placeable header) and enhanced metafiles (.emf).
enum class TMetafileKind { WMF, EMF };

struct TMetafileRect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

// What the header of a metafile tells about drawing it: its size in pixels
// (at 96 pixels per inch, so points are pixels x 0.75) and the rectangle
// that fills the picture.
struct TMetafileHeader {
    TMetafileKind Kind = TMetafileKind::WMF;
    int32_t Width = 0;
    int32_t Height = 0;

    // Windows metafiles: where the first record starts, the logical
    // rectangle that fills the picture (the placeable header's bounding
    // box, else the window the records set) and the size of the object
    // table.
    size_t FirstRecord = 0;
    TMetafileRect Window;
    uint16_t ObjectCount = 0;

    // Enhanced metafiles: the rectangle of reference-device pixels that
    // fills the picture (the header's frame), the reference device's pixels
    // per millimetre, which the metric mapping modes need, and the size of
    // the object table.
    TMetafileRect Frame;
    double PixelsPerMmX = 0;
    double PixelsPerMmY = 0;
    uint32_t HandleCount = 0;

    double WidthPoints() const { return Width * 0.75; }
    double HeightPoints() const { return Height * 0.75; }
};

// Reads the size and mapping of a metafile:
// - a placeable Windows metafile (key 0x9AC6CDD7): its bounding box in
//   logical units at its units per inch;
// - a Windows metafile without that header: the first window extent its
//   records set, taken as pixels (the logical units of a metafile recorded
//   without a mapping are the recording device's pixels);
// - an enhanced metafile: its frame in 0.01 mm, or when the frame is empty,
//   its bounds in reference-device pixels.
// Pixel sizes are rounded to the nearest pixel. Raises EXLSError("Invalid
// WMF file: <reason>") or ("Invalid EMF file: <reason>") for a header that
// is truncated or not of its kind, a picture without a size, and pictures
// larger than a TBitmap may be (0x4000 pixels a side, 256 MB of 32-bit
// pixels).
TMetafileHeader ReadMetafileHeader(std::span<const uint8_t> data, TMetafileKind kind);

} // namespace vandrilo
