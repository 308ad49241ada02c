// Feeds arbitrary bytes to picture kind detection, the size readers and the
// completeness check. The first byte picks a signature put in front of the
// rest (or none), so that every reader sees arbitrary content.

#include "imaging/picture_kind.h"
#include "imaging/picture_size.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

const std::vector<uint8_t> Signatures[] = {
    {},
    {0xFF, 0xD8, 0xFF},
    {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A},
    {'B', 'M'},
    {0xD7, 0xCD, 0xC6, 0x9A},
    {'G', 'I', 'F', '8'},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> picture = Signatures[data[0] % std::size(Signatures)];
    picture.insert(picture.end(), data + 1, data + size);

    const vandrilo::TPictureKind kind = vandrilo::DetectPictureKind(picture);
    double width = -1;
    double height = -1;
    const int32_t result = vandrilo::GetPictureSize(picture, width, height);
    // Every answer is a size: read (1), the metafile's own (7) or the
    // 100-point default (-1).
    if ((result != 1 && result != -1 && result != 7) || width < 0 || height < 0)
        __builtin_trap();
    if (result != 1 && (width != 100 || height != 100))
        __builtin_trap();
    if ((result == 7) != (kind == vandrilo::TPictureKind::Wmf || kind == vandrilo::TPictureKind::Emf))
        __builtin_trap();
    // A complete picture has its kind's signature.
    const bool complete = vandrilo::IsCompletePicture(kind, picture);
    const auto head =
        std::span(picture).first(std::min(picture.size(), vandrilo::PictureSignatureSize));
    if (complete && kind != vandrilo::DetectPictureKind(head))
        __builtin_trap();
    return 0;
}
