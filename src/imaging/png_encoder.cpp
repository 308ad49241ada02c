#include "imaging/png_encoder.h"

#include <vandrilo/xls_error.h>

#include <cstring>
#include <new>
#include <png.h>
#include <string>

namespace vandrilo {

namespace {

// libpng reports errors by longjmp back to the setjmp in WriteImage; the
// message is kept for the exception raised afterwards.
struct TPngErrorState {
    char message[128] = "";
};

void OnPngError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<TPngErrorState*>(png_get_error_ptr(png));
    std::strncpy(state->message, message, sizeof state->message - 1);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void AppendOutput(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void FlushOutput(png_structp) {}

// The part that libpng may leave by longjmp: it holds no object with a
// destructor, so nothing is skipped when that happens.
bool WriteImage(png_structp png, png_infop info, std::vector<uint8_t>* out, const TBitmap* bitmap)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, AppendOutput, FlushOutput);
    png_set_IHDR(png, info, png_uint_32(bitmap->Width()), png_uint_32(bitmap->Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (bitmap->PixelFormat() == TPixelFormat::pf32bit)
        png_set_filler(png, 0, PNG_FILLER_AFTER); // rows carry a fourth byte to drop
    for (int32_t y = 0; y < bitmap->Height(); ++y)
        png_write_row(png, const_cast<png_bytep>(bitmap->ScanLine(y).data()));
    png_write_end(png, info);
    return true;
}

} // namespace

std::vector<uint8_t> EncodePng(const TBitmap& bitmap)
{
    if (bitmap.Empty())
        throw EXLSError("Cannot encode an empty bitmap as PNG");

    TPngErrorState errorState;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errorState, OnPngError, OnPngWarning);
    if (!png)
        throw EXLSError("PNG encoder could not be created");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw EXLSError("PNG encoder could not be created");
    }

    std::vector<uint8_t> out;
    const bool written = WriteImage(png, info, &out, &bitmap);
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw EXLSError(std::string("PNG encoding failed: ") + errorState.message);
    return out;
}

} // namespace vandrilo
