#pragma once

#include <vandrilo/bitmap.h>
#include "imaging/metafile_header.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct _cairo;
struct _cairo_surface;
struct cairo_path;

namespace vandrilo {

// Graphics-device values the metafile records carry and the canvas
// understands.
enum TMetafileMapMode : uint32_t {
    MM_TEXT = 1,
    MM_LOMETRIC = 2,
    MM_HIMETRIC = 3,
    MM_LOENGLISH = 4,
    MM_HIENGLISH = 5,
    MM_TWIPS = 6,
    MM_ISOTROPIC = 7,
    MM_ANISOTROPIC = 8,
};
enum TMetafileTextFlags : uint32_t {
    TA_UPDATECP = 0x01,
    TA_RIGHT = 0x02,
    TA_CENTER = 0x06,
    TA_BOTTOM = 0x08,
    TA_BASELINE = 0x18,
    ETO_OPAQUE = 0x02,
    ETO_CLIPPED = 0x04,
};
enum TMetafileRasterOp : uint32_t {
    BLACKNESS = 0x00000042,
    SRCINVERT = 0x00660046,
    SRCAND = 0x008800C6,
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    PATCOPY = 0x00F00021,
    WHITENESS = 0x00FF0062,
};
enum TMetafileRegionMode : uint32_t { RGN_AND = 1, RGN_DIFF = 4, RGN_COPY = 5 };
enum TMetafileStyle : uint32_t {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_STYLE_MASK = 0x0F,
    PS_ENDCAP_SQUARE = 0x0100,
    PS_ENDCAP_FLAT = 0x0200,
    PS_JOIN_BEVEL = 0x1000,
    PS_JOIN_MITER = 0x2000,
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HATCHED = 2,
};

struct TMetafileColor {
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
    // A COLORREF as the records hold it: red in the low byte.
    static TMetafileColor FromRef(uint32_t ref) { return {uint8_t(ref), uint8_t(ref >> 8), uint8_t(ref >> 16)}; }
};

struct TMetafilePoint {
    double X = 0;
    double Y = 0;
};

// An affine transform as the world-transform records give it:
// x' = x * M11 + y * M21 + Dx, y' = x * M12 + y * M22 + Dy.
struct TMetafileXForm {
    double M11 = 1;
    double M12 = 0;
    double M21 = 0;
    double M22 = 1;
    double Dx = 0;
    double Dy = 0;

    TMetafilePoint Apply(TMetafilePoint p) const { return {p.X * M11 + p.Y * M21 + Dx, p.X * M12 + p.Y * M22 + Dy}; }
    // This transform followed by next.
    TMetafileXForm Then(const TMetafileXForm& next) const;
    bool IsFinite() const;
};

struct TMetafilePen {
    uint32_t Style = PS_SOLID; // line style, end cap and join bits
    double Width = 0;          // logical units; 0 is one pixel
    TMetafileColor Color;
};

struct TMetafileBrush {
    uint32_t Style = BS_SOLID;
    TMetafileColor Color{255, 255, 255};
};

struct TMetafileFont {
    double Height = 0; // logical units: < 0 the em height, > 0 the cell height, 0 a default
    int32_t Weight = 400;
    bool Italic = false;
    double Escapement = 0; // tenths of a degree, counter-clockwise
    std::string Face;      // UTF-8
};

// An entry of a metafile's object table. Kinds the canvas does not draw
// with (palettes, regions, pattern brushes) still take their slot, as None.
struct TMetafileObject {
    enum TKind { None, Pen, Brush, Font };
    TKind Kind = None;
    TMetafilePen AsPen;
    TMetafileBrush AsBrush;
    TMetafileFont AsFont;

