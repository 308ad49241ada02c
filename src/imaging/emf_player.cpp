#include "imaging/emf_player.h"

#include <vandrilo/xls_error.h>
#include "base/wide_string.h"
#include "imaging/metafile_canvas.h"
#include "imaging/metafile_dib.h"
#include "imaging/metafile_records.h"

#include <algorithm>
#include <vector>

namespace vandrilo {

namespace {

constexpr uint32_t StockObject = 0x80000000;
constexpr uint32_t PS_GEOMETRIC = 0x00010000;
constexpr uint32_t ETO_PDY = 0x2000; // advances come as (x, y) pairs
constexpr uint32_t DIB_RGB_COLORS = 0;
enum : uint32_t { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3, MWT_SET = 4 };

TMetafileObject MakeBrush(uint32_t style, TMetafileColor color)
{
    return TMetafileObject::Of(TMetafileBrush{style, color});
}

TMetafileObject MakePen(uint32_t style, TMetafileColor color)
{
    return TMetafileObject::Of(TMetafilePen{style, 0, color});
}

// The stock objects a record can select by number with the high bit set.
TMetafileObject Stock(uint32_t number)
{
    switch (number) {
    case 0: return MakeBrush(BS_SOLID, {255, 255, 255});
    case 1: return MakeBrush(BS_SOLID, {192, 192, 192});
    case 2: return MakeBrush(BS_SOLID, {128, 128, 128});
    case 3: return MakeBrush(BS_SOLID, {64, 64, 64});
    case 4: return MakeBrush(BS_SOLID, {0, 0, 0});
    case 5: return MakeBrush(BS_NULL, {});
    case 6: return MakePen(PS_SOLID, {255, 255, 255});
    case 7: return MakePen(PS_SOLID, {0, 0, 0});
    case 8: return MakePen(PS_NULL, {});
    case 18: return MakeBrush(BS_SOLID, {255, 255, 255}); // DC brush
    case 19: return MakePen(PS_SOLID, {0, 0, 0});         // DC pen
    default: break;
    }
    if (number >= 10 && number <= 17)
        return TMetafileObject::Of(TMetafileFont{}); // the system fonts: the default face and size
    return {};
}

class TEmfPlayer {
public:
    TEmfPlayer(const TMetafileHeader& header, TMetafileCanvas& canvas)
        : FCanvas(canvas), FObjects(header.HandleCount)
    {
    }
    void Play(const TEmfRecord& record);

private:
    static TMetafilePoint Point(const TMetafileBytes& r, size_t at)
    {
        return {double(r.I32(at)), double(r.I32(at + 4))};
    }
    static TMetafileRect Rect(const TMetafileBytes& r, size_t at)
    {
        return {double(r.I32(at)), double(r.I32(at + 4)), double(r.I32(at + 8)), double(r.I32(at + 12))};
    }
    static TMetafileXForm XForm(const TMetafileBytes& r, size_t at)
    {
        return {r.F32(at), r.F32(at + 4), r.F32(at + 8), r.F32(at + 12), r.F32(at + 16), r.F32(at + 20)};
    }
    // Up to count points from at, 32-bit or 16-bit, as many as the record
    // holds.
    static std::vector<TMetafilePoint> Points(const TMetafileBytes& r, size_t at, uint64_t count, bool small);

    void Set(uint32_t index, const TMetafileObject& object);
    void Select(uint32_t index);
    void Poly(const TEmfRecord& record, bool small);
    void PolyPoly(const TEmfRecord& record, bool small);
    void ModifyWorldTransform(const TMetafileBytes& r);
    void CreatePen(const TMetafileBytes& r);
    void ExtCreatePen(const TMetafileBytes& r);
    void CreateFont(const TMetafileBytes& r);
    void ClipRegion(const TMetafileBytes& r);
    void Text(const TMetafileBytes& r, bool wide);
    // A bitmap from the record's info and bits fields, drawn from the
    // source rectangle into the destination.
    void Bitmap(const TMetafileBytes& r, size_t infoAt, TMetafilePoint from, TMetafilePoint fromSize,
                const TMetafileRect& dest, uint32_t rop, bool stretchDIBits);
    void Blit(const TMetafileBytes& r, bool stretch);

