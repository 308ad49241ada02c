// Cost of turning pictures into stored pictures: PNG encoding of a bitmap,
// BMP decoding and the MD4 digest of the stored bytes.

#include "drawing/md4.h"
#include "imaging/bmp_decoder.h"
#include "imaging/png_encoder.h"
#include <vandrilo/bitmap.h>

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace vandrilo;

// A photo-like picture: smooth gradients with some noise, so that the
// encoder's filters and deflate have realistic work.
TBitmap MakePicture(int32_t width, int32_t height, TPixelFormat format)
{
    TBitmap bitmap(width, height, format);
    uint32_t noise = 12345;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const auto n = uint8_t(noise >> 28);
            bitmap.SetPixel(x, y, {uint8_t(x + n), uint8_t(y + n), uint8_t((x + y) / 2), 255});
        }
    return bitmap;
}

// A drawing-like picture: flat boxes, thin diagonal lines and a gradient
// band, as charts and rendered metafiles look; the encoder compresses these
// differently from photographs.
TBitmap MakeDrawing(int32_t width, int32_t height, TPixelFormat format)
{
    TBitmap bitmap(width, height, format);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            TRGBA color{255, 255, 255, 255};
            if (y < height / 6)
                color = {uint8_t(x * 255 / width), 120, 200, 255};
            else if (x % 200 < 120 && y % 150 < 100)
                color = {30, 90, uint8_t(150 + x / 200 % 2 * 60), 255};
            else if ((x + y) % 97 == 0)
                color = {0, 0, 0, 255};
            bitmap.SetPixel(x, y, color);
        }
    return bitmap;
}

// The same picture as a bottom-up 24-bit BMP file.
std::vector<uint8_t> MakeBmpFile(const TBitmap& bitmap)
{
    const uint32_t stride = (uint32_t(bitmap.Width()) * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = stride * uint32_t(bitmap.Height());
    std::vector<uint8_t> file(54 + pixelBytes, 0);
    auto put = [&](size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[offset + size_t(i)] = uint8_t(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, uint32_t(file.size()));
    put(10, 54);
    put(14, 40);
    put(18, uint32_t(bitmap.Width()));
    put(22, uint32_t(bitmap.Height()));
    file[26] = 1;
    file[28] = 24;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            const TRGBA p = bitmap.Pixel(x, y);
            uint8_t* out =
                file.data() + 54 + size_t(bitmap.Height() - 1 - y) * stride + size_t(x) * 3;
            out[0] = p.B;
            out[1] = p.G;
            out[2] = p.R;
        }
    return file;
}

// Arguments: bits per pixel (24 or 32), then 0 for a photograph, 1 for a
// drawing.
void BM_EncodePng(benchmark::State& state)
{
    const auto format = state.range(0) == 32 ? TPixelFormat::pf32bit : TPixelFormat::pf24bit;
    const TBitmap bitmap =
        state.range(1) == 0 ? MakePicture(1024, 768, format) : MakeDrawing(1024, 768, format);
    size_t bytes = 0;
    for (auto _ : state) {
        const TPictureBytes png = EncodePng(bitmap);
        bytes = png.Size();
        benchmark::DoNotOptimize(png.Bytes().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024 * 768 * 3);
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_EncodePng)->ArgsProduct({{24, 32}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_DecodeBmp(benchmark::State& state)
{
    const std::vector<uint8_t> file = MakeBmpFile(MakePicture(1024, 768, TPixelFormat::pf24bit));
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeBmp(file));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_DecodeBmp)->Unit(benchmark::kMillisecond);

void BM_MD4(benchmark::State& state)
{
    const std::vector<uint8_t> data(size_t(state.range(0)), 0x5A);
    for (auto _ : state)
        benchmark::DoNotOptimize(TMD4Hash::Digest(data));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MD4)->Arg(1 << 20);

} // namespace
