#include "imaging/png_encoder.h"

#include "imaging/picture_kind.h"

#include <vandrilo/xls_error.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace vandrilo {

namespace {

constexpr uint8_t BitDepth = 8;
constexpr uint8_t ColorTypeRgb = 2;
constexpr uint8_t FilterSub = 1;
constexpr uint8_t FilterUp = 2;
constexpr int32_t EncodingSampleRows = 32;

void PutBigEndian(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (24 - 8 * i));
}

// The deflate stream of one image, ended whatever happens.
class TDeflater {
public:
    TDeflater(int level, int strategy)
    {
        if (deflateInit2(&FStream, level, Z_DEFLATED, 15, 8, strategy) != Z_OK)
            throw EXLSError("PNG encoder could not be created");
    }
    ~TDeflater() { deflateEnd(&FStream); }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    size_t Bound(size_t input) { return deflateBound(&FStream, uLong(input)); }
    void SetOutput(uint8_t* out, size_t room)
    {
        FStream.next_out = out;
        FStream.avail_out = uInt(room);
    }
    // Compresses input; with last set, finishes the stream.
    void Add(std::span<const uint8_t> input, bool last)
    {
        FStream.next_in = const_cast<Bytef*>(input.data());
        FStream.avail_in = uInt(input.size());
        const int result = deflate(&FStream, last ? Z_FINISH : Z_NO_FLUSH);
        // The output has room for the worst case, so every byte is taken.
        if (result != (last ? Z_STREAM_END : Z_OK) || FStream.avail_in != 0)
            throw EXLSError("PNG encoding failed");
    }
    size_t Written() const { return FStream.total_out; }

private:
    z_stream FStream{};
};

// Builds the file in a buffer sized for the worst case beforehand, so that
// the compressed rows go straight to their place.
class TPngWriter {
public:
    explicit TPngWriter(size_t capacity) : FOut(capacity) {}

    uint8_t* End() { return FOut.Buffer() + FSize; }
    size_t Room() const { return FOut.Capacity() - FSize; }
    void Append(std::span<const uint8_t> bytes)
    {
        std::memcpy(End(), bytes.data(), bytes.size());
        FSize += bytes.size();
    }
    // A chunk's data is written at End() between BeginChunk and EndChunk,
    // which fills in the length before it and the CRC (of type and data)
    // after it.
    void BeginChunk(const char (&type)[5])
    {
        FChunk = FSize;
        FSize += 4;
        Append({reinterpret_cast<const uint8_t*>(type), 4});
    }
    void EndChunk(size_t dataSize)
    {
        FSize += dataSize;
        uint8_t* chunk = FOut.Buffer() + FChunk;
        PutBigEndian(chunk, uint32_t(dataSize));
        PutBigEndian(End(), uint32_t(crc32(0, chunk + 4, uInt(4 + dataSize))));
        FSize += 4;
    }
    TPictureBytes Finish()
    {
        FOut.Truncate(FSize);
        return std::move(FOut);
    }

private:
    TPictureBytes FOut;
    size_t FSize = 0;
    size_t FChunk = 0;
};

// How a picture's rows are filtered and compressed. Photographs and scans
// have few bytes equal to the byte above them; there the Sub filter (each
// byte minus the same byte of the pixel to its left) and run-length matching
// (Z_RLE) took a fifth of the time of libpng's defaults for 4 % more
// bytes, and half the time of zlib's full match search at level 1 for fewer.
// Drawings (charts, rendered metafiles, screenshots) have flat areas and
// repeat runs of pixels further away, which only the full search finds:
// there the Up filter (each byte minus the byte above it) gave output a
// third smaller than Sub, Z_RLE made it two to three times larger, and
// level 4, the first with lazy matching, another third smaller than level 1
// in 1.6 times its time, still less than half the time of libpng's
// defaults (drawings compress fast). A sample of rows tells the two apart.
struct TEncoding {
    uint8_t filter;
    int level;
    int strategy;
};

