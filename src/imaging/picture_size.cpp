#include "imaging/picture_size.h"

#include <vandrilo/bitmap.h>
#include <vandrilo/xls_error.h>

#include "imaging/picture_kind.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <zlib.h>

namespace vandrilo {

namespace {

constexpr double PointsPerPixel = 0.75;

// The bytes a size reader looks at, read forward only. Reads and skips fail
// instead of going past the end.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    // Reads exactly count bytes; false when fewer are left.
    virtual bool Read(uint8_t* buffer, size_t count) = 0;
    // Moves count bytes forward; false when fewer are left.
    virtual bool Skip(uint64_t count) = 0;
    // Moves just past the next byte equal to value; false when none is left.
    virtual bool SkipPast(uint8_t value)
    {
        uint8_t byte;
        do {
            if (!ReadByte(byte))
                return false;
        } while (byte != value);
        return true;
    }

    bool ReadByte(uint8_t& value) { return Read(&value, 1); }
};

class TMemorySource final : public TByteSource {
public:
    explicit TMemorySource(std::span<const uint8_t> data) : FData(data) {}

    bool Read(uint8_t* buffer, size_t count) override
    {
        if (count > FData.size() - FPosition)
            return false;
        std::copy_n(FData.data() + FPosition, count, buffer);
        FPosition += count;
        return true;
    }

    bool Skip(uint64_t count) override
    {
        if (count > FData.size() - FPosition)
            return false;
        FPosition += size_t(count);
        return true;
    }

    bool SkipPast(uint8_t value) override
    {
        const auto* rest = FData.data() + FPosition;
        const auto* found =
            static_cast<const uint8_t*>(std::memchr(rest, value, FData.size() - FPosition));
        if (!found)
            return false;
        FPosition += size_t(found - rest) + 1;
        return true;
    }

private:
    std::span<const uint8_t> FData;
    size_t FPosition = 0;
};

class TFileSource final : public TByteSource {
public:
    explicit TFileSource(const std::filesystem::path& fileName)
    {
        if (!IsRegularFile(fileName))
            return;
        FStream.open(fileName, std::ios::binary);
        if (FStream.seekg(0, std::ios::end))
            FRemaining = uint64_t(std::max<std::streamoff>(0, FStream.tellg()));
        if (!FStream.seekg(0))
            return;
        // The first bytes tell the kind; reading goes on from the start.
        FStream.read(reinterpret_cast<char*>(FHead.data()), std::streamsize(FHead.size()));
        FHeadSize = size_t(std::max<std::streamsize>(0, FStream.gcount()));
        FStream.clear();
        FStream.seekg(0);
    }

    bool IsOpen() const { return FStream.is_open() && bool(FStream); }

    // Up to PictureSignatureSize bytes from the start of the file.
    std::span<const uint8_t> Head() const { return std::span(FHead.data(), FHeadSize); }

    bool Read(uint8_t* buffer, size_t count) override
    {
        if (count > FRemaining)
            return false;
        FStream.read(reinterpret_cast<char*>(buffer), std::streamsize(count));
        if (FStream.gcount() != std::streamsize(count))
            return false;
        FRemaining -= count;
        return true;
    }

