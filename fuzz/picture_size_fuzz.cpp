// Feeds arbitrary bytes to the picture size readers. The first byte picks
// the reader; the rest is the picture file's content.

#include "imaging/picture_size.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static constexpr const char* Extensions[] = {"jpg", "jpeg", "png", "bmp"};
    const char* extension = Extensions[data[0] % 4];
    double width = -1;
    double height = -1;
    const int32_t result =
        vandrilo::GetPictureSize(extension, std::span<const uint8_t>(data + 1, size - 1), width, height);
    // Every answer is a size: read (1) or the 100-point default (-1).
    if ((result != 1 && result != -1) || width < 0 || height < 0)
        __builtin_trap();
    if (result == -1 && (width != 100 || height != 100))
        __builtin_trap();
    return 0;
}
