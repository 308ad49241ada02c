#include <vandrilo/xls_error.h>
#include "imaging/metafile.h"
#include "imaging/metafile_builder.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// fontconfig, which finds the fonts for metafile text, keeps its
// configuration and caches for the life of the process in structures the
// leak checker cannot follow; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace vandrilo {
namespace {

using namespace metafile_test;

const uint32_t Red = Rgb(255, 0, 0), Green = Rgb(0, 255, 0), Blue = Rgb(0, 0, 255), Yellow = Rgb(255, 255, 0),
               White = Rgb(255, 255, 255);

uint32_t At(const TBitmap& bitmap, int32_t x, int32_t y)
{
    const TRGBA p = bitmap.Pixel(x, y);
    return Rgb(p.R, p.G, p.B);
}

std::string Hex(uint32_t color)
{
    char text[8];
    std::snprintf(text, sizeof text, "%06X", color);
    return text;
}

// ---- sizes from the headers ----

TEST(MetafileHeaderTest, SizeComesFromTheHeader)
{
    const struct {
        const char* name;
        Bytes data;
        TMetafileKind kind;
        int32_t width, height;
    } cases[] = {
        // 1440 units per inch: one inch by half an inch.
        {"placeable WMF", TWmfBuilder().Build(0, 0, 1440, 720, 1440), TMetafileKind::WMF, 96, 48},
        {"placeable WMF, box away from 0", TWmfBuilder().Build(-500, 100, 500, 350, 1000), TMetafileKind::WMF, 96, 24},
        {"WMF without placeable header: window extent in pixels",
         TWmfBuilder().WindowOrg(10, 10).WindowExt(200, 120).Build(0, 0, 0, 0, 0), TMetafileKind::WMF, 200, 120},
        // Frame in 0.01 mm: one inch by half an inch.
        {"EMF frame", TEmfBuilder().Build(2540, 1270), TMetafileKind::EMF, 96, 48},
        {"EMF without a frame: bounds in device pixels, inclusive", TEmfBuilder().Build(0, 0, 99, 49),
         TMetafileKind::EMF, 100, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TMetafile metafile(c.data, c.kind);
        EXPECT_EQ(metafile.Width(), c.width);
        EXPECT_EQ(metafile.Height(), c.height);
        EXPECT_EQ(metafile.Header().WidthPoints(), c.width * 0.75);
        EXPECT_EQ(metafile.Header().HeightPoints(), c.height * 0.75);
    }
}

TEST(MetafileHeaderTest, RefusesMetafilesWithoutAUsableSize)
{
    Bytes badSignature = TEmfBuilder().Build(2540, 2540);
    badSignature[40] = 'X';
    Bytes badType = TWmfBuilder().Build(0, 0, 100, 100, 96);
    badType[22] = 7;
    Bytes noUnitsPerInch = TWmfBuilder().Build(0, 0, 100, 100, 96);
    noUnitsPerInch[14] = noUnitsPerInch[15] = 0;
    const Bytes placeable = TWmfBuilder().Build(0, 0, 10, 10, 96);
    const struct {
        const char* name;
        Bytes data;
        TMetafileKind kind;
        const char* message;
    } cases[] = {
        {"empty WMF", {}, TMetafileKind::WMF, "Invalid WMF file: truncated header"},
        {"placeable header only", Bytes(placeable.begin(), placeable.begin() + 30), TMetafileKind::WMF,
         "Invalid WMF file: truncated header"},
        {"not a WMF", badType, TMetafileKind::WMF, "Invalid WMF file: not a Windows metafile"},
        {"no units per inch", noUnitsPerInch, TMetafileKind::WMF, "Invalid WMF file: no units per inch"},
        {"no window and no placeable header", TWmfBuilder().Rectangle(0, 0, 5, 5).Build(0, 0, 0, 0, 0),
         TMetafileKind::WMF, "Invalid WMF file: no picture size"},
        {"empty bounding box", TWmfBuilder().Build(5, 5, 5, 100, 96), TMetafileKind::WMF,
         "Invalid WMF file: empty picture"},
        // 32767 units at 1 unit per inch: 3 million pixels a side.
        {"absurd WMF", TWmfBuilder().Build(0, 0, 32767, 32767, 1), TMetafileKind::WMF,
         "Invalid WMF file: picture too large"},
        {"WMF over the side limit", TWmfBuilder().Build(0, 0, 16385, 10, 96), TMetafileKind::WMF,
         "Invalid WMF file: picture too large"},
        {"truncated EMF", Bytes(87, 0), TMetafileKind::EMF, "Invalid EMF file: truncated header"},
        {"not an EMF", badSignature, TMetafileKind::EMF, "Invalid EMF file: not an enhanced metafile"},
        {"no frame, no bounds", TEmfBuilder().Build(0, 0, -1, -1), TMetafileKind::EMF,
         "Invalid EMF file: no picture size"},
        {"absurd EMF", TEmfBuilder().Build(0x7FFFFFFF, 0x7FFFFFFF, 0, 0, -0x7FFFFFFF, -0x7FFFFFFF), TMetafileKind::EMF,
         "Invalid EMF file: picture too large"},
        // 16384 x 16384 pixels is within the side limit but not the memory one.
        {"EMF over the memory limit", TEmfBuilder().Build(0, 0, 16383, 16383), TMetafileKind::EMF,
         "Invalid EMF file: picture too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TMetafile metafile(c.data, c.kind);
            ADD_FAILURE() << "accepted as " << metafile.Width() << " x " << metafile.Height();
        } catch (const EXLSError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// ---- drawing ----

struct TProbe {
    int32_t x, y;
    uint32_t color;
};

void ExpectPixels(const TBitmap& picture, const std::vector<TProbe>& probes)
{
    for (const TProbe& p : probes)
        EXPECT_EQ(Hex(At(picture, p.x, p.y)), Hex(p.color)) << "at " << p.x << ", " << p.y;
}

TBitmap Draw(const Bytes& data, TMetafileKind kind)
{
    return TMetafile(data, kind).Draw();
}

// A red rectangle without outline from (10, 20) to (60, 80) on a 96 x 96
// picture, in both kinds: the rectangle covers its left and top edges, not
// its right and bottom ones. (25.4 mm is 96 pixels on the EMF's reference
// device, so its units are the picture's pixels.)
TEST(MetafileDrawTest, FilledRectangleIsRedWhereItShouldBe)
{
    const Bytes wmf =
        TWmfBuilder().Brush(Red).NullPen().Select(0).Select(1).Rectangle(10, 20, 60, 80).Build(0, 0, 96, 96, 96);
    const Bytes emf =
        TEmfBuilder().Brush(1, Red).Select(1).Select(0x80000008).Rectangle(10, 20, 60, 80).Build(2540, 2540);
    for (const auto& [data, kind] : {std::pair{wmf, TMetafileKind::WMF}, std::pair{emf, TMetafileKind::EMF}}) {
        SCOPED_TRACE(kind == TMetafileKind::WMF ? "WMF" : "EMF");
        const TBitmap picture = Draw(data, kind);
        ASSERT_EQ(picture.Width(), 96);
        ASSERT_EQ(picture.Height(), 96);
        ExpectPixels(picture, {{10, 20, Red}, {35, 50, Red}, {59, 79, Red}, {9, 50, White}, {60, 50, White},
                               {35, 19, White}, {35, 80, White}, {0, 0, White}, {95, 95, White}});
    }
}

TEST(MetafileDrawTest, WindowAndViewportMapLogicalUnitsOntoThePicture)
{
    // WMF: the window (-100, -100) to (300, 300) fills 100 pixels, a
    // quarter pixel per unit; the rectangle 0..200 lands on 25..75.
    const Bytes wmf = TWmfBuilder()
                          .WindowOrg(-100, -100)
                          .WindowExt(400, 400)
                          .Brush(Blue)
                          .NullPen()
                          .Select(0)
                          .Select(1)
                          .Rectangle(0, 0, 200, 200)
                          .Build(0, 0, 100, 100, 96);
    // EMF: anisotropic mapping, window 1000 units on a 50-pixel viewport
    // moved to (10, 10): the rectangle 0..1000 lands on 10..60.
    const Bytes emf = TEmfBuilder()
                          .Record(17, {8})           // SetMapMode(MM_ANISOTROPIC)
                          .Record(9, {1000, 1000})   // SetWindowExtEx
                          .Record(11, {50, 50})      // SetViewportExtEx
                          .Record(12, {10, 10})      // SetViewportOrgEx
                          .Brush(1, Blue)
                          .Select(1)
                          .Select(0x80000008)
                          .Rectangle(0, 0, 1000, 1000)
                          .Build(2540, 2540);
    ExpectPixels(Draw(wmf, TMetafileKind::WMF), {{25, 25, Blue}, {74, 74, Blue}, {24, 50, White}, {75, 50, White}});
    ExpectPixels(Draw(emf, TMetafileKind::EMF), {{10, 10, Blue}, {59, 59, Blue}, {9, 30, White}, {60, 30, White}});
}

// A 2 x 2 bitmap (red, green over blue, yellow) stretched onto (20, 20)
// .. (60, 60): each of its pixels becomes a 20-pixel square, the right
// way up. Then its first row by StretchDIBits, which counts rows from the
// bottom of a bottom-up bitmap (blue, yellow), onto (20, 70) .. (60, 80).
TEST(MetafileDrawTest, StretchDIBitsPutsTheBitmapsPixelsInPlace)
{
    const Bytes dib = Dib({{Red, Green}, {Blue, Yellow}});
    const Bytes wmf = TWmfBuilder()
                          .StretchDib(dib, 2, 2, 20, 20, 40, 40)
                          .StretchDib(dib, 2, 1, 20, 70, 40, 10)
                          .Build(0, 0, 100, 100, 96);
    const Bytes emf = TEmfBuilder()
                          .StretchDiBits(dib, 2, 2, 20, 20, 40, 40)
                          .StretchDiBits(dib, 2, 1, 20, 70, 40, 10)
                          .Build(2540, 2540);
    for (const auto& [data, kind] : {std::pair{wmf, TMetafileKind::WMF}, std::pair{emf, TMetafileKind::EMF}}) {
        SCOPED_TRACE(kind == TMetafileKind::WMF ? "WMF" : "EMF");
        ExpectPixels(Draw(data, kind), {{20, 20, Red}, {39, 39, Red}, {40, 20, Green}, {59, 39, Green},
                                        {20, 40, Blue}, {39, 59, Blue}, {40, 40, Yellow}, {59, 59, Yellow},
                                        {19, 30, White}, {60, 30, White}, {30, 19, White}, {30, 60, White},
                                        {25, 75, Blue}, {55, 75, Yellow}});
    }
    // The blit records count rows from the top: the first row is red, green.
    const Bytes blit = TWmfBuilder().DibStretchBlt(dib, 2, 1, 20, 70, 40, 10).Build(0, 0, 100, 100, 96);
    ExpectPixels(Draw(blit, TMetafileKind::WMF), {{25, 75, Red}, {55, 75, Green}, {25, 65, White}});
}

int DarkPixels(const TBitmap& picture, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    int count = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) {
            const TRGBA p = picture.Pixel(x, y);
            count += p.R + p.G + p.B < 200;
        }
    return count;
}

TEST(MetafileDrawTest, TextMakesDarkPixelsInItsBox)
{
    // A 40-pixel font, text aligned by its top-left corner at (10, 10):
    // the glyphs stay within (10, 10) .. (190, 60).
    const Bytes emf = TEmfBuilder()
                          .Font(1, -40, u"DejaVu Sans", 700)
                          .Select(1)
                          .Record(18, {1}) // SetBkMode(TRANSPARENT)
                          .Text(10, 10, u"HHHH")
                          .Build(5080, 2540); // 192 x 96 pixels
    // The same in a WMF: TextOut with a font made by CreateFontIndirect.
    Bytes face = {'D', 'e', 'j', 'a', 'V', 'u', ' ', 'S', 'a', 'n', 's', 0};
    Bytes fontTail = {0, 0, 0, 0, 0, 0, 0, 0};
    fontTail.insert(fontTail.end(), face.begin(), face.end());
    const Bytes wmf = TWmfBuilder()
                          .Record(0x02FB, {-40, 0, 0, 0, 700}, fontTail)
                          .Select(0)
                          .Record(0x0102, {1}) // SetBkMode(TRANSPARENT)
                          .Record(0x0521, {4}, Bytes{'H', 'H', 'H', 'H', 10, 0, 10, 0})
                          .Build(0, 0, 192, 96, 96);
    for (const auto& [data, kind] : {std::pair{wmf, TMetafileKind::WMF}, std::pair{emf, TMetafileKind::EMF}}) {
        SCOPED_TRACE(kind == TMetafileKind::WMF ? "WMF" : "EMF");
        const TBitmap picture = Draw(data, kind);
        EXPECT_GT(DarkPixels(picture, 10, 10, 190, 60), 400);
        EXPECT_EQ(DarkPixels(picture, 0, 0, 192, 8) + DarkPixels(picture, 0, 62, 192, 96)
                      + DarkPixels(picture, 0, 0, 8, 96),
                  0);
    }
}

TEST(MetafileDrawTest, ShapesStatesClippingAndPaths)
{
    const struct {
        const char* name;
        Bytes data;
        TMetafileKind kind;
        std::vector<TProbe> probes;
    } cases[] = {
        {"ellipse: filled centre, white corners",
         TWmfBuilder().Brush(Green).NullPen().Select(0).Select(1).Ellipse(0, 0, 100, 100).Build(0, 0, 100, 100, 96),
         TMetafileKind::WMF, {{50, 50, Green}, {50, 2, Green}, {3, 3, White}, {96, 96, White}}},
        {"restoring a state brings back the brush saved with it",
         TWmfBuilder().Brush(Red).Brush(Blue).NullPen().Select(2).Select(0).SaveDC().Select(1).RestoreDC(-1)
             .Rectangle(0, 0, 50, 50).Build(0, 0, 100, 100, 96),
         TMetafileKind::WMF, {{25, 25, Red}}},
        {"a clip set in a saved state ends with it",
         TEmfBuilder().Brush(1, Red).Select(1).Select(0x80000008).SaveDC()
             .Record(30, {0, 0, 50, 100}) // IntersectClipRect
             .Rectangle(0, 0, 100, 50).RestoreDC(-1).Rectangle(0, 50, 100, 100).Build(2540, 2540),
         TMetafileKind::EMF, {{25, 25, Red}, {75, 25, White}, {75, 75, Red}}},
        {"excluded rectangle stays white",
         TEmfBuilder().Brush(1, Red).Select(1).Select(0x80000008)
             .Record(29, {40, 40, 60, 60}) // ExcludeClipRect
             .Rectangle(0, 0, 100, 100).Build(2540, 2540),
         TMetafileKind::EMF, {{20, 20, Red}, {50, 50, White}, {70, 70, Red}}},
        {"a path is filled by FillPath",
         TEmfBuilder().Brush(1, Blue).Select(1)
             .Record(59, {})                                  // BeginPath
             .Record(86, {0, 0, 0, 0, 3}, Bytes{10, 0, 10, 0, 90, 0, 10, 0, 10, 0, 90, 0}) // Polygon16
             .Record(60, {})                                  // EndPath
             .Record(62, {0, 0, 0, 0})                        // FillPath
             .Build(2540, 2540),
         TMetafileKind::EMF, {{20, 20, Blue}, {80, 15, Blue}, {80, 80, White}}},
        {"a thick pen outlines without filling a polyline",
         TEmfBuilder().Pen(1, Red, 10).Select(1)
             .Record(87, {0, 0, 0, 0, 2}, Bytes{10, 0, 50, 0, 90, 0, 50, 0}) // Polyline16
             .Build(2540, 2540),
         TMetafileKind::EMF, {{50, 50, Red}, {50, 46, Red}, {50, 40, White}}},
        {"pie: the wedge between the rays, counter-clockwise",
         // From the ray to the right (3 o'clock) round to the ray upwards.
         TEmfBuilder().Brush(1, Green).Select(1).Select(0x80000008)
             .Record(47, {0, 0, 100, 100, 100, 50, 50, 0}).Build(2540, 2540),
         TMetafileKind::EMF, {{70, 30, Green}, {30, 30, White}, {30, 70, White}, {70, 70, White}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPixels(Draw(c.data, c.kind), c.probes);
    }
}

// ---- bad metafiles ----

TEST(MetafileBadInputTest, TruncatedMetafilesAreRefusedOrDrawnInPart)
{
    const Bytes dib = Dib({{Red, Green}, {Blue, Yellow}});
    const Bytes whole[] = {
        TWmfBuilder()
            .Brush(Red)
            .Select(0)
            .Rectangle(10, 10, 50, 50)
            .StretchDib(dib, 2, 2, 0, 0, 90, 90)
            .Build(0, 0, 100, 100, 96),
        TEmfBuilder()
            .Brush(1, Red)
            .Select(1)
            .Rectangle(10, 10, 50, 50)
            .StretchDiBits(dib, 2, 2, 0, 0, 90, 90)
            .Text(5, 5, u"Hi")
            .Build(2540, 2540),
    };
    for (size_t k = 0; k < 2; ++k) {
        const TMetafileKind kind = k == 0 ? TMetafileKind::WMF : TMetafileKind::EMF;
        for (size_t length = 0; length < whole[k].size(); ++length) {
            const Bytes cut(whole[k].begin(), whole[k].begin() + long(length));
            try {
                const TBitmap picture = Draw(cut, kind);
                EXPECT_EQ(picture.Width(), kind == TMetafileKind::WMF ? 100 : 96);
            } catch (const EXLSError& e) {
                EXPECT_NE(std::string(e.what()).find("header"), std::string::npos) << length << ": " << e.what();
            }
        }
    }
}

TEST(MetafileBadInputTest, RecordThatLiesAboutItsSizeEndsThePlayback)
{
    const Bytes huge = {0xFF, 0xFF, 0xFF, 0x7F, 0x1B, 0x04}; // a WMF rectangle "2 GB" long
    const Bytes tiny = {0x01, 0x00, 0x00, 0x00, 0x1B, 0x04}; // shorter than its own header
    for (const Bytes& liar : {huge, tiny}) {
        const Bytes wmf = TWmfBuilder().Brush(Red).NullPen().Select(0).Select(1).Rectangle(0, 0, 50, 100).Raw(liar)
                              .Rectangle(50, 0, 100, 100).Build(0, 0, 100, 100, 96);
        ExpectPixels(Draw(wmf, TMetafileKind::WMF), {{25, 50, Red}, {75, 50, White}});
    }
    // EMF sizes must also be multiples of 4 and at least 8.
    for (uint32_t size : {0xFFFFFFF0u, 6u, 30u}) {
        Bytes liar;
        Put(liar, 43, 4);
        Put(liar, size, 4);
        const Bytes emf = TEmfBuilder().Brush(1, Red).Select(1).Rectangle(0, 0, 50, 100).Raw(liar)
                              .Rectangle(50, 0, 100, 100).Build(2540, 2540);
        ExpectPixels(Draw(emf, TMetafileKind::EMF), {{25, 50, Red}, {75, 50, White}});
    }
}

TEST(MetafileBadInputTest, DeepSavedStatesAreBounded)
{
    // 100,000 saves: those beyond the bound are ignored, and restoring
    // one state, then the outermost one, still brings back their brushes.
    TEmfBuilder emf;
    emf.Brush(1, Red).Brush(2, Blue).Brush(3, Green).Select(1).Select(0x80000008);
    for (int i = 0; i < 100000; ++i)
        emf.SaveDC();
    emf.Select(2).Rectangle(0, 0, 96, 30).RestoreDC(-1).Rectangle(0, 30, 96, 60);
    emf.Select(3).RestoreDC(1).Rectangle(0, 60, 96, 96).RestoreDC(-1).Select(2);
    ExpectPixels(Draw(emf.Build(2540, 2540), TMetafileKind::EMF), {{50, 15, Blue}, {50, 45, Red}, {50, 80, Red}});
}

TEST(MetafileBadInputTest, HostileValuesAreDrawnSafely)
{
    const Bytes badDib = {40, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 1, 0, 24, 0};
    TEmfBuilder emf;
    emf.Brush(1, Red)
        .Select(1)
        .Select(0xFFFF)      // no such object
        .Select(0x80000063)  // no such stock object
        .Record(40, {5000})  // deleting what does not exist
        .Record(35, {0x7F800000, 0, 0, 0x7F800000, 0, 0}) // infinite world transform: ignored
        .Record(36, {0x7F7FFFFF, 0, 0, 0x7F7FFFFF, 0, 0, 2}) // huge one: kept, overflowing points made safe
        .Rectangle(-0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF)
        .Record(36, {0, 0, 0, 0, 0, 0, 1}) // back to identity
        .Record(17, {2})                   // metric mapping
        .Ellipse(0x7FFFFFFF, 0, -0x7FFFFFFF, 5)
        .Record(17, {1})
        .Record(8, {0, 0, 0, 0, -1, -1, -1}) // PolyPolygon: 2^32 - 1 figures in a 36-byte record
        .Record(84, {0, 0, 0, 0, 1, 0, 0, 0, 0, int32_t(0x7FFFFFFF), 76, 0, 0, 0, 0, 0, 0}) // text past the record
        .Record(82, {1}) // a font record without its font
        .Select(1)
        .Text(1, 1, u"x")
        .Record(81, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 80, 16, 88, 8, 0, 0x00CC0020, 10, 10}, badDib) // broken bitmap
        .Brush(1, Green)
        .Select(1)
        .Select(0x80000008)
        .Rectangle(40, 40, 60, 60);
    const TBitmap picture = Draw(emf.Build(2540, 2540), TMetafileKind::EMF);
    EXPECT_EQ(Hex(At(picture, 50, 50)), Hex(Green));
}

} // namespace
} // namespace vandrilo
