#include "imaging/wmf_player.h"

#include <vandrilo/xls_error.h>
#include "base/wide_string.h"
#include "imaging/metafile_canvas.h"
#include "imaging/metafile_dib.h"
#include "imaging/metafile_records.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace vandrilo {

namespace {

// Windows metafile parameters come in the reverse order of the drawing
// call's arguments: points are (y, x) and rectangles (bottom, right, top,
// left), except inside the structures (polygon points, text rectangles).
class TWmfPlayer {
public:
    TWmfPlayer(const TMetafileHeader& header, TMetafileCanvas& canvas);
    void Play(const TWmfRecord& record);

private:
    static TMetafilePoint PointYX(const TMetafileBytes& p, size_t at)
    {
        return {double(p.I16(at + 2)), double(p.I16(at))};
    }
    static TMetafileRect RectBRTL(const TMetafileBytes& p, size_t at)
    {
        return {double(p.I16(at + 6)), double(p.I16(at + 4)), double(p.I16(at + 2)), double(p.I16(at))};
    }
    // Up to count (x, y) points from at, as many as the record holds.
    static std::vector<TMetafilePoint> Points(const TMetafileBytes& p, size_t at, size_t count);

    void Create(const TMetafileObject& object);
    void Select(uint16_t index);
    void Delete(uint16_t index);
    void CreatePen(const TMetafileBytes& p);
    void CreateBrush(const TMetafileBytes& p);
    void CreateFont(const TMetafileBytes& p);
    void PolyPolygon(const TMetafileBytes& p);
    void TextOut(const TMetafileBytes& p);
    void ExtTextOut(const TMetafileBytes& p);
    // The blit records: bitmap at dibAt, source (x, y) and size, the
    // destination and the raster operation; without a bitmap they fill
    // the destination by the operation.
    void Blit(const TMetafileBytes& p, size_t dibAt, TMetafilePoint from, TMetafilePoint fromSize,
              const TMetafileRect& dest, uint32_t rop, bool stretchDIBits);

