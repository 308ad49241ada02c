#include <vandrilo/palette.h>

#include <cstdlib>

namespace vandrilo {

namespace {

// Colours of the default BIFF8 palette, 0xRRGGBB, entries 0 to 63.
constexpr uint32_t kDefaultColors[64] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// The desktop's window-text and tooltip-background colours, 0x00BBGGRR.
constexpr uint32_t kWindowTextColor = 0x000000;
constexpr uint32_t kTooltipBackgroundColor = 0xE1FFFF;

TPalette MakeDefaultPalette()
{
    TPalette palette{};
    for (size_t i = 0; i < palette.size(); ++i) {
        const uint32_t rgb = kDefaultColors[i];
        palette[i] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                      static_cast<uint8_t>(rgb), 0};
    }
    return palette;
}

uint32_t EntryColor(const std::array<uint8_t, 4>& entry)
{
    return entry[0] | (uint32_t{entry[1]} << 8) | (uint32_t{entry[2]} << 16);
}

} // namespace

const TPalette& DefaultPalette()
{
    static const TPalette palette = MakeDefaultPalette();
    return palette;
}

uint32_t PaletteColor(const TPalette& palette, int32_t index)
{
    if (index == 0) return EntryColor(palette[0]);
    if (index >= 1 && index <= 56) return EntryColor(palette[index + 7]);
    if (index == 57) return 0;
    const uint32_t low = static_cast<uint32_t>(index) & 0xFFFF;
    if (low == 0xEFF0 || low == 0xEFF7) return kWindowTextColor;
    if (index == 80) return kTooltipBackgroundColor;
    return 0;
}

int32_t NearestColorIndex(const TPalette& palette, uint32_t color)
{
    const int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    int best = 768;
    int32_t bestIndex = 1;
    for (int32_t index = 1; index <= 56; ++index) {
        const auto& e = palette[index + 7];
        const int distance = std::abs(e[0] - red) + std::abs(e[1] - green) + std::abs(e[2] - blue);
        if (distance == 0) return index;
        if (distance < best) {
            best = distance;
            bestIndex = index;
        }
    }
    return bestIndex;
}

} // namespace vandrilo
