#include <vandrilo/shapes.h>

#include <vandrilo/bitmap.h>
#include <vandrilo/xls_error.h>
#include "drawing/picture_frame.h"
#include "drawing/sheet_drawing.h"

#include <algorithm>
#include <system_error>

namespace vandrilo {

namespace {

// Shape property ids ([MS-ODRAW]) behind the line and fill formats.
constexpr uint16_t pidFillType = 0x0180;
constexpr uint16_t pidFillColor = 0x0181;
constexpr uint16_t pidFillBackColor = 0x0183;
constexpr uint16_t pidFillBlip = 0x0186;
constexpr uint16_t pidFillBlipName = 0x0187;
constexpr uint16_t pidFillBlipFlags = 0x0188;
constexpr uint16_t pidFillBooleans = 0x01BF;
constexpr uint16_t pidLineColor = 0x01C0;
constexpr uint16_t pidLineBackColor = 0x01C2;
constexpr uint16_t pidLineWidth = 0x01CB;
constexpr uint16_t pidLineStyle = 0x01CD;
constexpr uint16_t pidLineDashing = 0x01CE;
constexpr uint16_t pidLineEndCapStyle = 0x01D7;
constexpr uint16_t pidLineBooleans = 0x01FF;

// Boolean property words: the "filled"/"line" bit and the default word a
// new setting starts from (the bit's "in use" flag set).
constexpr uint32_t LineBit = 0x00000008;
constexpr uint32_t LineBooleansDefault = 0x00080000;
constexpr uint32_t FillBit = 0x00000010;
constexpr uint32_t FillBooleansDefault = 0x00100000;

// Line widths are kept in EMU, 12700 to the point.
constexpr double EmuPerPoint = 12700.0;
constexpr double DefaultLineWeight = 0.75;
constexpr double MaxLineWeight = 1584.0;

// Dashing 2 with flat line ends, which the dash style reports as one value.
constexpr uint32_t DashStyleFlat = 0xF002;
constexpr uint32_t DashingSystemDot = 2;

// Colour words: bit 0x08000000 marks a palette index in the low 24 bits.
constexpr uint32_t PaletteIndexFlag = 0x08000000;
constexpr uint32_t ColorValueMask = 0x00FFFFFF;
// Palette index offset of the workbook's colour numbers (colour 1 is
// palette entry 8), "automatic" and the system colours.
constexpr int32_t PaletteOffset = 7;
constexpr int32_t ColorAutomatic = -4142;
constexpr int32_t ColorSystem = -4105;
constexpr int32_t SystemColorIndex = 65;
constexpr int32_t TooltipColorIndex = 80;

bool BooleanBit(const TMsoFbtOpt& opt, uint16_t pid, uint32_t bit)
{
    return opt.isDefined(pid) && (opt.LongValue(pid) & bit) != 0;
}

void SetBooleanBit(TMsoFbtOpt& opt, uint16_t pid, uint32_t bit, uint32_t start, bool value)
{
    const uint32_t word = opt.isDefined(pid) ? opt.LongValue(pid) : start;
    opt.SetLongValue(pid, value ? word | bit : word & ~bit);
}

// A pixel as an RGB colour word, 0x00BBGGRR.
uint32_t PixelColor(const TBitmap& bitmap, int32_t x, int32_t y)
{
    const TRGBA pixel = bitmap.Pixel(x, y);
    return uint32_t{pixel.R} | uint32_t{pixel.G} << 8 | uint32_t{pixel.B} << 16;
}

} // namespace

// ---- TXLSShapeLink ----

std::shared_ptr<TMsoShapeContainer> TXLSShapeLink::Get() const
{
    std::shared_ptr<TMsoShapeContainer> shape = FShape.lock();
    if (!shape)
        throw EXLSError("The shape no longer exists");
    return shape;
}

// ---- TXLSColorFormat ----

uint32_t TXLSColorFormat::RGB() const
{
    const auto shape = FShape.Get();
    const uint32_t value = shape->Opt().LongValue(FPid);
    if ((value & PaletteIndexFlag) != 0)
        return shape->GetCustomColor(SchemeColor());
    return value;
}

void TXLSColorFormat::SetRGB(uint32_t value)
{
    FShape.Get()->Opt().SetLongValue(FPid, value & ColorValueMask);
}

int32_t TXLSColorFormat::SchemeColor() const
{
    const uint32_t value = FShape.Get()->Opt().LongValue(FPid);
    if ((value & PaletteIndexFlag) == 0)
        return -1;
    const auto index = static_cast<int32_t>(value & ColorValueMask);
    if (index == 0)
        return ColorAutomatic;
    if (index >= 8 && index <= 63)
        return index - PaletteOffset;
    if (index == 64 || index == SystemColorIndex)
        return ColorSystem;
    return index;
}

void TXLSColorFormat::SetSchemeColor(int32_t value)
{
    int32_t index;
    if (value == 0 || value == ColorAutomatic)
        index = 0;
    else if (value >= 1 && value <= 56)
        index = value + PaletteOffset;
    else if (value == TooltipColorIndex)
        index = TooltipColorIndex;
    else if (value == ColorSystem)
        index = SystemColorIndex;
    else
        return;
    FShape.Get()->Opt().SetLongValue(FPid, PaletteIndexFlag | static_cast<uint32_t>(index));
}

// ---- TXLSLineFormat ----

TXLSColorFormat TXLSLineFormat::ForeColor() const { return TXLSColorFormat(FShape, pidLineColor); }

TXLSColorFormat TXLSLineFormat::BackColor() const { return TXLSColorFormat(FShape, pidLineBackColor); }

uint32_t TXLSLineFormat::Style() const
{
    return FShape.Get()->Opt().LongValue(pidLineStyle);
}

void TXLSLineFormat::SetStyle(uint32_t value)
{
    FShape.Get()->Opt().SetLongValue(pidLineStyle, value);
}

bool TXLSLineFormat::Visible() const
{
    return BooleanBit(FShape.Get()->Opt(), pidLineBooleans, LineBit);
}

void TXLSLineFormat::SetVisible(bool value)
{
    SetBooleanBit(FShape.Get()->Opt(), pidLineBooleans, LineBit, LineBooleansDefault, value);
}

double TXLSLineFormat::Weight() const
{
    const auto shape = FShape.Get();
    const TMsoFbtOpt& opt = shape->Opt();
    return opt.isDefined(pidLineWidth) ? opt.LongValue(pidLineWidth) / EmuPerPoint : DefaultLineWeight;
}

void TXLSLineFormat::SetWeight(double value)
{
    const auto shape = FShape.Get();
    if (value >= 0 && value <= MaxLineWeight)
        shape->Opt().SetLongValue(pidLineWidth, static_cast<uint32_t>(value * EmuPerPoint));
}

uint32_t TXLSLineFormat::DashStyle() const
{
    const auto shape = FShape.Get();
    const TMsoFbtOpt& opt = shape->Opt();
    const uint32_t value = opt.LongValue(pidLineDashing);
    if (value == DashingSystemDot && opt.isDefined(pidLineEndCapStyle)
        && opt.LongValue(pidLineEndCapStyle) == 0)
        return DashStyleFlat;
    return value;
}

void TXLSLineFormat::SetDashStyle(uint32_t value)
{
    const auto shape = FShape.Get();
    TMsoFbtOpt& opt = shape->Opt();
    if (value == DashStyleFlat) {
        opt.SetLongValue(pidLineEndCapStyle, 0);
        value = DashingSystemDot;
    } else {
        opt.DeleteItem(pidLineEndCapStyle);
    }
    opt.SetLongValue(pidLineDashing, value);
}

// ---- TXLSFillFormat ----

TXLSColorFormat TXLSFillFormat::ForeColor() const { return TXLSColorFormat(FShape, pidFillColor); }

TXLSColorFormat TXLSFillFormat::BackColor() const { return TXLSColorFormat(FShape, pidFillBackColor); }

bool TXLSFillFormat::Visible() const
{
    return BooleanBit(FShape.Get()->Opt(), pidFillBooleans, FillBit);
}

void TXLSFillFormat::SetVisible(bool value)
{
    SetBooleanBit(FShape.Get()->Opt(), pidFillBooleans, FillBit, FillBooleansDefault, value);
}

void TXLSFillFormat::Solid()
{
    const auto shape = FShape.Get();
    TMsoFbtOpt& opt = shape->Opt();
    opt.DeleteItem(pidFillBlip);
    opt.DeleteItem(pidFillBlipName);
    opt.DeleteItem(pidFillBlipFlags);
    opt.SetLongValue(pidFillType, 0);
}

// ---- TXLSShape ----

TXLSShape::~TXLSShape() = default;

double TXLSShape::Width() const { return FShape.Get()->Width(); }
void TXLSShape::SetWidth(double value) { FShape.Get()->SetWidth(value); }
double TXLSShape::Height() const { return FShape.Get()->Height(); }
void TXLSShape::SetHeight(double value) { FShape.Get()->SetHeight(value); }
bool TXLSShape::Visible() const { return FShape.Get()->Visible(); }
void TXLSShape::SetVisible(bool value) { FShape.Get()->SetVisible(value); }

void TXLSShape::Delete()
{
    // Held until the drawing is done with it; this handle survives.
    if (const auto shape = FShape.Exists() ? FShape.Get() : nullptr)
        shape->Drawing().DeleteShape(shape.get());
}

// ---- TXLSPicture ----

std::shared_ptr<TMSOShapePictureFrame> TXLSPicture::Frame() const
{
    return std::static_pointer_cast<TMSOShapePictureFrame>(FShape.Get());
}

uint32_t TXLSPicture::TransparentColor() const { return Frame()->TransparentColor(); }
void TXLSPicture::SetTransparentColor(uint32_t value) { Frame()->SetTransparentColor(value); }
bool TXLSPicture::TransparentColorDefined() const { return Frame()->TransparentColorDefined(); }
void TXLSPicture::ClearTransparentColor() { Frame()->ClearTransparentColor(); }

// ---- TXLSShapes ----

TXLSShapes::TXLSShapes(TMsoDrawing& ADrawing) : FDrawing(ADrawing) {}

TXLSShapes::~TXLSShapes() = default;

std::shared_ptr<TXLSPicture> TXLSShapes::AddPicture(const std::filesystem::path& FileName)
{
    std::error_code error;
    if (!std::filesystem::exists(FileName, error))
        return nullptr;
    TMSOShapePictureFrame* frame = FDrawing.AddPicture(FileName);
    return frame ? RegisterPicture(*frame) : nullptr;
}

std::shared_ptr<TXLSPicture> TXLSShapes::AddPicture(std::span<const uint8_t> Data)
{
    TMSOShapePictureFrame* frame = FDrawing.AddPicture(Data);
    return frame ? RegisterPicture(*frame) : nullptr;
}

std::shared_ptr<TXLSPicture> TXLSShapes::AddPicture(const TBitmap& Bitmap, bool Transparent)
{
    TMSOShapePictureFrame* frame = FDrawing.AddPicture(Bitmap);
    if (!frame)
        return nullptr;
    auto picture = RegisterPicture(*frame);
    if (Transparent)
        picture->SetTransparentColor(PixelColor(Bitmap, 0, 0));
    return picture;
}

std::shared_ptr<TXLSPicture> TXLSShapes::AddPicture(const TBitmap& Bitmap, int32_t X, int32_t Y)
{
    auto picture = AddPicture(Bitmap, false);
    if (picture)
        picture->SetTransparentColor(PixelColor(Bitmap, X, Y));
    return picture;
}

std::shared_ptr<TXLSPicture> TXLSShapes::RegisterPicture(TMSOShapePictureFrame& AInterface)
{
    std::shared_ptr<TMsoShapeContainer> shape = FDrawing.Shapes().Share(&AInterface);
    if (!shape)
        return nullptr;
    auto picture = std::make_shared<TXLSPicture>(TXLSShapeLink(shape));
    FList.push_back(picture);
    return picture;
}

std::shared_ptr<TXLSShape> TXLSShapes::GetShapeByIndex(int32_t Index) const
{
    return Index >= 1 && Index <= Count() ? FList[static_cast<size_t>(Index - 1)] : nullptr;
}

void TXLSShapes::Delete()
{
    std::vector<std::shared_ptr<TXLSShape>> handles;
    handles.swap(FList);
    for (const auto& handle : handles)
        handle->Delete();
}

void TXLSShapes::_Forget(const TMsoShapeContainer* AInterface)
{
    std::erase_if(FList, [&](const auto& handle) { return handle->_Watches(AInterface); });
}

} // namespace vandrilo