    TMetafileCanvas& FCanvas;
    std::vector<std::optional<TMetafileObject>> FObjects;
    std::set<uint16_t> FFree; // free slots of FObjects: a new object takes the lowest
};

TWmfPlayer::TWmfPlayer(const TMetafileHeader& header, TMetafileCanvas& canvas)
    : FCanvas(canvas), FObjects(header.ObjectCount)
{
    for (uint16_t i = 0; i < header.ObjectCount; ++i)
        FFree.insert(FFree.end(), i);
    // The window fills the picture whatever the records say about mapping
    // modes and viewports: the picture is the viewport.
    FCanvas.SetMapMode(MM_ANISOTROPIC);
    FCanvas.SetViewportExt({double(header.Width), double(header.Height)});
    FCanvas.SetWindowOrg({header.Window.Left, header.Window.Top});
    FCanvas.SetWindowExt({header.Window.Right - header.Window.Left, header.Window.Bottom - header.Window.Top});
}

std::vector<TMetafilePoint> TWmfPlayer::Points(const TMetafileBytes& p, size_t at, size_t count)
{
    const size_t available = at <= p.Size() ? (p.Size() - at) / 4 : 0;
    std::vector<TMetafilePoint> points(std::min(count, available));
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {double(p.I16(at + 4 * i)), double(p.I16(at + 4 * i + 2))};
    return points;
}

void TWmfPlayer::Create(const TMetafileObject& object)
{
    // An object for which no slot is free is dropped.
    if (FFree.empty())
        return;
    FObjects[*FFree.begin()] = object;
    FFree.erase(FFree.begin());
}

void TWmfPlayer::Select(uint16_t index)
{
    if (index < FObjects.size() && FObjects[index])
        FCanvas.Select(*FObjects[index]);
}

void TWmfPlayer::Delete(uint16_t index)
{
    if (index < FObjects.size() && FObjects[index]) {
        FObjects[index].reset();
        FFree.insert(index);
    }
}

void TWmfPlayer::CreatePen(const TMetafileBytes& p)
{
    Create(TMetafileObject::Of(TMetafilePen{p.U16(0), double(p.I16(2)), TMetafileColor::FromRef(p.U32(6))}));
}

void TWmfPlayer::CreateBrush(const TMetafileBytes& p)
{
    Create(TMetafileObject::Of(TMetafileBrush{p.U16(0), TMetafileColor::FromRef(p.U32(2))}));
}

void TWmfPlayer::CreateFont(const TMetafileBytes& p)
{
    const std::span<const uint8_t> face = p.From(18);
    Create(TMetafileObject::Of(TMetafileFont{double(p.I16(0)), p.I16(8), p.U8(10) != 0, double(p.I16(4)),
                                             WideToUtf8(AnsiText(face.first(std::min<size_t>(32, face.size()))))}));
}

void TWmfPlayer::PolyPolygon(const TMetafileBytes& p)
{
    const uint16_t polygons = p.U16(0);
    if (!p.Has(2, 2 * size_t(polygons)))
        return;
    std::vector<uint32_t> counts(polygons);
    size_t total = 0;
    for (size_t i = 0; i < polygons; ++i)
        total += counts[i] = p.U16(2 + 2 * i);
    FCanvas.PolyPolygon(Points(p, 2 + 2 * size_t(polygons), total), counts);
}

void TWmfPlayer::TextOut(const TMetafileBytes& p)
{
    const size_t length = size_t(std::max<int16_t>(p.I16(0), 0));
    const size_t after = 2 + (length + 1) / 2 * 2;
    if (!p.Has(after, 4))
        return;
    TMetafileText text;
    text.Text = AnsiText(p.Sub(2, length));
    text.Reference = PointYX(p, after);
    FCanvas.DrawText(text);
}

void TWmfPlayer::ExtTextOut(const TMetafileBytes& p)
{
    if (!p.Has(0, 8))
        return;
    TMetafileText text;
    text.Reference = PointYX(p, 0);
    const size_t length = size_t(std::max<int16_t>(p.I16(4), 0));
    text.Options = p.U16(6);
    size_t at = 8;
    if (text.Options & (ETO_OPAQUE | ETO_CLIPPED)) {
        text.Rect = {double(p.I16(8)), double(p.I16(10)), double(p.I16(12)), double(p.I16(14))};
        at += 8;
    }
    if (!p.Has(at, length))
        return;
    text.Text = AnsiText(p.Sub(at, length));
    at += (length + 1) / 2 * 2;
    if (p.Has(at, 2 * length)) {
        text.Dx.resize(length);
        for (size_t i = 0; i < length; ++i)
            text.Dx[i] = p.I16(at + 2 * i);
    }
    FCanvas.DrawText(text);
}

void TWmfPlayer::Blit(const TMetafileBytes& p, size_t dibAt, TMetafilePoint from, TMetafilePoint fromSize,
                      const TMetafileRect& dest, uint32_t rop, bool stretchDIBits)
{
    if (!p.Has(dibAt, 1)) {
        FCanvas.PatBlt(dest, rop);
        return;
    }
    try {
        const TMetafileDib dib = DecodePackedDib(p.From(dibAt));
        FCanvas.DrawBitmap(dib.Bitmap, DibSourceRect(dib, from.X, from.Y, fromSize.X, fromSize.Y, stretchDIBits), dest,
                           rop);
    } catch (const EXLSError&) {
        // A bitmap that cannot be decoded is left out of the picture.
    }
}

void TWmfPlayer::Play(const TWmfRecord& record)
{
    const TMetafileBytes& p = record.Params;
    switch (record.Function) {
    case META_SAVEDC: FCanvas.SaveDC(); break;
    case META_RESTOREDC: FCanvas.RestoreDC(p.I16(0)); break;
    case META_SETBKMODE: FCanvas.SetBkMode(p.U16(0)); break;
    case META_SETPOLYFILLMODE: FCanvas.SetPolyFillMode(p.U16(0)); break;
    case META_SETTEXTALIGN: FCanvas.SetTextAlign(p.U16(0)); break;
    case META_SETBKCOLOR: FCanvas.SetBkColor(TMetafileColor::FromRef(p.U32(0))); break;
    case META_SETTEXTCOLOR: FCanvas.SetTextColor(TMetafileColor::FromRef(p.U32(0))); break;
    case META_SETWINDOWORG: FCanvas.SetWindowOrg(PointYX(p, 0)); break;
    case META_SETWINDOWEXT: FCanvas.SetWindowExt(PointYX(p, 0)); break;
    case META_OFFSETWINDOWORG: {
        const TMetafilePoint org = FCanvas.WindowOrg(), by = PointYX(p, 0);
        FCanvas.SetWindowOrg({org.X + by.X, org.Y + by.Y});
        break;
    }
    case META_SCALEWINDOWEXT: {
        const double yDenom = p.I16(0), yNum = p.I16(2), xDenom = p.I16(4), xNum = p.I16(6);
        const TMetafilePoint ext = FCanvas.WindowExt();
        if (xDenom != 0 && yDenom != 0)
            FCanvas.SetWindowExt({ext.X * xNum / xDenom, ext.Y * yNum / yDenom});
        break;
    }
    case META_SELECTOBJECT: Select(p.U16(0)); break;
    case META_DELETEOBJECT: Delete(p.U16(0)); break;
    case META_CREATEPENINDIRECT: CreatePen(p); break;
    case META_CREATEBRUSHINDIRECT: CreateBrush(p); break;
    case META_CREATEFONTINDIRECT: CreateFont(p); break;
    case META_CREATEPALETTE:
    case META_CREATEPATTERNBRUSH:
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEREGION: Create({}); break; // not drawn with, but each takes a slot
    case META_INTERSECTCLIPRECT: FCanvas.IntersectClipRect(RectBRTL(p, 0)); break;
    case META_EXCLUDECLIPRECT: FCanvas.ExcludeClipRect(RectBRTL(p, 0)); break;
    case META_MOVETO: FCanvas.MoveTo(PointYX(p, 0)); break;
    case META_LINETO: FCanvas.LineTo(PointYX(p, 0)); break;
    case META_POLYLINE: FCanvas.Polyline(Points(p, 2, size_t(std::max<int16_t>(p.I16(0), 0)))); break;
    case META_POLYGON: {
        const auto points = Points(p, 2, size_t(std::max<int16_t>(p.I16(0), 0)));
        const uint32_t count = uint32_t(points.size());
        FCanvas.PolyPolygon(points, {&count, 1});
        break;
    }
    case META_POLYPOLYGON: PolyPolygon(p); break;
    case META_RECTANGLE: FCanvas.Rectangle(RectBRTL(p, 0)); break;
    case META_ELLIPSE: FCanvas.Ellipse(RectBRTL(p, 0)); break;
    case META_ROUNDRECT: FCanvas.RoundRect(RectBRTL(p, 4), p.I16(2), p.I16(0)); break;
    case META_ARC: FCanvas.Arc(TMetafileArc::Arc, RectBRTL(p, 8), PointYX(p, 4), PointYX(p, 0)); break;
    case META_PIE: FCanvas.Arc(TMetafileArc::Pie, RectBRTL(p, 8), PointYX(p, 4), PointYX(p, 0)); break;
    case META_CHORD: FCanvas.Arc(TMetafileArc::Chord, RectBRTL(p, 8), PointYX(p, 4), PointYX(p, 0)); break;
    case META_SETPIXEL: FCanvas.SetPixel(PointYX(p, 4), TMetafileColor::FromRef(p.U32(0))); break;
    case META_PATBLT: {
        const TMetafilePoint at = PointYX(p, 8), size = PointYX(p, 4);
        FCanvas.PatBlt({at.X, at.Y, at.X + size.X, at.Y + size.Y}, p.U32(0));
        break;
    }
    case META_TEXTOUT: TextOut(p); break;
    case META_EXTTEXTOUT: ExtTextOut(p); break;
    case META_STRETCHDIB: {
        if (p.U16(4) != 0)
            break; // colours as palette indexes: no palette to take them from
        const TMetafilePoint at = PointYX(p, 18), size = PointYX(p, 14);
        const TMetafilePoint from = PointYX(p, 10), fromSize = PointYX(p, 6);
        if (p.Has(22, 1))
            Blit(p, 22, from, fromSize, {at.X, at.Y, at.X + size.X, at.Y + size.Y}, p.U32(0), true);
        break;
    }
    case META_DIBSTRETCHBLT: {
        // Without a bitmap the record has a reserved word before the
        // destination.
        const size_t dest = p.Size() == 22 ? 14 : 12;
        const TMetafilePoint at = PointYX(p, dest + 4), size = PointYX(p, dest);
        const TMetafilePoint from = PointYX(p, 8), fromSize = PointYX(p, 4);
        Blit(p, p.Size() == 22 ? p.Size() : 20, from, fromSize, {at.X, at.Y, at.X + size.X, at.Y + size.Y}, p.U32(0),
             false);
        break;
    }
    case META_DIBBITBLT: {
        const size_t dest = p.Size() == 18 ? 10 : 8;
        const TMetafilePoint at = PointYX(p, dest + 4), size = PointYX(p, dest);
        const TMetafilePoint from = PointYX(p, 4);
        Blit(p, p.Size() == 18 ? p.Size() : 16, from, size, {at.X, at.Y, at.X + size.X, at.Y + size.Y}, p.U32(0),
             false);
        break;
    }
    default: break; // not drawn: see the README's list
    }
}

} // namespace

TBitmap PlayWmf(std::span<const uint8_t> data, const TMetafileHeader& header)
{
    TMetafileCanvas canvas(header.Width, header.Height, {}, 1, 1);
    TWmfPlayer player(header, canvas);
    TWmfRecordWalker walker(data, header.FirstRecord);
    for (TWmfRecord record; walker.Next(record);)
        player.Play(record);
    return canvas.Picture();
}

} // namespace vandrilo