    bool Skip(uint64_t count) override
    {
        if (count > FRemaining)
            return false;
        if (!FStream.seekg(std::streamoff(count), std::ios::cur))
            return false;
        FRemaining -= count;
        return true;
    }

private:
    std::ifstream FStream;
    uint64_t FRemaining = 0;
    std::array<uint8_t, PictureSignatureSize> FHead{};
    size_t FHeadSize = 0;
};

uint32_t BigEndian(const uint8_t* p, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | p[i];
    return value;
}

uint32_t LittleEndian(const uint8_t* p, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

struct TPixelSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// JPEG: after the start-of-image marker FF D8, markers are scanned. FF
// bytes between markers are fill; 01 and D0..D7 stand alone; every other
// marker has a segment whose big-endian length counts itself, and the
// segment must be followed by FF. A frame header (SOFn: C0..CF except the
// tables C4, C8 and CC) gives the size. The entropy-coded data after a
// start of scan (DA) runs to the next FF that is neither stuffing (FF 00)
// nor a restart marker; the end-of-image marker D9 closes the file. A scan
// that runs out of bytes or stops on any other byte fails.
class TJpegScanner {
public:
    explicit TJpegScanner(TByteSource& source) : FSource(source) {}

    // Scans up to the first frame header (untilEnd false) or up to the end
    // of the image, which must come after a frame header (untilEnd true).
    bool Scan(bool untilEnd, TPixelSize& size)
    {
        uint8_t bytes[2];
        if (!FSource.Read(bytes, 2) || bytes[0] != 0xFF || bytes[1] != 0xD8)
            return false;
        bool frame = false;
        uint8_t code;
        if (!FSource.ReadByte(code))
            return false;
        for (;;) {
            if (code == 0xFF || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
                if (!FSource.ReadByte(code))
                    return false;
                continue;
            }
            if (code == 0xD9)
                return untilEnd && frame;
            uint32_t length;
            if (!FSource.Read(bytes, 2) || (length = BigEndian(bytes, 2)) < 2)
                return false;
            if (IsFrameHeader(code)) {
                // The first frame header gives the picture's size.
                TPixelSize frameSize;
                if (!ReadFrameSize(length, frameSize))
                    return false;
                if (!frame)
                    size = frameSize;
                if (!untilEnd)
                    return true;
                if (!FSource.Skip(length - 7))
                    return false;
                frame = true;
            } else if (!FSource.Skip(length - 2)) {
                return false;
            }
            if (!(code == 0xDA ? SkipEntropyData(code) : NextMarker(code)))
                return false;
        }
    }

private:
    static bool IsFrameHeader(uint8_t code)
    {
        return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
    }

    // The segment's sample precision, then its number of lines and samples
    // per line: the first 5 of its length - 2 bytes.
    bool ReadFrameSize(uint32_t length, TPixelSize& size)
    {
        uint8_t bytes[4];
        if (length < 7 || !FSource.Skip(1) || !FSource.Read(bytes, 4))
            return false;
        size.height = BigEndian(bytes, 2);
        size.width = BigEndian(bytes + 2, 2);
        return true;
    }

    // A segment must be followed by FF; code becomes the byte after it.
    bool NextMarker(uint8_t& code)
    {
        uint8_t next;
        return FSource.ReadByte(next) && next == 0xFF && FSource.ReadByte(code);
    }

    bool SkipEntropyData(uint8_t& code)
    {
        for (;;) {
            if (!FSource.SkipPast(0xFF))
                return false;
            do {
                if (!FSource.ReadByte(code))
                    return false;
            } while (code == 0xFF);
            if (code != 0x00 && (code < 0xD0 || code > 0xD7))
                return true;
        }
    }

    TByteSource& FSource;
};

bool ReadJpegSize(TByteSource& source, TPixelSize& size)
{
    return TJpegScanner(source).Scan(false, size);
}

// PNG: the IHDR chunk comes first; its width and height follow the 8-byte
// signature and the chunk's length and type.
bool ReadPngSize(TByteSource& source, TPixelSize& size)
{
    uint8_t bytes[8];
    if (!source.Skip(16) || !source.Read(bytes, 8))
        return false;
    size.width = BigEndian(bytes, 4);
    size.height = BigEndian(bytes + 4, 4);
    return true;
}

// BMP: width and height follow the 14-byte file header and the info
// header's own size. The old 12-byte core header holds them as 16-bit
// values; the later headers as signed 32-bit values, where a negative
// height marks a top-down bitmap of the same size.
bool ReadBmpSize(TByteSource& source, TPixelSize& size)
{
    uint8_t bytes[8];
    if (!source.Skip(14) || !source.Read(bytes, 4))
        return false;
    if (LittleEndian(bytes, 4) == 12) {
        if (!source.Read(bytes, 4))
            return false;
        size.width = LittleEndian(bytes, 2);
        size.height = LittleEndian(bytes + 2, 2);
        return true;
    }
    if (!source.Read(bytes, 8))
        return false;
    const auto width = int32_t(LittleEndian(bytes, 4));
    const auto height = int64_t(int32_t(LittleEndian(bytes + 4, 4)));
    if (width < 0)
        return false;
    size.width = uint32_t(width);
    size.height = uint32_t(height < 0 ? -height : height);
    return true;
}

// The size in points of a picture measured in pixels. A side of 0 pixels (a
// JPEG whose height follows later in the file) would hide the picture: it
// counts as not measured, and both sides are then the default size.
bool SetPointSize(const TPixelSize& size, double& width, double& height)
{
    if (size.width > 0 && size.height > 0) {
        width = size.width * PointsPerPixel;
        height = size.height * PointsPerPixel;
        return true;
    }
    width = height = xlsDefaultPictureSize;
    return false;
}

// Measures a picture of the given kind; source is null when the file could
// not be opened.
int32_t Measure(TPictureKind kind, TByteSource* source, double& width, double& height)
{
    TPixelSize size;
    bool read = false;
    if (source && kind == TPictureKind::Jpeg)
        read = ReadJpegSize(*source, size);
    else if (source && kind == TPictureKind::Png)
        read = ReadPngSize(*source, size);
    else if (source && kind == TPictureKind::Bmp)
        read = ReadBmpSize(*source, size);

    if (SetPointSize(read ? size : TPixelSize{}, width, height))
        return xlsOK;
    if (kind == TPictureKind::Gif)
        return xlsOK;
    return kind == TPictureKind::Wmf || kind == TPictureKind::Emf ? xlsPictureIsMetafile
                                                                  : xlsFailed;
}

// PNG: the signature, an IHDR chunk of 13 bytes whose CRC (over type and
// data) matches, then chunks of length, type, data and CRC up to IEND, all
// inside the data. Only the IHDR's CRC is checked: the decoder of whoever
// shows the picture checks the rest.
bool IsCompletePng(std::span<const uint8_t> data)
{
    constexpr size_t HeaderChunkEnd = PngSignature.size() + PngChunkFraming + PngHeaderDataSize;
    if (data.size() < HeaderChunkEnd || BigEndian(data.data() + 8, 4) != PngHeaderDataSize ||
        !std::equal(data.begin() + 12, data.begin() + 16, "IHDR"))
        return false;
    const uLong crc = crc32(0, data.data() + 12, 17);
    if (crc != BigEndian(data.data() + 29, 4))
        return false;
    for (size_t at = HeaderChunkEnd; data.size() - at >= PngChunkFraming;) {
        const uint32_t length = BigEndian(data.data() + at, 4);
        if (length > data.size() - at - PngChunkFraming)
            return false;
        if (std::equal(data.begin() + std::ptrdiff_t(at + 4), data.begin() + std::ptrdiff_t(at + 8),
                       "IEND"))
            return true;
        at += PngChunkFraming + length;
    }
    return false;
}

} // namespace

std::string PictureFileExtension(const std::filesystem::path& fileName)
{
    const std::string name = fileName.filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = name.substr(dot + 1, 5);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return extension;
}

bool IsRegularFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

int32_t GetPictureFileSize(const std::filesystem::path& fileName, double& width, double& height)
{
    TFileSource source(fileName);
    return Measure(DetectPictureKind(source.Head()), source.IsOpen() ? &source : nullptr, width,
                   height);
}

int32_t GetPictureSize(std::span<const uint8_t> data, double& width, double& height)
{
    TMemorySource source(data);
    return Measure(DetectPictureKind(data), &source, width, height);
}

bool IsCompletePicture(TPictureKind kind, std::span<const uint8_t> data)
{
    // Only JPEG and PNG are checked for completeness; any other kind is
    // complete when it is the kind asked for, with no need to measure it.
    if (kind != TPictureKind::Jpeg && kind != TPictureKind::Png)
        return DetectPictureKind(data) == kind;
    double width;
    double height;
    return MeasureCompletePicture(kind, data, width, height);
}

bool MeasureCompletePicture(TPictureKind kind, std::span<const uint8_t> data, double& width,
                            double& height)
{
    TPixelSize size;
    bool complete = false;
    if (kind == TPictureKind::Png) {
        TMemorySource source(data);
        complete =
            DetectPictureKind(data) == kind && IsCompletePng(data) && ReadPngSize(source, size);
    } else if (kind == TPictureKind::Jpeg) {
        TMemorySource source(data);
        complete = TJpegScanner(source).Scan(true, size);
    } else {
        const TPictureKind found = DetectPictureKind(data);
        TMemorySource source(data);
        Measure(found, &source, width, height);
        return found == kind;
    }
    SetPointSize(size, width, height);
    return complete;
}

int32_t GetBitmapSize(const TBitmap& bitmap, double& width, double& height)
{
    if (bitmap.Empty()) {
        width = height = xlsDefaultPictureSize;
        return xlsFailed;
    }
    width = bitmap.Width() * PointsPerPixel;
    height = bitmap.Height() * PointsPerPixel;
    return xlsOK;
}

} // namespace vandrilo
