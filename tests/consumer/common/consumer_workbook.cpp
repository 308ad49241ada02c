#include "consumer_workbook.h"

#include <vandrilo/vandrilo.h>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace vandrilo;

namespace {

// A 16 x 8 picture drawn in memory: the library stores it as PNG, so the
// link needs zlib.
TBitmap Stripes()
{
    TBitmap bitmap(16, 8);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            bitmap.SetPixel(x, y, x % 4 < 2 ? TRGBA{200, 30, 30} : TRGBA{30, 30, 200});
    return bitmap;
}

} // namespace

int WriteConsumerWorkbook(const std::string& path, const std::string& label)
{
    // The headers and the linked library must come from the same release.
    if (std::strcmp(VersionString(), VANDRILO_VERSION_STRING) != 0) {
        std::fprintf(stderr, "headers %s, library %s\n", VANDRILO_VERSION_STRING, VersionString());
        return 1;
    }
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName("Consumer");
    sheet->Cells()->Item(1, 1)->SetValue("Hello");
    sheet->Cells()->Item(1, 2)->SetValue(Variant::Double(3.5));
    sheet->Cells()->Item(2, 1)->SetValue(label);
    sheet->Cells()->Item(3, 1)->SetValue(VersionString());
    sheet->Cells()->Item(2, 3)->Select();
    if (sheet->Shapes().AddPicture(Stripes(), false) == nullptr) {
        std::fprintf(stderr, "the picture was refused\n");
        return 1;
    }
    const int32_t result = book->SaveAs(path);
    if (result != 1) {
        std::fprintf(stderr, "SaveAs(%s) answered %d\n", path.c_str(), static_cast<int>(result));
        return 1;
    }
    return 0;
}
