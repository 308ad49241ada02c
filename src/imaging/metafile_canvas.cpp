#include "imaging/metafile_canvas.h"

#include <vandrilo/xls_error.h>

#include <algorithm>
#include <cairo/cairo.h>
#include <cmath>
#include <numbers>

namespace vandrilo {

namespace {

constexpr double Pi = std::numbers::pi;

// Millimetres per logical unit of the fixed mapping modes (0 for the
// others); y grows upwards in all of them.
double MetricMillimetres(uint32_t mode)
{
    switch (mode) {
    case MM_LOMETRIC: return 0.1;
    case MM_HIMETRIC: return 0.01;
    case MM_LOENGLISH: return 0.254;
    case MM_HIENGLISH: return 0.0254;
    case MM_TWIPS: return 25.4 / 1440;
    default: return 0;
    }
}

TMetafileRect Normalized(const TMetafileRect& rect)
{
    return {std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom), std::max(rect.Left, rect.Right),
            std::max(rect.Top, rect.Bottom)};
}

// The angle of a point on the ellipse with this centre and radii.
double EllipseAngle(TMetafilePoint center, TMetafilePoint radius, TMetafilePoint point)
{
    return std::atan2((point.Y - center.Y) / radius.Y, (point.X - center.X) / radius.X);
}

TMetafilePoint EllipsePoint(TMetafilePoint center, TMetafilePoint radius, double angle)
{
    return {center.X + radius.X * std::cos(angle), center.Y + radius.Y * std::sin(angle)};
}

cairo_operator_t BlendOperator(uint32_t rop, bool& known)
{
    known = true;
    switch (rop) {
    case SRCCOPY: return CAIRO_OPERATOR_OVER;
    case SRCAND: return CAIRO_OPERATOR_MULTIPLY;   // AND of black-and-white masks
    case SRCPAINT: return CAIRO_OPERATOR_LIGHTEN;  // OR of them
    case SRCINVERT: return CAIRO_OPERATOR_DIFFERENCE; // XOR of them
    default: known = false; return CAIRO_OPERATOR_OVER;
    }
}

struct TSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct TPatternDeleter {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

// An opaque cairo surface holding the bitmap's pixels.
std::unique_ptr<cairo_surface_t, TSurfaceDeleter> SurfaceOf(const TBitmap& bitmap)
{
    std::unique_ptr<cairo_surface_t, TSurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.Width(), bitmap.Height()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const int bytes = TBitmap::BytesPerPixel(bitmap.PixelFormat());
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* in = bitmap.ScanLine(y).data();
        auto* out = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int32_t x = 0; x < bitmap.Width(); ++x, in += bytes)
            out[x] = 0xFF000000u | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Keeps the path being built across an operation that needs cairo's
// current path for itself (clipping inside a path bracket).
class TPathKeeper {
public:
    TPathKeeper(cairo_t* cr, bool keep) : FCairo(cr), FPath(keep ? cairo_copy_path(cr) : nullptr) {}
    ~TPathKeeper()
    {
        if (!FPath)
            return;
        cairo_new_path(FCairo);
        cairo_append_path(FCairo, FPath);
        cairo_path_destroy(FPath);
    }
    TPathKeeper(const TPathKeeper&) = delete;
    TPathKeeper& operator=(const TPathKeeper&) = delete;

private:
    cairo_t* FCairo;
    cairo_path_t* FPath;
};

} // namespace

// ---- TMetafileXForm ----

TMetafileXForm TMetafileXForm::Then(const TMetafileXForm& next) const
{
    return {M11 * next.M11 + M12 * next.M21,
            M11 * next.M12 + M12 * next.M22,
            M21 * next.M11 + M22 * next.M21,
            M21 * next.M12 + M22 * next.M22,
            Dx * next.M11 + Dy * next.M21 + next.Dx,
            Dx * next.M12 + Dy * next.M22 + next.Dy};
}

bool TMetafileXForm::IsFinite() const
{
    return std::isfinite(M11) && std::isfinite(M12) && std::isfinite(M21) && std::isfinite(M22) && std::isfinite(Dx)
        && std::isfinite(Dy);
}

// ---- TMetafileObject ----

TMetafileObject TMetafileObject::Of(const TMetafilePen& pen)
{
    TMetafileObject object;
    object.Kind = Pen;
    object.AsPen = pen;
    return object;
}

TMetafileObject TMetafileObject::Of(const TMetafileBrush& brush)
{
    TMetafileObject object;
    object.Kind = Brush;
    object.AsBrush = brush;
    return object;
}

TMetafileObject TMetafileObject::Of(TMetafileFont font)
{
    TMetafileObject object;
    object.Kind = Font;
    object.AsFont = std::move(font);
    return object;
}

// ---- TMetafileCanvas ----

double TMetafileCanvas::Bounded(double value, double limit)
{
    return std::isfinite(value) ? std::clamp(value, -limit, limit) : 0;
}

void TMetafileCanvas::TPathDeleter::operator()(cairo_path* path) const
{
    cairo_path_destroy(path);
}

TMetafileCanvas::TMetafileCanvas(int32_t width, int32_t height, const TMetafileXForm& deviceToPicture,
                                 double pixelsPerMmX, double pixelsPerMmY)
    : FWidth(width), FHeight(height), FDeviceToPicture(deviceToPicture), FPixelsPerMmX(pixelsPerMmX),
      FPixelsPerMmY(pixelsPerMmY)
{
    if (!TBitmap::IsValidSize(width, height, TPixelFormat::pf32bit))
        throw EXLSError("Invalid metafile picture size");
    FSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    FCairo = cairo_create(FSurface);
    if (cairo_status(FCairo) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(FCairo);
        cairo_surface_destroy(FSurface);
        throw EXLSError("Out of memory for metafile picture");
    }
    cairo_set_source_rgb(FCairo, 1, 1, 1);
    cairo_paint(FCairo);
    UpdateMapping();
}

TMetafileCanvas::~TMetafileCanvas()
{
    cairo_destroy(FCairo);
    cairo_surface_destroy(FSurface);
}

// ---- mapping ----

void TMetafileCanvas::UpdateMapping()
{
    const TState& s = FState;
    double sx = 1, sy = 1;
    if (const double mm = MetricMillimetres(s.MapMode); mm > 0) {
        sx = mm * FPixelsPerMmX;
        sy = -mm * FPixelsPerMmY;
    } else if (s.MapMode == MM_ISOTROPIC || s.MapMode == MM_ANISOTROPIC) {
        sx = s.WindowExt.X != 0 ? s.ViewportExt.X / s.WindowExt.X : 1;
        sy = s.WindowExt.Y != 0 ? s.ViewportExt.Y / s.WindowExt.Y : 1;
        if (s.MapMode == MM_ISOTROPIC) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
    }
    const TMetafileXForm page{sx, 0, 0, sy, s.ViewportOrg.X - s.WindowOrg.X * sx, s.ViewportOrg.Y - s.WindowOrg.Y * sy};
    FToPicture = s.World.Then(page).Then(FDeviceToPicture);
}

TMetafilePoint TMetafileCanvas::Map(TMetafilePoint point) const
{
    const TMetafilePoint p = FToPicture.Apply(point);
    return {Bounded(p.X), Bounded(p.Y)};
}

double TMetafileCanvas::Scale() const
{
    return Bounded(std::sqrt(std::abs(FToPicture.M11 * FToPicture.M22 - FToPicture.M12 * FToPicture.M21)));
}

double TMetafileCanvas::ScaleX() const
{
    return Bounded(std::hypot(FToPicture.M11, FToPicture.M12));
}

double TMetafileCanvas::ScaleY() const
{
    return Bounded(std::hypot(FToPicture.M21, FToPicture.M22));
}

void TMetafileCanvas::SetMapMode(uint32_t mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return;
    FState.MapMode = mode;
    UpdateMapping();
}

void TMetafileCanvas::SetWindowOrg(TMetafilePoint origin)
{
    FState.WindowOrg = origin;
    UpdateMapping();
}

void TMetafileCanvas::SetWindowExt(TMetafilePoint extent)
{
    FState.WindowExt = extent;
    UpdateMapping();
}

void TMetafileCanvas::SetViewportOrg(TMetafilePoint origin)
{
    FState.ViewportOrg = origin;
    UpdateMapping();
}

void TMetafileCanvas::SetViewportExt(TMetafilePoint extent)
{
    FState.ViewportExt = extent;
    UpdateMapping();
}

void TMetafileCanvas::SetWorldTransform(const TMetafileXForm& transform)
{
    if (!transform.IsFinite())
        return;
    FState.World = transform;
    UpdateMapping();
}

void TMetafileCanvas::Select(const TMetafileObject& object)
{
    switch (object.Kind) {
    case TMetafileObject::Pen: FState.Pen = object.AsPen; break;
    case TMetafileObject::Brush: FState.Brush = object.AsBrush; break;
    case TMetafileObject::Font: FState.Font = object.AsFont; break;
    case TMetafileObject::None: break;
    }
}

bool TMetafileCanvas::Spend()
{
    if (FOperations >= MaxOperations)
        return false;
    ++FOperations;
    return true;
}

// ---- saved states and clipping ----

void TMetafileCanvas::SaveDC()
{
    if (FSaved.size() >= MaxSavedStates)
        return;
    FSaved.push_back(FState);
    cairo_save(FCairo); // the clip goes with the state
}

void TMetafileCanvas::RestoreDC(int32_t which)
{
    const int64_t depth = int64_t(FSaved.size());
    const int64_t target = which < 0 ? depth + which : int64_t(which) - 1;
    if (which == 0 || target < 0 || target >= depth)
        return;
    while (int64_t(FSaved.size()) > target) {
        FState = FSaved.back();
        FSaved.pop_back();
        cairo_restore(FCairo);
    }
    UpdateMapping();
}

void TMetafileCanvas::Clip(bool evenOdd)
{
    cairo_set_fill_rule(FCairo, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(FCairo);
}

void TMetafileCanvas::IntersectClipRect(const TMetafileRect& rect)
{
    const TPathKeeper keeper(FCairo, FInPath);
    cairo_new_path(FCairo);
    PathRect(rect, 0);
    Clip(false);
}

void TMetafileCanvas::ExcludeClipRect(const TMetafileRect& rect)
{
    const TPathKeeper keeper(FCairo, FInPath);
    cairo_new_path(FCairo);
    cairo_rectangle(FCairo, -1, -1, FWidth + 2.0, FHeight + 2.0);
    PathRect(rect, 0);
    Clip(true);
}

void TMetafileCanvas::SelectClipRegion(std::span<const TMetafileRect> deviceRects, uint32_t mode)
{
    if (mode != RGN_AND && mode != RGN_DIFF && mode != RGN_COPY)
        return;
    const TPathKeeper keeper(FCairo, FInPath);
    if (mode == RGN_COPY)
        cairo_reset_clip(FCairo);
    if (mode == RGN_COPY && deviceRects.empty())
        return; // no region: no clipping
    cairo_new_path(FCairo);
    if (mode == RGN_DIFF)
        cairo_rectangle(FCairo, -1, -1, FWidth + 2.0, FHeight + 2.0);
    for (const TMetafileRect& rect : deviceRects) {
        const TMetafilePoint a = FDeviceToPicture.Apply({rect.Left, rect.Top});
        const TMetafilePoint b = FDeviceToPicture.Apply({rect.Right, rect.Bottom});
        const double left = Bounded(std::min(a.X, b.X));
        const double top = Bounded(std::min(a.Y, b.Y));
        cairo_rectangle(FCairo, left, top, Bounded(std::max(a.X, b.X)) - left,
                        Bounded(std::max(a.Y, b.Y)) - top);
    }
    // The rectangles of a region never overlap, so even-odd is their union
    // and, with the whole picture around them, its complement.
    Clip(true);
}

// ---- paths ----

void TMetafileCanvas::PathMove(TMetafilePoint point, double offset)
{
    const TMetafilePoint p = Map(point);
    cairo_move_to(FCairo, p.X + offset, p.Y + offset);
}

void TMetafileCanvas::PathLine(TMetafilePoint point, double offset)
{
    const TMetafilePoint p = Map(point);
    cairo_line_to(FCairo, p.X + offset, p.Y + offset);
}

void TMetafileCanvas::PathCurve(TMetafilePoint c1, TMetafilePoint c2, TMetafilePoint end, double offset)
{
    const TMetafilePoint a = Map(c1), b = Map(c2), c = Map(end);
    cairo_curve_to(FCairo, a.X + offset, a.Y + offset, b.X + offset, b.Y + offset, c.X + offset, c.Y + offset);
}

void TMetafileCanvas::PathPolygon(std::span<const TMetafilePoint> points, double offset)
{
    if (points.empty())
        return;
    PathMove(points[0], offset);
    for (size_t i = 1; i < points.size(); ++i)
        PathLine(points[i], offset);
    cairo_close_path(FCairo);
}

void TMetafileCanvas::PathRect(const TMetafileRect& rect, double offset)
{
    const TMetafilePoint corners[] = {
        {rect.Left, rect.Top}, {rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left, rect.Bottom}};
    PathPolygon(corners, offset);
}

// Appends an elliptic arc as cubic Bezier segments of at most a quarter
// turn each, built in logical units so that any mapping keeps it exact.
void TMetafileCanvas::PathArc(TMetafilePoint center, TMetafilePoint radius, double from, double sweep, double offset)
{
    const int segments = std::max(1, int(std::ceil(std::abs(sweep) / (Pi / 2) - 1e-9)));
    const double step = sweep / segments;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a = from;
    for (int i = 0; i < segments; ++i, a += step) {
        const double b = a + step;
        const TMetafilePoint p0 = EllipsePoint(center, radius, a), p3 = EllipsePoint(center, radius, b);
        const TMetafilePoint c1{p0.X - k * radius.X * std::sin(a), p0.Y + k * radius.Y * std::cos(a)};
        const TMetafilePoint c2{p3.X + k * radius.X * std::sin(b), p3.Y - k * radius.Y * std::cos(b)};
        PathCurve(c1, c2, p3, offset);
    }
}

void TMetafileCanvas::PathContinue(double offset)
{
    const TMetafilePoint p = Map(FState.Position);
    if (cairo_has_current_point(FCairo)) {
        double x = 0, y = 0;
        cairo_get_current_point(FCairo, &x, &y);
        if (x == p.X + offset && y == p.Y + offset)
            return;
    }
    cairo_move_to(FCairo, p.X + offset, p.Y + offset);
}

void TMetafileCanvas::SetColor(TMetafileColor color)
{
    cairo_set_source_rgb(FCairo, color.R / 255.0, color.G / 255.0, color.B / 255.0);
}

double TMetafileCanvas::PenPixels() const
{
    const double diagonal = std::hypot(double(FWidth), double(FHeight));
    return std::clamp(Bounded(FState.Pen.Width * Scale(), diagonal), 1.0, std::max(1.0, diagonal));
}

void TMetafileCanvas::ApplyPen()
{
    const TMetafilePen& pen = FState.Pen;
    const double width = PenPixels();
    cairo_set_line_width(FCairo, width);
    cairo_set_line_cap(FCairo, pen.Style & PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                               : pen.Style & PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                              : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(FCairo, pen.Style & PS_JOIN_MITER   ? CAIRO_LINE_JOIN_MITER
                                : pen.Style & PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                            : CAIRO_LINE_JOIN_ROUND);
    // Dash patterns in pen widths, as a display draws its styled pens.
    static constexpr double Dash[] = {18, 6}, Dot[] = {3, 3}, DashDot[] = {9, 6, 3, 6},
                            DashDotDot[] = {9, 3, 3, 3, 3, 3};
    std::span<const double> pattern;
    switch (pen.Style & PS_STYLE_MASK) {
    case PS_DASH: pattern = Dash; break;
    case PS_DOT: pattern = Dot; break;
    case PS_DASHDOT: pattern = DashDot; break;
    case PS_DASHDOTDOT: pattern = DashDotDot; break;
    default: break;
    }
    double scaled[6];
    for (size_t i = 0; i < pattern.size(); ++i)
        scaled[i] = pattern[i] * width;
    cairo_set_dash(FCairo, scaled, int(pattern.size()), 0);
    SetColor(pen.Color);
}

template <class Build>
void TMetafileCanvas::Paint(const Build& build, bool closed)
{
    if (FInPath) {
        build(0.0);
        return;
    }
    if (!Spend())
        return;
    const uint32_t brush = FState.Brush.Style;
    if (closed && (brush == BS_SOLID || brush == BS_HATCHED)) {
        cairo_new_path(FCairo);
        build(0.0);
        SetColor(FState.Brush.Color);
        cairo_set_fill_rule(FCairo, FState.Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(FCairo);
    }
    if ((FState.Pen.Style & PS_STYLE_MASK) != PS_NULL) {
        // A line of odd width covers whole pixels when it runs through
        // their centres.
        const double offset = std::lround(PenPixels()) % 2 == 1 ? 0.5 : 0.0;
        cairo_new_path(FCairo);
        build(offset);
        ApplyPen();
        cairo_stroke(FCairo);
    }
    cairo_new_path(FCairo);
}

void TMetafileCanvas::BeginPath()
{
    cairo_new_path(FCairo);
    FPath.reset();
    FInPath = true;
}

void TMetafileCanvas::EndPath()
{
    if (!FInPath)
        return;
    FInPath = false;
    FPath.reset(cairo_copy_path(FCairo));
    cairo_new_path(FCairo);
}

void TMetafileCanvas::AbortPath()
{
    FInPath = false;
    FPath.reset();
    cairo_new_path(FCairo);
}

void TMetafileCanvas::CloseFigure()
{
    if (FInPath && cairo_has_current_point(FCairo))
        cairo_close_path(FCairo);
}

void TMetafileCanvas::PaintPath(bool fill, bool stroke)
{
    EndPath();
    if (!FPath)
        return;
    const TState kept = FState;
    if (!fill)
        FState.Brush.Style = BS_NULL;
    if (!stroke)
        FState.Pen.Style = PS_NULL;
    Paint(
        [&](double offset) {
            cairo_save(FCairo);
            cairo_translate(FCairo, offset, offset);
            cairo_append_path(FCairo, FPath.get());
            cairo_restore(FCairo);
        },
        true);
    FState = kept;
    FPath.reset();
}

void TMetafileCanvas::SelectClipPath(uint32_t mode)
{
    EndPath();
    if (!FPath || (mode != RGN_AND && mode != RGN_COPY))
        return;
    if (mode == RGN_COPY)
        cairo_reset_clip(FCairo);
    cairo_new_path(FCairo);
    cairo_append_path(FCairo, FPath.get());
    Clip(!FState.Winding);
    FPath.reset();
}

// ---- shapes ----

void TMetafileCanvas::MoveTo(TMetafilePoint point)
{
    FState.Position = point;
    if (FInPath)
        PathMove(point, 0);
}

void TMetafileCanvas::LineTo(TMetafilePoint point)
{
    Paint(
        [&](double offset) {
            PathContinue(offset);
            PathLine(point, offset);
        },
        false);
    FState.Position = point;
}

void TMetafileCanvas::Polyline(std::span<const TMetafilePoint> points)
{
    if (points.size() < 2)
        return;
    Paint(
        [&](double offset) {
            PathMove(points[0], offset);
            for (size_t i = 1; i < points.size(); ++i)
                PathLine(points[i], offset);
        },
        false);
}

void TMetafileCanvas::PolylineTo(std::span<const TMetafilePoint> points)
{
    if (points.empty())
        return;
    Paint(
        [&](double offset) {
            PathContinue(offset);
            for (const TMetafilePoint& p : points)
                PathLine(p, offset);
        },
        false);
    FState.Position = points.back();
}

void TMetafileCanvas::PolyBezier(std::span<const TMetafilePoint> points)
{
    if (points.size() < 4)
        return;
    Paint(
        [&](double offset) {
            PathMove(points[0], offset);
            for (size_t i = 1; i + 2 < points.size(); i += 3)
                PathCurve(points[i], points[i + 1], points[i + 2], offset);
        },
        false);
}

void TMetafileCanvas::PolyBezierTo(std::span<const TMetafilePoint> points)
{
    const size_t count = points.size() / 3 * 3;
    if (count == 0)
        return;
    Paint(
        [&](double offset) {
            PathContinue(offset);
            for (size_t i = 0; i < count; i += 3)
                PathCurve(points[i], points[i + 1], points[i + 2], offset);
        },
        false);
    FState.Position = points[count - 1];
}

void TMetafileCanvas::PolyPolygon(std::span<const TMetafilePoint> points, std::span<const uint32_t> counts)
{
    Paint(
        [&](double offset) {
            size_t at = 0;
            for (uint32_t count : counts) {
                const size_t n = std::min<size_t>(count, points.size() - at);
                PathPolygon(points.subspan(at, n), offset);
                at += n;
            }
        },
        true);
}

void TMetafileCanvas::PolyPolyline(std::span<const TMetafilePoint> points, std::span<const uint32_t> counts)
{
    Paint(
        [&](double offset) {
            size_t at = 0;
            for (uint32_t count : counts) {
                const size_t n = std::min<size_t>(count, points.size() - at);
                if (n > 0)
                    PathMove(points[at], offset);
                for (size_t i = 1; i < n; ++i)
                    PathLine(points[at + i], offset);
                at += n;
            }
        },
        false);
}

void TMetafileCanvas::Rectangle(const TMetafileRect& rect)
{
    Paint([&](double offset) { PathRect(rect, offset); }, true);
}

void TMetafileCanvas::RoundRect(const TMetafileRect& rect, double cornerWidth, double cornerHeight)
{
    const TMetafileRect r = Normalized(rect);
    const TMetafilePoint radius{std::min(std::abs(cornerWidth) / 2, (r.Right - r.Left) / 2),
                                std::min(std::abs(cornerHeight) / 2, (r.Bottom - r.Top) / 2)};
    Paint(
        [&](double offset) {
            PathMove({r.Left + radius.X, r.Top}, offset);
            PathLine({r.Right - radius.X, r.Top}, offset);
            PathArc({r.Right - radius.X, r.Top + radius.Y}, radius, -Pi / 2, Pi / 2, offset);
            PathLine({r.Right, r.Bottom - radius.Y}, offset);
            PathArc({r.Right - radius.X, r.Bottom - radius.Y}, radius, 0, Pi / 2, offset);
            PathLine({r.Left + radius.X, r.Bottom}, offset);
            PathArc({r.Left + radius.X, r.Bottom - radius.Y}, radius, Pi / 2, Pi / 2, offset);
            PathLine({r.Left, r.Top + radius.Y}, offset);
            PathArc({r.Left + radius.X, r.Top + radius.Y}, radius, Pi, Pi / 2, offset);
            cairo_close_path(FCairo);
        },
        true);
}

void TMetafileCanvas::Ellipse(const TMetafileRect& rect)
{
    const TMetafileRect r = Normalized(rect);
    const TMetafilePoint center{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    const TMetafilePoint radius{(r.Right - r.Left) / 2, (r.Bottom - r.Top) / 2};
    Paint(
        [&](double offset) {
            PathMove({r.Right, center.Y}, offset);
            PathArc(center, radius, 0, 2 * Pi, offset);
            cairo_close_path(FCairo);
        },
        true);
}

void TMetafileCanvas::Arc(TMetafileArc kind, const TMetafileRect& box, TMetafilePoint start, TMetafilePoint end)
{
    const TMetafileRect r = Normalized(box);
    const TMetafilePoint center{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    const TMetafilePoint radius{(r.Right - r.Left) / 2, (r.Bottom - r.Top) / 2};
    if (radius.X <= 0 || radius.Y <= 0)
        return;
    // Counter-clockwise as seen with y growing downwards: the angle falls.
    const double from = EllipseAngle(center, radius, start);
    double sweep = EllipseAngle(center, radius, end) - from;
    if (!std::isfinite(sweep))
        return;
    if (sweep >= 0)
        sweep -= 2 * Pi; // equal rays give the whole ellipse
    const TMetafilePoint first = EllipsePoint(center, radius, from);
    Paint(
        [&](double offset) {
            if (kind == TMetafileArc::Pie) {
                PathMove(center, offset);
                PathLine(first, offset);
            } else if (kind == TMetafileArc::ArcTo) {
                PathContinue(offset);
                PathLine(first, offset);
            } else {
                PathMove(first, offset);
            }
            PathArc(center, radius, from, sweep, offset);
            if (kind == TMetafileArc::Pie || kind == TMetafileArc::Chord)
                cairo_close_path(FCairo);
        },
        kind == TMetafileArc::Pie || kind == TMetafileArc::Chord);
    if (kind == TMetafileArc::ArcTo)
        FState.Position = EllipsePoint(center, radius, from + sweep);
}

void TMetafileCanvas::SetPixel(TMetafilePoint point, TMetafileColor color)
{
    if (FInPath || !Spend())
        return;
    const TMetafilePoint p = Map(point);
    SetColor(color);
    cairo_new_path(FCairo);
    cairo_rectangle(FCairo, std::floor(p.X), std::floor(p.Y), 1, 1);
    cairo_fill(FCairo);
}

void TMetafileCanvas::PatBlt(const TMetafileRect& rect, uint32_t rop)
{
    if (FInPath)
        return;
    TMetafileColor color;
    if (rop == PATCOPY) {
        if (FState.Brush.Style != BS_SOLID && FState.Brush.Style != BS_HATCHED)
            return;
        color = FState.Brush.Color;
    } else if (rop == WHITENESS) {
        color = {255, 255, 255};
    } else if (rop != BLACKNESS) {
        return;
    }
    if (!Spend())
        return;
    cairo_new_path(FCairo);
    PathRect(rect, 0);
    SetColor(color);
    cairo_fill(FCairo);
}

void TMetafileCanvas::DrawBitmap(const TBitmap& bitmap, const TMetafileRect& source, const TMetafileRect& dest,
                                 uint32_t rop)
{
    bool known = false;
    const cairo_operator_t op = BlendOperator(rop, known);
    const double sourceWidth = source.Right - source.Left, sourceHeight = source.Bottom - source.Top;
    if (FInPath || !known || bitmap.Empty() || sourceWidth == 0 || sourceHeight == 0 || !Spend())
        return;
    // Bitmap pixels to logical units, then to the picture.
    const double sx = (dest.Right - dest.Left) / sourceWidth, sy = (dest.Bottom - dest.Top) / sourceHeight;
    const TMetafileXForm toPicture =
        TMetafileXForm{sx, 0, 0, sy, dest.Left - source.Left * sx, dest.Top - source.Top * sy}.Then(FToPicture);
    if (!toPicture.IsFinite())
        return;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, toPicture.M11, toPicture.M12, toPicture.M21, toPicture.M22, toPicture.Dx, toPicture.Dy);
    if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS)
        return;
    const auto surface = SurfaceOf(bitmap);
    if (!surface)
        return;
    const std::unique_ptr<cairo_pattern_t, TPatternDeleter> pattern(cairo_pattern_create_for_surface(surface.get()));
    cairo_pattern_set_matrix(pattern.get(), &matrix);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    // Enlarged bitmaps keep sharp pixels, as a display stretches them;
    // reduced ones are smoothed.
    const bool enlarged =
        std::hypot(toPicture.M11, toPicture.M12) >= 1 && std::hypot(toPicture.M21, toPicture.M22) >= 1;
    cairo_pattern_set_filter(pattern.get(), enlarged ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);

    cairo_save(FCairo);
    cairo_new_path(FCairo);
    PathRect(dest, 0);
    cairo_set_source(FCairo, pattern.get());
    cairo_set_operator(FCairo, op);
    cairo_fill(FCairo);
    cairo_restore(FCairo);
}

// ---- the picture ----

TBitmap TMetafileCanvas::Picture() const
{
    cairo_surface_flush(FSurface);
    TBitmap picture(FWidth, FHeight, TPixelFormat::pf24bit);
    const unsigned char* data = cairo_image_surface_get_data(FSurface);
    const int stride = cairo_image_surface_get_stride(FSurface);
    for (int32_t y = 0; y < FHeight; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        uint8_t* out = picture.ScanLine(y).data();
        for (int32_t x = 0; x < FWidth; ++x, out += 3) {
            out[0] = uint8_t(in[x] >> 16);
            out[1] = uint8_t(in[x] >> 8);
            out[2] = uint8_t(in[x]);
        }
    }
    return picture;
}

} // namespace vandrilo