    static TMetafileObject Of(const TMetafilePen& pen);
    static TMetafileObject Of(const TMetafileBrush& brush);
    static TMetafileObject Of(TMetafileFont font);
};

// A text output record: the reference point, the characters, optionally
// the logical advance of each character, and the ETO_ options with their
// rectangle.
struct TMetafileText {
    TMetafilePoint Reference;
    std::u16string Text;
    std::vector<double> Dx;
    uint32_t Options = 0;
    TMetafileRect Rect;
};

enum class TMetafileArc { Arc, ArcTo, Chord, Pie };

// A graphics device that metafile records draw on: the device context's
// state (mapping, world transform, pen, brush, font, colours, alignment,
// current position, saved states and clipping) over a cairo image surface
// of the picture's size on white. Coordinates are logical; the canvas maps
// them to picture pixels and keeps every coordinate finite and within
// range, so any record values are safe to draw.
//
// Work is bounded: at most MaxSavedStates saved states (further saves are
// ignored), at most MaxOperations drawing operations (further ones are
// ignored), MaxTextLength characters a text (the rest is left out), fonts
// at most MaxFontPixels high and pens at most as wide as the picture's
// diagonal.
class TMetafileCanvas {
public:
    static constexpr size_t MaxSavedStates = 256;
    static constexpr uint32_t MaxOperations = 1u << 20;
    static constexpr double MaxFontPixels = 2048;
    static constexpr size_t MaxTextLength = 0x10000;
    static constexpr double DefaultFontPixels = 12;

    // A white picture of width x height pixels (within TBitmap's limits);
    // deviceToPicture maps the recording device's pixels to the picture's
    // and pixelsPerMm give that device's resolution for the metric mapping
    // modes. Raises EXLSError when the surface cannot be made.
    TMetafileCanvas(int32_t width, int32_t height, const TMetafileXForm& deviceToPicture, double pixelsPerMmX,
                    double pixelsPerMmY);
    ~TMetafileCanvas();
    TMetafileCanvas(const TMetafileCanvas&) = delete;
    TMetafileCanvas& operator=(const TMetafileCanvas&) = delete;

    // Mapping from logical units to the device.
    void SetMapMode(uint32_t mode);
    void SetWindowOrg(TMetafilePoint origin);
    void SetWindowExt(TMetafilePoint extent);
    void SetViewportOrg(TMetafilePoint origin);
    void SetViewportExt(TMetafilePoint extent);
    TMetafilePoint WindowOrg() const { return FState.WindowOrg; }
    TMetafilePoint WindowExt() const { return FState.WindowExt; }
    // Transforms with a non-finite element are ignored.
    void SetWorldTransform(const TMetafileXForm& transform);
    const TMetafileXForm& WorldTransform() const { return FState.World; }

    // Attributes.
    void SetTextColor(TMetafileColor color) { FState.TextColor = color; }
    void SetBkColor(TMetafileColor color) { FState.BkColor = color; }
    void SetBkMode(uint32_t mode) { FState.BkOpaque = mode == 2; }
    void SetTextAlign(uint32_t align) { FState.TextAlign = align; }
    void SetPolyFillMode(uint32_t mode) { FState.Winding = mode == 2; }
    void Select(const TMetafileObject& object);

    // Saved states: RestoreDC(-n) goes back n states, RestoreDC(n) to the
    // state saved by the n-th SaveDC still in force; others are ignored.
    void SaveDC();
    void RestoreDC(int32_t which);

    // Clipping, in logical units, or in device pixels for regions.
    void IntersectClipRect(const TMetafileRect& rect);
    void ExcludeClipRect(const TMetafileRect& rect);
    void SelectClipRegion(std::span<const TMetafileRect> deviceRects, uint32_t mode);

    // The current position.
    void MoveTo(TMetafilePoint point);
    void LineTo(TMetafilePoint point);

    // Shapes: outlined with the pen, closed ones filled with the brush.
    void Polyline(std::span<const TMetafilePoint> points);
    void PolylineTo(std::span<const TMetafilePoint> points);
    void PolyBezier(std::span<const TMetafilePoint> points);
    void PolyBezierTo(std::span<const TMetafilePoint> points);
    // Polygons of counts[i] points each, taken from points in order; counts
    // beyond the points given are cut short.
    void PolyPolygon(std::span<const TMetafilePoint> points, std::span<const uint32_t> counts);
    void PolyPolyline(std::span<const TMetafilePoint> points, std::span<const uint32_t> counts);
    void Rectangle(const TMetafileRect& rect);
    void RoundRect(const TMetafileRect& rect, double cornerWidth, double cornerHeight);
    void Ellipse(const TMetafileRect& rect);
    // Arcs of the ellipse in box, counter-clockwise from the ray towards
    // start to the ray towards end.
    void Arc(TMetafileArc kind, const TMetafileRect& box, TMetafilePoint start, TMetafilePoint end);
    void SetPixel(TMetafilePoint point, TMetafileColor color);
    // Fills a rectangle (left, top, right, bottom) by a pattern-only raster
    // operation: PATCOPY (the brush), BLACKNESS, WHITENESS.
    void PatBlt(const TMetafileRect& rect, uint32_t rop);
    // Draws the source rectangle of bitmap (pixels, top row 0) into the
    // destination rectangle (logical); SRCCOPY copies, SRCAND, SRCPAINT and
    // SRCINVERT combine with what is drawn; other operations are skipped.
    void DrawBitmap(const TBitmap& bitmap, const TMetafileRect& source, const TMetafileRect& dest, uint32_t rop);
    void DrawText(const TMetafileText& text);