    TMetafileCanvas& FCanvas;
    std::vector<TMetafileObject> FObjects;
};

std::vector<TMetafilePoint> TEmfPlayer::Points(const TMetafileBytes& r, size_t at, uint64_t count, bool small)
{
    const size_t size = small ? 4 : 8;
    const size_t available = at <= r.Size() ? (r.Size() - at) / size : 0;
    std::vector<TMetafilePoint> points(size_t(std::min<uint64_t>(count, available)));
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = small ? TMetafilePoint{double(r.I16(at + 4 * i)), double(r.I16(at + 4 * i + 2))}
                          : Point(r, at + 8 * i);
    return points;
}

void TEmfPlayer::Set(uint32_t index, const TMetafileObject& object)
{
    // Index 0 stands for the metafile itself.
    if (index > 0 && index < FObjects.size())
        FObjects[index] = object;
}

void TEmfPlayer::Select(uint32_t index)
{
    if (index & StockObject)
        FCanvas.Select(Stock(index & ~StockObject));
    else if (index < FObjects.size())
        FCanvas.Select(FObjects[index]);
}

void TEmfPlayer::Poly(const TEmfRecord& record, bool small)
{
    const TMetafileBytes& r = record.Bytes;
    const std::vector<TMetafilePoint> points = Points(r, 28, r.U32(24), small);
    switch (record.Type) {
    case EMR_POLYGON:
    case EMR_POLYGON16: {
        const uint32_t count = uint32_t(points.size());
        FCanvas.PolyPolygon(points, {&count, 1});
        break;
    }
    case EMR_POLYLINE:
    case EMR_POLYLINE16: FCanvas.Polyline(points); break;
    case EMR_POLYLINETO:
    case EMR_POLYLINETO16: FCanvas.PolylineTo(points); break;
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIER16: FCanvas.PolyBezier(points); break;
    default: FCanvas.PolyBezierTo(points); break;
    }
}

void TEmfPlayer::PolyPoly(const TEmfRecord& record, bool small)
{
    const TMetafileBytes& r = record.Bytes;
    const uint32_t figures = r.U32(24);
    if (!r.Has(32, 4 * uint64_t(figures)))
        return;
    std::vector<uint32_t> counts(figures);
    uint64_t total = 0;
    for (size_t i = 0; i < figures; ++i)
        total += counts[i] = r.U32(32 + 4 * i);
    const std::vector<TMetafilePoint> points = Points(r, 32 + 4 * size_t(figures), total, small);
    if (record.Type == EMR_POLYPOLYGON || record.Type == EMR_POLYPOLYGON16)
        FCanvas.PolyPolygon(points, counts);
    else
        FCanvas.PolyPolyline(points, counts);
}

void TEmfPlayer::ModifyWorldTransform(const TMetafileBytes& r)
{
    const TMetafileXForm by = XForm(r, 8);
    switch (r.U32(32)) {
    case MWT_IDENTITY: FCanvas.SetWorldTransform({}); break;
    case MWT_LEFTMULTIPLY: FCanvas.SetWorldTransform(by.Then(FCanvas.WorldTransform())); break;
    case MWT_RIGHTMULTIPLY: FCanvas.SetWorldTransform(FCanvas.WorldTransform().Then(by)); break;
    case MWT_SET: FCanvas.SetWorldTransform(by); break;
    default: break;
    }
}

void TEmfPlayer::CreatePen(const TMetafileBytes& r)
{
    Set(r.U32(8), TMetafileObject::Of(TMetafilePen{r.U32(12), double(r.I32(16)), TMetafileColor::FromRef(r.U32(24))}));
}

void TEmfPlayer::ExtCreatePen(const TMetafileBytes& r)
{
    const uint32_t style = r.U32(28);
    // Cosmetic pens are one pixel wide; a pen whose brush is hollow draws
    // nothing.
    const double width = style & PS_GEOMETRIC ? double(r.U32(32)) : 0;
    Set(r.U32(8), TMetafileObject::Of(TMetafilePen{r.U32(36) == BS_NULL ? uint32_t(PS_NULL) : style, width,
                                                   TMetafileColor::FromRef(r.U32(40))}));
}

void TEmfPlayer::CreateFont(const TMetafileBytes& r)
{
    std::u16string face;
    for (size_t at = 40; at < 40 + 64 && r.Has(at, 2) && r.U16(at) != 0; at += 2)
        face.push_back(char16_t(r.U16(at)));
    Set(r.U32(8), TMetafileObject::Of(TMetafileFont{double(r.I32(12)), r.I32(28), r.U8(32) != 0, double(r.I32(20)),
                                                    WideToUtf8(face)}));
}

void TEmfPlayer::ClipRegion(const TMetafileBytes& r)
{
    const uint32_t dataSize = r.U32(8);
    const uint32_t mode = r.U32(12);
    std::vector<TMetafileRect> rects;
    if (dataSize >= 32) {
        const size_t available = r.Size() >= 48 ? (r.Size() - 48) / 16 : 0;
        rects.resize(std::min<size_t>(r.U32(24), available));
        for (size_t i = 0; i < rects.size(); ++i)
            rects[i] = Rect(r, 48 + 16 * i);
    }
    FCanvas.SelectClipRegion(rects, mode);
}

void TEmfPlayer::Text(const TMetafileBytes& r, bool wide)
{
    const uint64_t chars = r.U32(44);
    const uint32_t offString = r.U32(48);
    const std::span<const uint8_t> string = r.Sub(offString, size_t(chars * (wide ? 2 : 1)));
    if (chars == 0 || string.empty())
        return;
    TMetafileText text;
    text.Reference = Point(r, 36);
    text.Options = r.U32(52);
    text.Rect = Rect(r, 56);
    if (wide) {
        for (size_t i = 0; i < chars; ++i)
            text.Text.push_back(char16_t(string[2 * i] | string[2 * i + 1] << 8));
    } else {
        text.Text = AnsiText(string);
    }
    const uint32_t offDx = r.U32(72);
    const size_t stride = text.Options & ETO_PDY ? 8 : 4;
    if (offDx != 0 && r.Has(offDx, size_t(chars * stride))) {
        text.Dx.resize(text.Text.size());
        for (size_t i = 0; i < text.Dx.size(); ++i)
            text.Dx[i] = r.I32(offDx + stride * i);
    }
    FCanvas.DrawText(text);
}

void TEmfPlayer::Bitmap(const TMetafileBytes& r, size_t infoAt, TMetafilePoint from, TMetafilePoint fromSize,
                        const TMetafileRect& dest, uint32_t rop, bool stretchDIBits)
{
    const std::span<const uint8_t> info = r.Sub(r.U32(infoAt), r.U32(infoAt + 4));
    const std::span<const uint8_t> bits = r.Sub(r.U32(infoAt + 8), r.U32(infoAt + 12));
    if (info.empty() || bits.empty())
        return;
    try {
        const TMetafileDib dib = DecodeMetafileDib(info, bits);
        FCanvas.DrawBitmap(dib.Bitmap, DibSourceRect(dib, from.X, from.Y, fromSize.X, fromSize.Y, stretchDIBits), dest,
                           rop);
    } catch (const EXLSError&) {
        // A bitmap that cannot be decoded is left out of the picture.
    }
}

void TEmfPlayer::Blit(const TMetafileBytes& r, bool stretch)
{
    if (!r.Has(0, stretch ? 108 : 100))
        return;
    const TMetafilePoint at = Point(r, 24), size = Point(r, 32);
    const TMetafileRect dest{at.X, at.Y, at.X + size.X, at.Y + size.Y};
    const uint32_t rop = r.U32(40);
    if (r.U32(88) == 0) {
        FCanvas.PatBlt(dest, rop); // no source bitmap
        return;
    }
    if (r.U32(80) != DIB_RGB_COLORS)
        return;
    Bitmap(r, 84, Point(r, 44), stretch ? Point(r, 100) : size, dest, rop, false);
}

void TEmfPlayer::Play(const TEmfRecord& record)
{
    const TMetafileBytes& r = record.Bytes;
    switch (record.Type) {
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIERTO: Poly(record, false); break;
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYLINETO16:
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIERTO16: Poly(record, true); break;
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE: PolyPoly(record, false); break;
    case EMR_POLYPOLYGON16:
    case EMR_POLYPOLYLINE16: PolyPoly(record, true); break;
    case EMR_SETWINDOWEXTEX: FCanvas.SetWindowExt(Point(r, 8)); break;
    case EMR_SETWINDOWORGEX: FCanvas.SetWindowOrg(Point(r, 8)); break;
    case EMR_SETVIEWPORTEXTEX: FCanvas.SetViewportExt(Point(r, 8)); break;
    case EMR_SETVIEWPORTORGEX: FCanvas.SetViewportOrg(Point(r, 8)); break;
    case EMR_SETMAPMODE: FCanvas.SetMapMode(r.U32(8)); break;
    case EMR_SETBKMODE: FCanvas.SetBkMode(r.U32(8)); break;
    case EMR_SETPOLYFILLMODE: FCanvas.SetPolyFillMode(r.U32(8)); break;
    case EMR_SETTEXTALIGN: FCanvas.SetTextAlign(r.U32(8)); break;
    case EMR_SETTEXTCOLOR: FCanvas.SetTextColor(TMetafileColor::FromRef(r.U32(8))); break;
    case EMR_SETBKCOLOR: FCanvas.SetBkColor(TMetafileColor::FromRef(r.U32(8))); break;
    case EMR_MOVETOEX: FCanvas.MoveTo(Point(r, 8)); break;
    case EMR_LINETO: FCanvas.LineTo(Point(r, 8)); break;
    case EMR_EXCLUDECLIPRECT: FCanvas.ExcludeClipRect(Rect(r, 8)); break;
    case EMR_INTERSECTCLIPRECT: FCanvas.IntersectClipRect(Rect(r, 8)); break;
    case EMR_EXTSELECTCLIPRGN: ClipRegion(r); break;
    case EMR_SAVEDC: FCanvas.SaveDC(); break;
    case EMR_RESTOREDC: FCanvas.RestoreDC(r.I32(8)); break;
    case EMR_SETWORLDTRANSFORM: FCanvas.SetWorldTransform(XForm(r, 8)); break;
    case EMR_MODIFYWORLDTRANSFORM: ModifyWorldTransform(r); break;
    case EMR_SELECTOBJECT: Select(r.U32(8)); break;
    case EMR_DELETEOBJECT: Set(r.U32(8), {}); break;
    case EMR_CREATEPEN: CreatePen(r); break;
    case EMR_EXTCREATEPEN: ExtCreatePen(r); break;
    case EMR_CREATEBRUSHINDIRECT: Set(r.U32(8), MakeBrush(r.U32(12), TMetafileColor::FromRef(r.U32(16)))); break;
    case EMR_EXTCREATEFONTINDIRECTW: CreateFont(r); break;
    case EMR_CREATEPALETTE:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: Set(r.U32(8), {}); break; // not drawn with
    case EMR_RECTANGLE: FCanvas.Rectangle(Rect(r, 8)); break;
    case EMR_ELLIPSE: FCanvas.Ellipse(Rect(r, 8)); break;
    case EMR_ROUNDRECT: {
        const TMetafilePoint corner = Point(r, 24);
        FCanvas.RoundRect(Rect(r, 8), corner.X, corner.Y);
        break;
    }
    case EMR_ARC: FCanvas.Arc(TMetafileArc::Arc, Rect(r, 8), Point(r, 24), Point(r, 32)); break;
    case EMR_ARCTO: FCanvas.Arc(TMetafileArc::ArcTo, Rect(r, 8), Point(r, 24), Point(r, 32)); break;
    case EMR_CHORD: FCanvas.Arc(TMetafileArc::Chord, Rect(r, 8), Point(r, 24), Point(r, 32)); break;
    case EMR_PIE: FCanvas.Arc(TMetafileArc::Pie, Rect(r, 8), Point(r, 24), Point(r, 32)); break;
    case EMR_SETPIXELV: FCanvas.SetPixel(Point(r, 8), TMetafileColor::FromRef(r.U32(16))); break;
    case EMR_BEGINPATH: FCanvas.BeginPath(); break;
    case EMR_ENDPATH: FCanvas.EndPath(); break;
    case EMR_CLOSEFIGURE: FCanvas.CloseFigure(); break;
    case EMR_ABORTPATH: FCanvas.AbortPath(); break;
    case EMR_FILLPATH: FCanvas.FillPath(); break;
    case EMR_STROKEPATH: FCanvas.StrokePath(); break;
    case EMR_STROKEANDFILLPATH: FCanvas.StrokeAndFillPath(); break;
    case EMR_SELECTCLIPPATH: FCanvas.SelectClipPath(r.U32(8)); break;
    case EMR_BITBLT: Blit(r, false); break;
    case EMR_STRETCHBLT: Blit(r, true); break;
    case EMR_STRETCHDIBITS: {
        if (!r.Has(0, 80) || r.U32(64) != DIB_RGB_COLORS)
            break;
        const TMetafilePoint at = Point(r, 24), size = Point(r, 72);
        Bitmap(r, 48, Point(r, 32), Point(r, 40), {at.X, at.Y, at.X + size.X, at.Y + size.Y}, r.U32(68), true);
        break;
    }
    case EMR_EXTTEXTOUTA: Text(r, false); break;
    case EMR_EXTTEXTOUTW: Text(r, true); break;
    default: break; // not drawn: see the README's list
    }
}

} // namespace

TBitmap PlayEmf(std::span<const uint8_t> data, const TMetafileHeader& header)
{
    // The frame, in reference-device pixels, fills the picture.
    const TMetafileRect& frame = header.Frame;
    const double sx = header.Width / (frame.Right - frame.Left), sy = header.Height / (frame.Bottom - frame.Top);
    TMetafileCanvas canvas(header.Width, header.Height, {sx, 0, 0, sy, -frame.Left * sx, -frame.Top * sy},
                           header.PixelsPerMmX, header.PixelsPerMmY);
    TEmfPlayer player(header, canvas);
    TEmfRecordWalker walker(data);
    for (TEmfRecord record; walker.Next(record);)
        player.Play(record);
    return canvas.Picture();
}

} // namespace vandrilo
