#include "imaging/picture_size.h"

#include <vandrilo/bitmap.h>
#include <vandrilo/xls_error.h>

#include <algorithm>
#include <fstream>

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

private:
    std::span<const uint8_t> FData;
    size_t FPosition = 0;
};

class TFileSource final : public TByteSource {
public:
    explicit TFileSource(const std::filesystem::path& fileName)
    {
        if (!IsRegularFile(fileName)) return;
        FStream.open(fileName, std::ios::binary);
        if (FStream.seekg(0, std::ios::end))
            FRemaining = uint64_t(std::max<std::streamoff>(0, FStream.tellg()));
        FStream.seekg(0);
    }

    bool IsOpen() const { return FStream.is_open() && bool(FStream); }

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

// JPEG: after the start-of-image marker FF D8, markers are scanned until a
// baseline, extended or progressive frame header (C0, C1, C2) gives the
// size. FF bytes between markers are fill; 01 and D0..D7 stand alone;
// every other marker has a segment whose big-endian length counts itself,
// and the segment must be followed by FF. A scan that runs out of bytes or
// stops on any other byte gives no size.
bool ReadJpegSize(TByteSource& source, TPixelSize& size)
{
    uint8_t bytes[4];
    if (!source.Read(bytes, 2) || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    for (;;) {
        uint8_t code;
        if (!source.ReadByte(code))
            return false;
        if (code == 0xFF || code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue;
        if (code >= 0xC0 && code <= 0xC2) {
            // Segment length (2 bytes) and sample precision (1 byte), then
            // the number of lines and the number of samples per line.
            if (!source.Skip(3) || !source.Read(bytes, 4))
                return false;
            size.height = BigEndian(bytes, 2);
            size.width = BigEndian(bytes + 2, 2);
            return true;
        }
        if (!source.Read(bytes, 2))
            return false;
        const uint32_t length = BigEndian(bytes, 2);
        uint8_t next;
        if (length < 2 || !source.Skip(length - 2) || !source.ReadByte(next) || next != 0xFF)
            return false;
    }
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

// Which reader measures a file, by its extension.
enum class TSizeReader { None, Jpeg, Png, Bmp, Gif, Metafile };

TSizeReader ReaderFor(std::string_view extension)
{
    if (extension == "jpg" || extension == "jpeg")
        return TSizeReader::Jpeg;
    if (extension == "png")
        return TSizeReader::Png;
    if (extension == "bmp")
        return TSizeReader::Bmp;
    if (extension == "gif")
        return TSizeReader::Gif;
    if (extension == "wmf" || extension == "emf")
        return TSizeReader::Metafile;
    return TSizeReader::None;
}

bool ReadsHeader(TSizeReader reader)
{
    return reader == TSizeReader::Jpeg || reader == TSizeReader::Png || reader == TSizeReader::Bmp;
}

// Measures with the given reader; source is null when the file could not
// be opened.
int32_t Measure(TSizeReader reader, TByteSource* source, double& width, double& height)
{
    TPixelSize size;
    bool read = false;
    if (source && reader == TSizeReader::Jpeg)
        read = ReadJpegSize(*source, size);
    else if (source && reader == TSizeReader::Png)
        read = ReadPngSize(*source, size);
    else if (source && reader == TSizeReader::Bmp)
        read = ReadBmpSize(*source, size);

    if (read) {
        width = size.width * PointsPerPixel;
        height = size.height * PointsPerPixel;
        return xlsOK;
    }
    width = height = xlsDefaultPictureSize;
    if (reader == TSizeReader::Gif)
        return xlsOK;
    return reader == TSizeReader::Metafile ? xlsPictureIsMetafile : xlsFailed;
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
    const TSizeReader reader = ReaderFor(PictureFileExtension(fileName));
    if (!ReadsHeader(reader))
        return Measure(reader, nullptr, width, height);
    TFileSource source(fileName);
    return Measure(reader, source.IsOpen() ? &source : nullptr, width, height);
}

int32_t GetPictureSize(std::string_view extension, std::span<const uint8_t> data, double& width,
                       double& height)
{
    TMemorySource source(data);
    return Measure(ReaderFor(extension), &source, width, height);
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
