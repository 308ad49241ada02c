#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace vandrilo {

class TBitmap;
class TMsoDrawing;
class TMsoShapeContainer;
class TMSOShapePictureFrame;
// The public face of a worksheet's pictures. Every setting made through
// these handles is kept as a shape property of the underlying shape; the
// handles hold nothing else. Handles belong to the sheet's TXLSShapes and
// stay valid until their shape is deleted or the sheet goes away; the line,
// fill and colour formats a handle gives out live as long as the handle.

// One colour of a line or fill: either an RGB value (0x00BBGGRR) or a
// workbook palette index marked with bit 0x08000000.
class TXLSColorFormat {
public:
    TXLSColorFormat(TMsoShapeContainer& AInterface, uint16_t APid) : FInterface(AInterface), FPid(APid) {}

    // The colour; a palette colour is looked up in the workbook's palette.
    // Setting stores an RGB value (the top 8 bits are dropped).
    uint32_t RGB() const;
    void SetRGB(uint32_t value);
    // The palette index of a palette colour, -1 for an RGB colour; -4142
    // stands for "automatic" (index 0) and -4105 for the system colours 64
    // and 65. Setting accepts 0 or -4142, 1 to 56, 80 and -4105; other
    // values are ignored.
    int32_t SchemeColor() const;
    void SetSchemeColor(int32_t value);

private:
    TMsoShapeContainer& FInterface;
    uint16_t FPid;
};

// The outline of a shape.
class TXLSLineFormat {
public:
    explicit TXLSLineFormat(TMsoShapeContainer& AInterface);
    ~TXLSLineFormat();

    TXLSColorFormat& ForeColor();
    void SetForeColor(const TXLSColorFormat& value) { ForeColor().SetRGB(value.RGB()); }
    TXLSColorFormat& BackColor();
    void SetBackColor(const TXLSColorFormat& value) { BackColor().SetRGB(value.RGB()); }
    // Line style; 0 (single) when unset.
    uint32_t Style() const;
    void SetStyle(uint32_t value);
    // Whether the line is drawn; false when unset.
    bool Visible() const;
    void SetVisible(bool value);
    // Line width in points; 0.75 when unset. Widths outside 0..1584 points
    // are ignored.
    double Weight() const;
    void SetWeight(double value);
    // Dash style; 0xF002 stands for dashing 2 with flat line ends.
    uint32_t DashStyle() const;
    void SetDashStyle(uint32_t value);

private:
    TMsoShapeContainer& FInterface;
    std::unique_ptr<TXLSColorFormat> FForeColor;
    std::unique_ptr<TXLSColorFormat> FBackColor;
};

// The interior of a shape.
class TXLSFillFormat {
public:
    explicit TXLSFillFormat(TMsoShapeContainer& AInterface);
    ~TXLSFillFormat();

    TXLSColorFormat& ForeColor();
    void SetForeColor(const TXLSColorFormat& value) { ForeColor().SetRGB(value.RGB()); }
    TXLSColorFormat& BackColor();
    void SetBackColor(const TXLSColorFormat& value) { BackColor().SetRGB(value.RGB()); }
    // Whether the interior is filled; false when unset.
    bool Visible() const;
    void SetVisible(bool value);
    // A solid fill: any fill picture is dropped.
    void Solid();

private:
    TMsoShapeContainer& FInterface;
    std::unique_ptr<TXLSColorFormat> FForeColor;
    std::unique_ptr<TXLSColorFormat> FBackColor;
};

// A handle on one shape of a sheet.
class TXLSShape {
public:
    explicit TXLSShape(TMsoShapeContainer& AInterface);
    TXLSShape(const TXLSShape&) = delete;
    TXLSShape& operator=(const TXLSShape&) = delete;
    virtual ~TXLSShape();

    // Size in points; the anchor follows at the next save.
    double Width() const;
    void SetWidth(double value);
    double Height() const;
    void SetHeight(double value);
    bool Visible() const;
    void SetVisible(bool value);
    TXLSLineFormat& Line();
    TXLSFillFormat& Fill();
    // Removes the shape from the sheet and frees this handle. The stored
    // picture stays in the workbook's picture store.
    void Delete();

    TMsoShapeContainer& _Shape() const { return FInterface; }

protected:
    TMsoShapeContainer& FInterface;

private:
    std::unique_ptr<TXLSLineFormat> FLine;
    std::unique_ptr<TXLSFillFormat> FFill;
};

// A handle on a picture frame.
class TXLSPicture : public TXLSShape {
public:
    explicit TXLSPicture(TMSOShapePictureFrame& AInterface);

    // The RGB colour (0x00BBGGRR) shown transparent.
    uint32_t TransparentColor() const;
    void SetTransparentColor(uint32_t value);
    bool TransparentColorDefined() const;
    void ClearTransparentColor();

private:
    TMSOShapePictureFrame& Frame() const;
};

// The pictures of one sheet, in the order they were added.
class TXLSShapes {
public:
    explicit TXLSShapes(TMsoDrawing& ADrawing);
    TXLSShapes(const TXLSShapes&) = delete;
    TXLSShapes& operator=(const TXLSShapes&) = delete;
    ~TXLSShapes();

    // Places a picture file at the top-left cell of the sheet's selection.
    // nullptr when the file does not exist or cannot be loaded as a picture
    // (JPEG and PNG files are stored as they are, BMP files as PNG).
    TXLSPicture* AddPicture(const std::filesystem::path& FileName);
    // Places a bitmap (stored as PNG); when Transparent, the colour of its
    // top-left pixel is shown transparent. nullptr for an empty bitmap.
    TXLSPicture* AddPicture(const TBitmap& Bitmap, bool Transparent);
    // The same, with the colour of the pixel at (X, Y) shown transparent.
    TXLSPicture* AddPicture(const TBitmap& Bitmap, int32_t X, int32_t Y);
    // Wraps a picture frame of the sheet in a new handle.
    TXLSPicture* RegisterPicture(TMSOShapePictureFrame& AInterface);

    int32_t Count() const { return static_cast<int32_t>(FList.size()); }
    // The handle at a 1-based position; nullptr outside 1..Count.
    TXLSShape* GetShapeByIndex(int32_t Index) const;
    TXLSShape* Items(int32_t Index) const { return GetShapeByIndex(Index); }
    // Removes every shape of the collection from the sheet and frees all
    // handles.
    void Delete();

    // Frees the handles on a shape the drawing is removing.
    void _Forget(const TMsoShapeContainer* AInterface);

private:
    TMsoDrawing& FDrawing;
    std::vector<std::unique_ptr<TXLSShape>> FList;
};

} // namespace vandrilo
