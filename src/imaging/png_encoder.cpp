#include "imaging/png_encoder.h"

#include <vandrilo/xls_error.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace vandrilo {

namespace {

constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t ChunkFraming = 12; // length, type and CRC
constexpr uint32_t HeaderDataSize = 13;
constexpr uint8_t BitDepth = 8;
constexpr uint8_t ColorTypeRgb = 2;
constexpr uint8_t FilterUp = 2;
constexpr int32_t StrategySampleRows = 32;

void PutBigEndian(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (24 - 8 * i));
}

// The deflate stream of one image, ended whatever happens.
class TDeflater {
public:
    explicit TDeflater(int strategy)
    {
        if (deflateInit2(&FStream, 1, Z_DEFLATED, 15, 8, strategy) != Z_OK)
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

// Rows are filtered with Up (each byte minus the byte above it): on the
// photographs, scans and drawings measured it compresses as well as Sub
// or better, and it is one subtraction per byte.
void FilterRow(const TBitmap& bitmap, int32_t y, const uint8_t* above, uint8_t* out)
{
    const uint8_t* row = bitmap.ScanLine(y).data();
    *out++ = FilterUp;
    if (bitmap.PixelFormat() == TPixelFormat::pf24bit) {
        for (size_t i = 0; i < bitmap.RowBytes(); ++i)
            out[i] = uint8_t(row[i] - above[i]);
        return;
    }
    for (int32_t x = 0; x < bitmap.Width(); ++x, row += 4, above += 4, out += 3) {
        out[0] = uint8_t(row[0] - above[0]);
        out[1] = uint8_t(row[1] - above[1]);
        out[2] = uint8_t(row[2] - above[2]);
    }
}

// Photographs and scans have few bytes equal to the byte above them: there
// run-length matching (Z_RLE) takes half the time of zlib's full match
// search at level 1 for fewer bytes. Drawings (charts, rendered metafiles,
// screenshots) repeat whole runs of pixels further away, which only the full
// search finds (Z_RLE makes them two to three times larger) and which it
// finds fast. A sample of rows tells the two apart.
int ChooseStrategy(const TBitmap& bitmap)
{
    const int32_t step = std::max(1, bitmap.Height() / StrategySampleRows);
    size_t equal = 0;
    size_t total = 0;
    for (int32_t y = step; y < bitmap.Height(); y += step) {
        const std::span<const uint8_t> row = bitmap.ScanLine(y);
        const uint8_t* above = bitmap.ScanLine(y - 1).data();
        for (size_t i = 0; i < row.size(); ++i)
            equal += row[i] == above[i];
        total += row.size();
    }
    return equal * 2 >= total ? Z_DEFAULT_STRATEGY : Z_RLE;
}

void WriteHeader(const TBitmap& bitmap, TPngWriter& writer)
{
    writer.Append(Signature);
    writer.BeginChunk("IHDR");
    uint8_t* data = writer.End();
    PutBigEndian(data, uint32_t(bitmap.Width()));
    PutBigEndian(data + 4, uint32_t(bitmap.Height()));
    // Bit depth, colour type, then compression, filter method and
    // interlace, all 0.
    const uint8_t rest[] = {BitDepth, ColorTypeRgb, 0, 0, 0};
    std::memcpy(data + 8, rest, sizeof rest);
    writer.EndChunk(HeaderDataSize);
}

void WriteImageData(const TBitmap& bitmap, TDeflater& deflater, TPngWriter& writer)
{
    writer.BeginChunk("IDAT");
    // Room is left for the chunk's CRC and the IEND chunk.
    deflater.SetOutput(writer.End(), writer.Room() - 4 - ChunkFraming);
    const std::vector<uint8_t> top(bitmap.RowBytes(), 0); // what the top row is filtered against
    std::vector<uint8_t> filtered(1 + size_t(bitmap.Width()) * 3);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        FilterRow(bitmap, y, y == 0 ? top.data() : bitmap.ScanLine(y - 1).data(), filtered.data());
        deflater.Add(filtered, y + 1 == bitmap.Height());
    }
    writer.EndChunk(deflater.Written());
}

} // namespace

TPictureBytes EncodePng(const TBitmap& bitmap)
{
    if (bitmap.Empty())
        throw EXLSError("Cannot encode an empty bitmap as PNG");

    TDeflater deflater(ChooseStrategy(bitmap));
    const size_t filteredSize = (1 + size_t(bitmap.Width()) * 3) * size_t(bitmap.Height());
    TPngWriter writer(sizeof Signature + 3 * ChunkFraming + HeaderDataSize +
                      deflater.Bound(filteredSize));
    WriteHeader(bitmap, writer);
    WriteImageData(bitmap, deflater, writer);
    writer.BeginChunk("IEND");
    writer.EndChunk(0);
    return writer.Finish();
}

} // namespace vandrilo