TEncoding ChooseEncoding(const TBitmap& bitmap)
{
    const int32_t step = std::max(1, bitmap.Height() / EncodingSampleRows);
    size_t equal = 0;
    size_t total = 0;
    for (int32_t y = step; y < bitmap.Height(); y += step) {
        const std::span<const uint8_t> row = bitmap.ScanLine(y);
        const uint8_t* above = bitmap.ScanLine(y - 1).data();
        for (size_t i = 0; i < row.size(); ++i)
            equal += row[i] == above[i];
        total += row.size();
    }
    if (equal * 2 >= total)
        return {FilterUp, 4, Z_DEFAULT_STRATEGY};
    return {FilterSub, 1, Z_RLE};
}

// Row y filtered: its filter type byte, then 3 bytes per pixel (alpha
// dropped), each minus its neighbour to the left (Sub) or above (Up); a
// neighbour outside the picture counts as 0.
template <size_t PixelBytes>
void FilterRow(const TBitmap& bitmap, int32_t y, uint8_t filter, uint8_t* out)
{
    const uint8_t* row = bitmap.ScanLine(y).data();
    const auto width = size_t(bitmap.Width());
    *out++ = filter;
    if (filter == FilterSub) {
        std::copy_n(row, 3, out);
        for (size_t x = 1; x < width; ++x)
            for (size_t c = 0; c < 3; ++c)
                out[3 * x + c] = uint8_t(row[PixelBytes * x + c] - row[PixelBytes * (x - 1) + c]);
        return;
    }
    if (y == 0) {
        for (size_t x = 0; x < width; ++x)
            std::copy_n(row + PixelBytes * x, 3, out + 3 * x);
        return;
    }
    const uint8_t* above = bitmap.ScanLine(y - 1).data();
    for (size_t x = 0; x < width; ++x)
        for (size_t c = 0; c < 3; ++c)
            out[3 * x + c] = uint8_t(row[PixelBytes * x + c] - above[PixelBytes * x + c]);
}

void WriteHeader(const TBitmap& bitmap, TPngWriter& writer)
{
    writer.Append(PngSignature);
    writer.BeginChunk("IHDR");
    uint8_t* data = writer.End();
    PutBigEndian(data, uint32_t(bitmap.Width()));
    PutBigEndian(data + 4, uint32_t(bitmap.Height()));
    // Bit depth, colour type, then compression, filter method and
    // interlace, all 0.
    const uint8_t rest[] = {BitDepth, ColorTypeRgb, 0, 0, 0};
    std::memcpy(data + 8, rest, sizeof rest);
    writer.EndChunk(PngHeaderDataSize);
}

void WriteImageData(const TBitmap& bitmap, uint8_t filter, TDeflater& deflater, TPngWriter& writer)
{
    writer.BeginChunk("IDAT");
    // Room is left for the chunk's CRC and the IEND chunk.
    deflater.SetOutput(writer.End(), writer.Room() - 4 - PngChunkFraming);
    const bool opaque = bitmap.PixelFormat() == TPixelFormat::pf24bit;
    std::vector<uint8_t> filtered(1 + size_t(bitmap.Width()) * 3);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        if (opaque)
            FilterRow<3>(bitmap, y, filter, filtered.data());
        else
            FilterRow<4>(bitmap, y, filter, filtered.data());
        deflater.Add(filtered, y + 1 == bitmap.Height());
    }
    writer.EndChunk(deflater.Written());
}

} // namespace

TPictureBytes EncodePng(const TBitmap& bitmap)
{
    if (bitmap.Empty())
        throw EXLSError("Cannot encode an empty bitmap as PNG");

    const TEncoding encoding = ChooseEncoding(bitmap);
    TDeflater deflater(encoding.level, encoding.strategy);
    const size_t filteredSize = (1 + size_t(bitmap.Width()) * 3) * size_t(bitmap.Height());
    TPngWriter writer(PngSignature.size() + 3 * PngChunkFraming + PngHeaderDataSize +
                      deflater.Bound(filteredSize));
    WriteHeader(bitmap, writer);
    WriteImageData(bitmap, encoding.filter, deflater, writer);
    writer.BeginChunk("IEND");
    writer.EndChunk(0);
    return writer.Finish();
}

} // namespace vandrilo