    // Path brackets: shapes drawn between BeginPath and EndPath make the
    // path instead of being drawn.
    void BeginPath();
    void EndPath();
    void AbortPath();
    void CloseFigure();
    void FillPath() { PaintPath(true, false); }
    void StrokePath() { PaintPath(false, true); }
    void StrokeAndFillPath() { PaintPath(true, true); }
    void SelectClipPath(uint32_t mode);

    // The picture as drawn so far, 24 bits per pixel.
    TBitmap Picture() const;

private:
    struct TState {
        uint32_t MapMode = MM_TEXT;
        TMetafilePoint WindowOrg;
        TMetafilePoint WindowExt{1, 1};
        TMetafilePoint ViewportOrg;
        TMetafilePoint ViewportExt{1, 1};
        TMetafileXForm World;
        TMetafilePen Pen;
        TMetafileBrush Brush;
        TMetafileFont Font;
        TMetafileColor TextColor;
        TMetafileColor BkColor{255, 255, 255};
        bool BkOpaque = true;
        bool Winding = false;
        uint32_t TextAlign = 0;
        TMetafilePoint Position;
    };
    struct TPathDeleter {
        void operator()(cairo_path* path) const;
    };

    // Picture coordinates are kept well inside cairo's fixed-point range.
    static constexpr double CoordinateLimit = 1 << 22;
    // value when it is finite, clamped to +-limit; else 0.
    static double Bounded(double value, double limit = CoordinateLimit);

    void UpdateMapping();
    TMetafilePoint Map(TMetafilePoint point) const;
    // Picture pixels per logical unit: overall, along x and along y.
    double Scale() const;
    double ScaleX() const;
    double ScaleY() const;
    bool Spend();

    // Path building in picture pixels, shifted by offset.
    void PathMove(TMetafilePoint point, double offset);
    void PathLine(TMetafilePoint point, double offset);
    void PathCurve(TMetafilePoint c1, TMetafilePoint c2, TMetafilePoint end, double offset);
    void PathPolygon(std::span<const TMetafilePoint> points, double offset);
    void PathArc(TMetafilePoint center, TMetafilePoint radius, double from, double sweep, double offset);
    // Moves to the current position unless the path already ends there.
    void PathContinue(double offset);
    void PathRect(const TMetafileRect& rect, double offset);

    // Builds a shape with build(offset) and fills it with the brush
    // (closed shapes) and outlines it with the pen; inside a path bracket
    // only adds it to the path.
    template <class Build>
    void Paint(const Build& build, bool closed);
    void PaintPath(bool fill, bool stroke);
    void Clip(bool evenOdd);
    void SetColor(TMetafileColor color);
    double PenPixels() const;
    void ApplyPen();

    // Sets the font for text output: false when it is too small to draw.
    bool SelectFont(double& ascent, double& descent);
    void DrawTextRun(const TMetafileText& text);

    int32_t FWidth;
    int32_t FHeight;
    TMetafileXForm FDeviceToPicture;
    double FPixelsPerMmX;
    double FPixelsPerMmY;
    TState FState;
    TMetafileXForm FToPicture; // world, page and device mappings together
    std::vector<TState> FSaved;
    bool FInPath = false;
    std::unique_ptr<cairo_path, TPathDeleter> FPath; // the path closed by EndPath
    uint32_t FOperations = 0;
    _cairo_surface* FSurface = nullptr;
    _cairo* FCairo = nullptr;
};

} // namespace vandrilo
