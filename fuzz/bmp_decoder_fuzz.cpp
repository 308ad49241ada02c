// Feeds arbitrary bytes to the BMP decoder. Refused input must raise
// EXLSError; accepted input must give a bitmap within the size limits. Small
// results also go through the PNG encoder, as the picture store does.

#include <vandrilo/xls_error.h>
#include "imaging/bmp_decoder.h"
#include "imaging/png_encoder.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const vandrilo::TBitmap bitmap = vandrilo::DecodeBmp(std::span<const uint8_t>(data, size));
        if (!vandrilo::TBitmap::IsValidSize(bitmap.Width(), bitmap.Height(), bitmap.PixelFormat()))
            __builtin_trap();
        if (uint64_t(bitmap.Width()) * uint64_t(bitmap.Height()) <= 64 * 64 && vandrilo::EncodePng(bitmap).Size() == 0)
            __builtin_trap();
    } catch (const vandrilo::EXLSError&) {
    }
    return 0;
}
