/*
 * Decodes the bitmaps of metafile records by building a BMP file in memory around them and handing
 * it to DecodeBmp. A packed bitmap is first split where InfoSize says its header part ends, then
 * takes the same path as one that arrives in two pieces. The stored row order is kept beside the
 * decoded pixels, because DibSourceRect needs it to place a source rectangle.
 */
#include "imaging/metafile_dib.h"

#include <vandrilo/xls_error.h>
#include "imaging/bmp_decoder.h"
#include "imaging/metafile_records.h"

#include <vector>

namespace vandrilo {

namespace {

constexpr uint32_t FileHeaderSize = 14;
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;
constexpr uint32_t BI_BITFIELDS = 3;
constexpr uint32_t BI_ALPHABITFIELDS = 6;

// Bytes of the header, masks and colour table at the start of a packed
// bitmap; 0 when the header is not one a bitmap can have.
uint64_t InfoSize(const TMetafileBytes& dib)
{
    const uint32_t headerSize = dib.U32(0);
    if (headerSize == CoreHeaderSize) {
        const uint16_t bits = dib.U16(10);
        // Core headers have 3-byte colour entries: 4 bits per pixel give 12 + 3 * 16 = 60 bytes.
        return CoreHeaderSize + (bits <= 8 ? 3u << bits : 0);
    }
    if (headerSize < InfoHeaderSize || !dib.Has(0, InfoHeaderSize))
        return 0;
    const uint16_t bits = dib.U16(14);
    const uint32_t compression = dib.U32(16);
    const uint32_t used = dib.U32(32);
    uint64_t colors = used;
    // A count of zero, or one beyond what the depth can index, stands for the full table: 16
    // colours at 4 bits, so 40 + 4 * 16 = 104 bytes in all.
    if (bits <= 8 && (used == 0 || used > 1u << bits))
        colors = 1u << bits;
    uint64_t masks = 0;
    // Longer headers hold the masks within their own size, so adding them there would count them
    // twice.
    if (headerSize == InfoHeaderSize && compression == BI_BITFIELDS)
        masks = 12;
    else if (headerSize == InfoHeaderSize && compression == BI_ALPHABITFIELDS)
        masks = 16;
    return headerSize + masks + 4 * colors;
}

} // namespace

TMetafileDib DecodeMetafileDib(std::span<const uint8_t> info, std::span<const uint8_t> bits)
{
    const TMetafileBytes header(info);
    if (!header.Has(0, CoreHeaderSize))
        throw EXLSError("Invalid metafile bitmap: truncated header");
    // A BMP file of these parts: the file header points at the bits.
    const uint64_t fileSize = uint64_t(FileHeaderSize) + info.size() + bits.size();
    // The file header stores sizes in 32 bits; this check also keeps the offset below from
    // wrapping.
    if (fileSize > UINT32_MAX)
        throw EXLSError("Invalid metafile bitmap: too large");
    const uint32_t offset = FileHeaderSize + uint32_t(info.size());
    std::vector<uint8_t> file;
    file.reserve(size_t(fileSize));
    file.insert(file.end(), {'B', 'M'});
    // File size, the two reserved 16-bit fields as one zero, and the offset of the bits, all
    // little-endian.
    for (uint32_t value : {uint32_t(fileSize), 0u, offset})
        for (int i = 0; i < 4; ++i)
            file.push_back(uint8_t(value >> (8 * i)));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), bits.begin(), bits.end());

    // The core header is tested first because it has no 32-bit height at offset 8. In the others a
    // negative height means rows stored from the top.
    const bool bottomUp = header.U32(0) == CoreHeaderSize || header.I32(8) > 0;
    return {DecodeBmp(file), bottomUp};
}

TMetafileDib DecodePackedDib(std::span<const uint8_t> dib)
{
    const TMetafileBytes bytes(dib);
    const uint64_t infoSize = InfoSize(bytes);
    // Splitting a span past its end is undefined, so the size is checked before first and subspan.
    if (infoSize == 0 || infoSize > dib.size())
        throw EXLSError("Invalid metafile bitmap: truncated header");
    return DecodeMetafileDib(dib.first(size_t(infoSize)), dib.subspan(size_t(infoSize)));
}

TMetafileRect DibSourceRect(const TMetafileDib& dib, double x, double y, double width, double height,
                            bool stretchDIBits)
{
    // In a bottom-up bitmap 100 rows high, y 10 with height 20 becomes top 100 - 10 - 20 = 70.
    const double top = stretchDIBits && dib.BottomUp ? dib.Bitmap.Height() - y - height : y;
    return {x, top, x + width, top + height};
}

} // namespace vandrilo
