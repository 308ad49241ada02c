/*
 * Works out how many pixels a metafile's picture takes and which rectangle of its own coordinates
 * fills it. The caller names the kind, and the reader for that kind checks the header, fills a
 * TMetafileHeader and passes a size in inches to SetPixelSize, which rounds it and applies the
 * limits. A Windows metafile without a placeable header states no size, so FindWindow searches its
 * records for one. Unusable input ends in Refuse, whose message depends on the kind, so the
 * readers set Kind before anything else.
 */
#include "imaging/metafile_header.h"

#include <vandrilo/bitmap.h>
#include <vandrilo/xls_error.h>
#include "imaging/metafile_records.h"

#include <cmath>
#include <string>

namespace vandrilo {

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr size_t PlaceableHeaderSize = 22;
constexpr size_t WmfHeaderSize = 18;
constexpr uint32_t EmfSignature = 0x464D4520; // " EMF"
constexpr size_t EmfHeaderMinSize = 88;
constexpr double PixelsPerInch = 96;
constexpr double MmPerInch = 25.4;

[[noreturn]] void Refuse(TMetafileKind kind, const char* reason)
{
    throw EXLSError(std::string(kind == TMetafileKind::WMF ? "Invalid WMF file: " : "Invalid EMF file: ") + reason);
}

// Sets the pixel size from a size in inches, refusing what no bitmap can
// hold.
void SetPixelSize(TMetafileHeader& header, double widthInches, double heightInches)
{
    const double width = std::round(widthInches * PixelsPerInch);
    const double height = std::round(heightInches * PixelsPerInch);
    // Tested after rounding, so a side of 0.4 pixels counts as empty and one of 0.5 becomes 1. The
    // negated form also refuses NaN.
    if (!(width >= 1 && height >= 1))
        Refuse(header.Kind, "empty picture");
    // The limits are checked while the sizes are still doubles, since converting an out-of-range
    // double to an integer is undefined.
    if (width > TBitmap::MaxSide || height > TBitmap::MaxSide
        || !TBitmap::IsValidSize(int64_t(width), int64_t(height), TPixelFormat::pf32bit))
        Refuse(header.Kind, "picture too large");
    header.Width = int32_t(width);
    header.Height = int32_t(height);
}

// A metafile without the placeable header: the window its records set.
bool FindWindow(std::span<const uint8_t> data, size_t firstRecord, TMetafileRect& window)
{
    // The origin stays at 0, 0 when no record sets one before the extent.
    double orgX = 0, orgY = 0;
    TWmfRecordWalker walker(data, firstRecord);
    for (TWmfRecord record; walker.Next(record);) {
        // Windows metafile records store y before x. A later origin replaces an earlier one until
        // the first extent ends the search.
        if (record.Function == META_SETWINDOWORG && record.Params.Has(0, 4)) {
            orgY = record.Params.I16(0);
            orgX = record.Params.I16(2);
        } else if (record.Function == META_SETWINDOWEXT && record.Params.Has(0, 4)) {
            // Origin 10, 20 with extent 300 by 200 gives 10, 20, 310, 220. Extents may be
            // negative, leaving Right below Left, which is why the size is taken with abs.
            window = {orgX, orgY, orgX + record.Params.I16(2), orgY + record.Params.I16(0)};
            return true;
        }
    }
    return false;
}

TMetafileHeader ReadWmfHeader(std::span<const uint8_t> data)
{
    TMetafileHeader header;
    header.Kind = TMetafileKind::WMF;
    const TMetafileBytes bytes(data);
    const bool placeable = bytes.U32(0) == PlaceableKey;
    // The placeable header stands in front of the standard one, so the standard fields are read
    // relative to start.
    const size_t start = placeable ? PlaceableHeaderSize : 0;
    if (!bytes.Has(start, WmfHeaderSize))
        Refuse(header.Kind, "truncated header");
    const uint16_t type = bytes.U16(start);
    const uint16_t headerWords = bytes.U16(start + 2);
    // The header gives its own length in 16-bit words: 18 bytes are 9.
    if ((type != 1 && type != 2) || headerWords != WmfHeaderSize / 2)
        Refuse(header.Kind, "not a Windows metafile");
    header.FirstRecord = start + WmfHeaderSize;
    header.ObjectCount = bytes.U16(start + 10);

    if (placeable) {
        header.Window = {double(bytes.I16(6)), double(bytes.I16(8)), double(bytes.I16(10)), double(bytes.I16(12))};
        const double unitsPerInch = bytes.U16(14);
        if (unitsPerInch == 0)
            Refuse(header.Kind, "no units per inch");
        // A box 2880 units wide at 1440 units per inch is 2 inches, hence 192 pixels. Zero units
        // were refused above, as they would divide by zero.
        SetPixelSize(header, std::abs(header.Window.Right - header.Window.Left) / unitsPerInch,
                     std::abs(header.Window.Bottom - header.Window.Top) / unitsPerInch);
    } else {
        if (!FindWindow(data, header.FirstRecord, header.Window))
            Refuse(header.Kind, "no picture size");
        // Dividing by 96 here cancels the multiplication in SetPixelSize, so 300 units become 300
        // pixels.
        SetPixelSize(header, std::abs(header.Window.Right - header.Window.Left) / PixelsPerInch,
                     std::abs(header.Window.Bottom - header.Window.Top) / PixelsPerInch);
    }
    return header;
}

TMetafileHeader ReadEmfHeader(std::span<const uint8_t> data)
{
    TMetafileHeader header;
    header.Kind = TMetafileKind::EMF;
    const TMetafileBytes bytes(data);
    // The furthest field read below starts at 84 and ends at byte 88, so past this check no zero
    // can come from a missing field.
    if (!bytes.Has(0, EmfHeaderMinSize))
        Refuse(header.Kind, "truncated header");
    if (bytes.U32(0) != EMR_HEADER || bytes.U32(40) != EmfSignature || bytes.U32(4) < EmfHeaderMinSize)
        Refuse(header.Kind, "not an enhanced metafile");
    header.HandleCount = bytes.U16(56);

    // The reference device's resolution; 96 pixels per inch when the
    // header does not give a usable one.
    const double devicePixelsX = bytes.I32(72), devicePixelsY = bytes.I32(76);
    const double deviceMmX = bytes.I32(80), deviceMmY = bytes.I32(84);
    // One unusable value discards all four, so neither division below can meet a zero or negative
    // size. A device of 1920 pixels over 508 mm gives 3.78 per millimetre, the same as the
    // fallback.
    const bool deviceKnown = devicePixelsX > 0 && devicePixelsY > 0 && deviceMmX > 0 && deviceMmY > 0;
    header.PixelsPerMmX = deviceKnown ? devicePixelsX / deviceMmX : PixelsPerInch / MmPerInch;
    header.PixelsPerMmY = deviceKnown ? devicePixelsY / deviceMmY : PixelsPerInch / MmPerInch;

    // The frame, in 0.01 mm, is the picture's size; the bounds, in device
    // pixels and inclusive, stand in for an empty frame.
    const double frameLeft = bytes.I32(24), frameTop = bytes.I32(28);
    // Subtracting as doubles avoids the overflow that 32-bit integers could have with extreme
    // edges.
    const double frameWidth = double(bytes.I32(32)) - frameLeft, frameHeight = double(bytes.I32(36)) - frameTop;
    if (frameWidth > 0 && frameHeight > 0) {
        header.Frame = {frameLeft / 100 * header.PixelsPerMmX, frameTop / 100 * header.PixelsPerMmY,
                        (frameLeft + frameWidth) / 100 * header.PixelsPerMmX,
                        (frameTop + frameHeight) / 100 * header.PixelsPerMmY};
        // The size comes from the frame alone: 2540 units are 25.4 mm, one inch, and so 96 pixels
        // whatever the device's resolution.
        SetPixelSize(header, frameWidth / 100 / MmPerInch, frameHeight / 100 / MmPerInch);
        return header;
    }
    const double boundsLeft = bytes.I32(8), boundsTop = bytes.I32(12);
    // Adding 1 turns inclusive edges into exclusive ones: 0 to 99 spans 100 pixels. As a double,
    // the largest 32-bit edge does not overflow.
    const double boundsRight = double(bytes.I32(16)) + 1, boundsBottom = double(bytes.I32(20)) + 1;
    if (!(boundsRight > boundsLeft && boundsBottom > boundsTop))
        Refuse(header.Kind, "no picture size");
    header.Frame = {boundsLeft, boundsTop, boundsRight, boundsBottom};
    // Device pixels go back to inches through the device's resolution, so a picture from a denser
    // device gets fewer pixels here.
    SetPixelSize(header, (boundsRight - boundsLeft) / header.PixelsPerMmX / MmPerInch,
                 (boundsBottom - boundsTop) / header.PixelsPerMmY / MmPerInch);
    return header;
}

} // namespace

TMetafileHeader ReadMetafileHeader(std::span<const uint8_t> data, TMetafileKind kind)
{
    return kind == TMetafileKind::WMF ? ReadWmfHeader(data) : ReadEmfHeader(data);
}

} // namespace vandrilo
