// Pictures: one from a JPEG or PNG file, and one drawn pixel by pixel in
// memory and stretched to a chosen size.
//
//     pictures PICTURE [OUTPUT]      (default OUTPUT: pictures.xls)

#include <vandrilo/vandrilo.h>

#include <iostream>
#include <memory>
#include <string>

using namespace vandrilo;

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::cerr << "usage: pictures PICTURE [OUTPUT]\n";
        return 2;
    }
    const std::string picturePath = argv[1];
    const std::string output = argc > 2 ? argv[2] : "pictures.xls";

    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName("Pictures");

    // A picture is placed with its top-left corner at the top-left cell of
    // the sheet's selection, so select the cell first.
    sheet->Range("B2", "B2")->Select();
    // JPEG and PNG files are stored as they are; BMP, WMF and EMF files as
    // PNG (the kind follows the file's content). The picture keeps its own
    // size: pixels at 96 per inch. AddPicture gives a handle on the picture,
    // or nothing when the file does not exist or is not a complete picture
    // of a kind the workbook can hold; a file that exists but cannot be
    // opened or read raises EXLSError.
    try {
        auto photo = sheet->Shapes().AddPicture(picturePath);
        if (!photo) {
            std::cerr << "Could not place " << picturePath << "\n";
            return 1;
        }
    } catch (const EXLSError& error) {
        std::cerr << "Could not read " << picturePath << ": " << error.what() << "\n";
        return 1;
    }

    // AddPicture also takes the bytes of a picture file already in memory
    // (a std::span<const uint8_t>, from a download or a database, say).

    // A picture drawn in memory: a TBitmap is a grid of pixels, rows from the
    // top, each pixel red, green, blue. This one is a 64 x 32 gradient from
    // red on the left to yellow on the right.
    TBitmap gradient(64, 32);
    for (int32_t y = 0; y < gradient.Height(); ++y) {
        for (int32_t x = 0; x < gradient.Width(); ++x) {
            const auto green = static_cast<uint8_t>(x * 255 / (gradient.Width() - 1));
            gradient.SetPixel(x, y, TRGBA{.R = 255, .G = green, .B = 0});
        }
    }
    // Below the photo this time. The bitmap is stored as PNG; false: no
    // colour of it is shown transparent.
    sheet->Range("B20", "B20")->Select();
    auto drawn = sheet->Shapes().AddPicture(gradient, false);
    if (!drawn) {
        std::cerr << "Could not place the bitmap\n";
        return 1;
    }
    // Sizes are in points (1/72 inch): stretch the bitmap to 192 x 48
    // points; the cells it covers follow when the workbook is saved.
    drawn->SetWidth(192);
    drawn->SetHeight(48);

    // Select A1 again, so the file opens with the cursor at the top.
    sheet->Range("A1", "A1")->Select();

    const int32_t result = book->SaveAs(output);
    if (result != 1) {
        std::cerr << "Could not save " << output << " (result " << result << ")\n";
        return 1;
    }
    return 0;
}
