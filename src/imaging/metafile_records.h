#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vandrilo {

// Function numbers of the Windows metafile records this library reads.
enum TWmfFunction : uint16_t {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_CREATEPALETTE = 0x00F7,
    META_SETBKMODE = 0x0102,
    META_SETPOLYFILLMODE = 0x0106,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_OFFSETWINDOWORG = 0x020F,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_SCALEWINDOWEXT = 0x0410,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
};

// Types of the enhanced metafile records this library reads.
enum TEmfRecordType : uint32_t {
    EMR_HEADER = 1,
    EMR_POLYBEZIER = 2,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYBEZIERTO = 5,
    EMR_POLYLINETO = 6,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_SETWINDOWEXTEX = 9,
    EMR_SETWINDOWORGEX = 10,
    EMR_SETVIEWPORTEXTEX = 11,
    EMR_SETVIEWPORTORGEX = 12,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_MOVETOEX = 27,
    EMR_EXCLUDECLIPRECT = 29,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SETWORLDTRANSFORM = 35,
    EMR_MODIFYWORLDTRANSFORM = 36,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_ROUNDRECT = 44,
    EMR_ARC = 45,
    EMR_CHORD = 46,
    EMR_PIE = 47,
    EMR_CREATEPALETTE = 49,
    EMR_LINETO = 54,
    EMR_ARCTO = 55,
    EMR_BEGINPATH = 59,
    EMR_ENDPATH = 60,
    EMR_CLOSEFIGURE = 61,
    EMR_FILLPATH = 62,
    EMR_STROKEANDFILLPATH = 63,
    EMR_STROKEPATH = 64,
    EMR_SELECTCLIPPATH = 67,
    EMR_ABORTPATH = 68,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_BITBLT = 76,
    EMR_STRETCHBLT = 77,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTA = 83,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYBEZIER16 = 85,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYBEZIERTO16 = 88,
    EMR_POLYLINETO16 = 89,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_CREATEMONOBRUSH = 93,
    EMR_CREATEDIBPATTERNBRUSHPT = 94,
    EMR_EXTCREATEPEN = 95,
};

// Little-endian fields of a metafile record. Reads outside the bytes answer
// 0, so a record parser that checked its minimum size first can never read
// beyond its record, and one that did not still stays inside the data.
class TMetafileBytes {
public:
    TMetafileBytes() = default;
    explicit TMetafileBytes(std::span<const uint8_t> bytes) : FBytes(bytes) {}

    size_t Size() const { return FBytes.size(); }
    // True when count bytes from offset lie inside.
    bool Has(size_t offset, size_t count) const { return offset <= FBytes.size() && count <= FBytes.size() - offset; }

    uint8_t U8(size_t offset) const { return Has(offset, 1) ? FBytes[offset] : 0; }
    uint16_t U16(size_t offset) const;
    int16_t I16(size_t offset) const { return int16_t(U16(offset)); }
    uint32_t U32(size_t offset) const;
    int32_t I32(size_t offset) const { return int32_t(U32(offset)); }
    float F32(size_t offset) const;

    // count bytes from offset; empty when they do not lie inside.
    std::span<const uint8_t> Sub(size_t offset, size_t count) const;
    // Everything from offset on; empty past the end.
    std::span<const uint8_t> From(size_t offset) const;

private:
    std::span<const uint8_t> FBytes;
};

// Text in the 8-bit code page of metafile records and font names
// (Windows-1252), up to its first zero byte.
std::u16string AnsiText(std::span<const uint8_t> bytes);

// One record of a Windows metafile: its function number and the bytes of
// its parameters (after the 6-byte size and function fields).
struct TWmfRecord {
    uint16_t Function = 0;
    TMetafileBytes Params;
};

// Walks the records of a Windows metafile from the first record on. The
// walk ends at the end-of-file record, at a record shorter than its own
// header, and at a record whose size runs past the data: what came before
// is kept.
class TWmfRecordWalker {
public:
    TWmfRecordWalker(std::span<const uint8_t> data, size_t firstRecord) : FData(data), FAt(firstRecord) {}
    bool Next(TWmfRecord& record);

private:
    std::span<const uint8_t> FData;
    size_t FAt;
};

// One record of an enhanced metafile: its type and all its bytes, the
// 8-byte type and size fields included, so that offsets inside the record
// count from its start as the format gives them.
struct TEmfRecord {
    uint32_t Type = 0;
    TMetafileBytes Bytes;
};

// Walks the records of an enhanced metafile from the header on, with the
// same endings as TWmfRecordWalker; sizes must also be multiples of 4.
class TEmfRecordWalker {
public:
    explicit TEmfRecordWalker(std::span<const uint8_t> data) : FData(data) {}
    bool Next(TEmfRecord& record);

private:
    std::span<const uint8_t> FData;
    size_t FAt = 0;
};

} // namespace vandrilo
