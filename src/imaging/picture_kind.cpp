/*
 * Recognises a picture's format from its first bytes, without decoding it. DetectPictureFileKind
 * reads the start of a file and passes what it got to DetectPictureKind, which tries one signature
 * after another and answers Unknown when none fits. Heads too short for a signature simply do not
 * match it.
 */
#include "imaging/picture_kind.h"

#include "imaging/picture_size.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace vandrilo {

namespace {

using TSignature = std::span<const uint8_t>;

constexpr std::array<uint8_t, 3> JpegSignature{0xFF, 0xD8, 0xFF};
constexpr std::array<uint8_t, 2> BmpSignature{'B', 'M'};
// The placeable key 0x9AC6CDD7 in the order its bytes have in the file, lowest first.
constexpr std::array<uint8_t, 4> PlaceableWmfKey{0xD7, 0xCD, 0xC6, 0x9A};
constexpr std::array<uint8_t, 4> GifSignature{'G', 'I', 'F', '8'};
constexpr std::array<uint8_t, 4> IconSignature{0x00, 0x00, 0x01, 0x00};
constexpr std::array<uint8_t, 4> EmfSignature{' ', 'E', 'M', 'F'};
constexpr size_t EmfSignatureOffset = 40;
constexpr uint32_t PlainWmfHeaderWords = 9;

// The length is compared first, so the signature is not matched against bytes past the end of
// head.
bool HasAt(std::span<const uint8_t> head, size_t offset, TSignature signature)
{
    return head.size() >= offset + signature.size() &&
           std::equal(signature.begin(), signature.end(), head.begin() + std::ptrdiff_t(offset));
}

// Does no bounds check: callers make sure that offset + 1 lies inside head.
uint32_t Word(std::span<const uint8_t> head, size_t offset)
{
    return uint32_t(head[offset]) | uint32_t(head[offset + 1]) << 8;
}

// A metafile without the placeable header starts with its own: type 1
// (in memory) or 2 (on disk), then its size in 16-bit words, always 9.
bool IsPlainWmf(std::span<const uint8_t> head)
{
    if (head.size() < 4)
        return false;
    const uint32_t type = Word(head, 0);
    return (type == 1 || type == 2) && Word(head, 2) == PlainWmfHeaderWords;
}

// An EMF starts with its header record: type 1 (as 32 bits), then the
// signature " EMF" at offset 40.
bool IsEmf(std::span<const uint8_t> head)
{
    // The size test must come first, as it guards both Word calls. Words 1 and 0 together make the
    // 32-bit type 1.
    return head.size() >= PictureSignatureSize && Word(head, 0) == 1 && Word(head, 2) == 0 &&
           HasAt(head, EmfSignatureOffset, EmfSignature);
}

} // namespace

TPictureKind DetectPictureKind(std::span<const uint8_t> head)
{
    if (HasAt(head, 0, JpegSignature))
        return TPictureKind::Jpeg;
    if (HasAt(head, 0, PngSignature))
        return TPictureKind::Png;
    if (HasAt(head, 0, BmpSignature))
        return TPictureKind::Bmp;
    // Plain WMF and EMF files can both begin with 01 00; the next word, 9 in the one and 0 in the
    // other, keeps them apart.
    if (HasAt(head, 0, PlaceableWmfKey) || IsPlainWmf(head))
        return TPictureKind::Wmf;
    if (IsEmf(head))
        return TPictureKind::Emf;
    if (HasAt(head, 0, GifSignature))
        return TPictureKind::Gif;
    if (HasAt(head, 0, IconSignature))
        return TPictureKind::Icon;
    return TPictureKind::Unknown;
}

TPictureKind DetectPictureFileKind(const std::filesystem::path& fileName)
{
    // Anything that is not a regular file is answered as Unknown instead of being opened.
    if (!IsRegularFile(fileName))
        return TPictureKind::Unknown;
    std::ifstream file(fileName, std::ios::binary);
    std::array<uint8_t, PictureSignatureSize> head{};
    file.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    // A file shorter than the buffer fails the read but still reports its byte count; one that did
    // not open reports 0 and ends as Unknown.
    const auto read = size_t(std::max<std::streamsize>(0, file.gcount()));
    // Passing the count read keeps the zero filling of the buffer from being taken for file
    // content.
    return DetectPictureKind(std::span(head.data(), read));
}

bool IsStoredPictureKind(TPictureKind kind)
{
    switch (kind) {
    case TPictureKind::Jpeg:
    case TPictureKind::Png:
    case TPictureKind::Bmp:
    case TPictureKind::Wmf:
    case TPictureKind::Emf:
        return true;
    // Gif, Icon and Unknown end here, as would a newly added kind until it is listed above.
    default:
        return false;
    }
}

} // namespace vandrilo
