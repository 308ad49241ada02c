// Text output of the metafile canvas: fonts through cairo's toy text
// interface (fontconfig picks the nearest installed face), GDI alignment,
// background and per-character advances.
#include "base/wide_string.h"
#include "imaging/metafile_canvas.h"

#include <algorithm>
#include <cairo/cairo.h>
#include <cmath>
#include <numbers>

namespace vandrilo {

namespace {

// The smallest font worth drawing; cairo also refuses a zero-sized one.
constexpr double MinFontPixels = 0.5;

// One piece of text drawn with a single cairo call, and how far in device pixels the next piece
// starts after it.
struct TGlyphRun {
    std::string Text; // UTF-8 of one character, or of the whole text
    double Advance = 0;
};

} // namespace

// Makes the state's font current in cairo and answers its ascent and descent in device pixels. On
// false both outputs keep their old values, and DrawTextRun then draws nothing.
bool TMetafileCanvas::SelectFont(double& ascent, double& descent)
{
    const TMetafileFont& font = FState.Font;
    cairo_select_font_face(FCairo, font.Face.c_str(), font.Italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.Weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    double size = font.Height == 0 ? DefaultFontPixels : std::abs(font.Height) * ScaleY();
    // Written as a negated comparison so that a NaN size is refused too.
    if (!(size >= MinFontPixels))
        return false;
    size = std::min(size, MaxFontPixels);
    cairo_set_font_size(FCairo, size);
    cairo_font_extents_t extents;
    cairo_font_extents(FCairo, &extents);
    const double cell = extents.ascent + extents.descent;
    // Extents grow in proportion to the size: a 20-pixel request whose cell measures 25 is set
    // again at 20 * 20 / 25 = 16, whose cell is about 20. The extents are then measured afresh, as
    // the old ones belong to the larger size.
    if (font.Height > 0 && cell > 0) {
        // A positive height is the character cell's; the em is smaller.
        size = size * size / cell;
        if (!(size >= MinFontPixels))
            return false;
        cairo_set_font_size(FCairo, size);
        cairo_font_extents(FCairo, &extents);
    }
    ascent = extents.ascent;
    descent = extents.descent;
    return true;
}

void TMetafileCanvas::DrawText(const TMetafileText& text)
{
    if (FInPath || text.Text.empty() || !Spend())
        return;
    cairo_save(FCairo);
    // The rectangle is dealt with before DrawTextRun translates and rotates, so the font's
    // escapement does not turn it.
    if (text.Options & (ETO_OPAQUE | ETO_CLIPPED)) {
        cairo_new_path(FCairo);
        PathRect(text.Rect, 0);
        if (text.Options & ETO_OPAQUE) {
            SetColor(FState.BkColor);
            cairo_fill_preserve(FCairo);
        }
        if (text.Options & ETO_CLIPPED)
            cairo_clip(FCairo);
        // Without a clip the filled rectangle is still the current path, which cairo_restore would
        // not discard; it would be filled again with the run's background.
        cairo_new_path(FCairo);
    }
    DrawTextRun(text);
    cairo_restore(FCairo);
}

void TMetafileCanvas::DrawTextRun(const TMetafileText& text)
{
    double ascent = 0, descent = 0;
    if (!SelectFont(ascent, descent))
        return;

    // With advances, each character is placed on its own; otherwise the
    // font lays the text out.
    std::vector<TGlyphRun> runs;
    const std::u16string_view units = std::u16string_view(text.Text).substr(0, MaxTextLength);
    // Advances count per UTF-16 unit, so a list shorter than the text is ignored as a whole.
    if (text.Dx.size() >= units.size()) {
        const double scale = ScaleX();
        for (size_t i = 0; i < units.size();) {
            // A high surrogate goes with the unit after it, so that the pair converts as one
            // character; the two advances are added up.
            const size_t count = (units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size()) ? 2 : 1;
            double advance = 0;
            for (size_t k = i; k < i + count; ++k)
                advance += text.Dx[k] * scale;
            runs.push_back({WideToUtf8(units.substr(i, count)), Bounded(advance)});
            i += count;
        }
    } else {
        runs.push_back({WideToUtf8(units), 0});
        cairo_text_extents_t extents;
        cairo_text_extents(FCairo, runs[0].Text.c_str(), &extents);
        runs[0].Advance = Bounded(extents.x_advance);
    }
    double total = 0;
    for (const TGlyphRun& run : runs)
        total = Bounded(total + run.Advance);

    const uint32_t align = FState.TextAlign;
    // TA_CENTER contains the bit of TA_RIGHT, hence the comparison under the mask. For a total of
    // 80, x is -40 centred, -80 right-aligned and 0 otherwise.
    const double x = (align & TA_CENTER) == TA_CENTER ? -total / 2 : (align & TA_CENTER) == TA_RIGHT ? -total : 0;
    const uint32_t vertical = align & TA_BASELINE;
    // y grows downwards: with ascent 12 and descent 4 the baseline lies at 12 for top alignment
    // and at -4 for bottom.
    const double baseline = vertical == TA_BASELINE ? 0 : vertical == TA_BOTTOM ? -descent : ascent;
    const bool updatePosition = align & TA_UPDATECP;
    const TMetafilePoint origin = Map(updatePosition ? FState.Position : text.Reference);

    cairo_translate(FCairo, origin.X, origin.Y);
    // Escapement is in tenths of a degree counterclockwise, while cairo turns clockwise for
    // positive angles. Translating first makes the text turn about its reference point.
    cairo_rotate(FCairo, -FState.Font.Escapement / 10 * std::numbers::pi / 180);
    if (FState.BkOpaque) {
        // Negative advances can make total negative; min and abs still give the rectangle a proper
        // left edge and width.
        cairo_rectangle(FCairo, std::min(x, x + total), baseline - ascent, std::abs(total), ascent + descent);
        SetColor(FState.BkColor);
        cairo_fill(FCairo);
    }
    SetColor(FState.TextColor);
    double at = x;
    for (const TGlyphRun& run : runs) {
        cairo_move_to(FCairo, at, baseline);
        cairo_show_text(FCairo, run.Text.c_str());
        at = Bounded(at + run.Advance);
    }
    cairo_new_path(FCairo);
    // total is in device pixels and the position in logical units: 30 pixels at a scale of 1.5
    // move it by 20.
    if (updatePosition && ScaleX() > 0)
        FState.Position.X += total / ScaleX();
}

} // namespace vandrilo
