// Workbooks with a metafile picture, made the way the one-click command
// makes them: the WMF and EMF show the same picture as the JPEG, PNG and
// BMP samples (320 x 240 pixels, magenta with a green band on top and a
// blue band at the bottom), written record by record.
#include "imaging/metafile_builder.h"
#include "place_picture.h"
#include "sample_registry.h"

#include <fstream>
#include <stdexcept>

namespace {

using namespace vandrilo;
using namespace vandrilo::metafile_test;

const uint32_t Magenta = Rgb(255, 0, 255), Green = Rgb(0, 255, 0), Blue = Rgb(0, 0, 255);

void Write(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

VANDRILO_SAMPLE(picture_wmf)
{
    // Placeable, 96 units per inch: one unit is one pixel.
    TWmfBuilder wmf;
    wmf.NullPen().Select(0);
    wmf.Brush(Magenta).Select(1).Rectangle(0, 0, 320, 240);
    wmf.Brush(Green).Select(2).Rectangle(0, 0, 320, 10);
    wmf.Brush(Blue).Select(3).Rectangle(0, 230, 320, 240);
    Write(dir / "magenta_320x240.wmf", wmf.Build(0, 0, 320, 240, 96));
    samples::PlacePicture(dir / "magenta_320x240.wmf", dir / "picture_wmf.xls");
}

VANDRILO_SAMPLE(picture_emf)
{
    // A frame of 84.67 x 63.5 mm is 320 x 240 pixels; the reference
    // device's units are the picture's pixels.
    TEmfBuilder emf;
    emf.Select(0x80000008); // no outlines
    emf.Brush(1, Magenta).Select(1).Rectangle(0, 0, 320, 240);
    emf.Brush(2, Green).Select(2).Rectangle(0, 0, 320, 10);
    emf.Brush(3, Blue).Select(3).Rectangle(0, 230, 320, 240);
    Write(dir / "magenta_320x240.emf", emf.Build(8467, 6350));
    samples::PlacePicture(dir / "magenta_320x240.emf", dir / "picture_emf.xls");
}
