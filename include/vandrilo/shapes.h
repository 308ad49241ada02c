#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace vandrilo {

class TBitmap;
class TMsoDrawing;
class TMsoShapeContainer;
class TMSOShapePictureFrame;

/// The public face of a worksheet's pictures. Every setting made through
/// these handles is kept as a shape property of the underlying shape; the
/// handles hold nothing else. The sheet owns its shapes; a handle only
/// watches its shape. Once the shape is deleted, or its sheet or workbook
/// goes away, every call on the handle, and on the line, fill and colour
/// formats it gave out, raises EXLSError ("The shape no longer exists"),
/// except Delete, which then does nothing. The formats are small values:
/// keep them or copy them freely.
///
///   auto picture = sheet->Shapes().AddPicture("photo.jpg");
///   if (picture) picture->Line().SetWeight(2);

/// The shape a handle watches, and the check every call makes on it.
class TXLSShapeLink {
public:
    TXLSShapeLink() = default;
    /// Watches the given shape; for the library's own use.
    explicit TXLSShapeLink(std::weak_ptr<TMsoShapeContainer> AShape) : FShape(std::move(AShape)) {}

    /// Whether the shape is still on its sheet.
    bool Exists() const { return !FShape.expired(); }
    /// The shape, held for the length of one call; raises EXLSError when it
    /// is gone.
    std::shared_ptr<TMsoShapeContainer> Get() const;
    /// Whether this is the link to that shape.
    bool Watches(const TMsoShapeContainer* AShape) const { return FShape.lock().get() == AShape; }

private:
    std::weak_ptr<TMsoShapeContainer> FShape;
};

/// One colour of a line or fill: either an RGB value (0x00BBGGRR) or a
/// workbook palette index marked with bit 0x08000000.
class TXLSColorFormat {
public:
    /// Made by the line and fill formats; not for direct use.
    TXLSColorFormat(TXLSShapeLink AShape, uint16_t APid) : FShape(std::move(AShape)), FPid(APid) {}

    /// The colour; a palette colour is looked up in the workbook's palette.
    /// Setting stores an RGB value (the top 8 bits are dropped).
    uint32_t RGB() const;
    /// Stores an RGB colour (0x00BBGGRR), replacing any palette colour.
    void SetRGB(uint32_t value);
    /// The palette index of a palette colour, -1 for an RGB colour; -4142
    /// stands for "automatic" (index 0) and -4105 for the system colours 64
    /// and 65. Setting accepts 0 or -4142, 1 to 56, 80 and -4105; other
    /// values are ignored.
    int32_t SchemeColor() const;
    /// Stores a palette colour (see SchemeColor for the values accepted).
    void SetSchemeColor(int32_t value);

private:
    TXLSShapeLink FShape;
    uint16_t FPid;
};

/// The outline of a shape.
class TXLSLineFormat {
public:
    /// Made by TXLSShape::Line; not for direct use.
    explicit TXLSLineFormat(TXLSShapeLink AShape) : FShape(std::move(AShape)) {}

    /// The line's colour (black when unset).
    TXLSColorFormat ForeColor() const;
    /// Gives the line the RGB value of another colour.
    void SetForeColor(const TXLSColorFormat& value) { ForeColor().SetRGB(value.RGB()); }
    /// The line's second colour, used by patterned lines (black when unset).
    TXLSColorFormat BackColor() const;
    /// Gives the line's second colour the RGB value of another colour.
    void SetBackColor(const TXLSColorFormat& value) { BackColor().SetRGB(value.RGB()); }
    /// Line style; 0 (single) when unset.
    uint32_t Style() const;
    /// Sets the line style, kept as given.
    void SetStyle(uint32_t value);
    /// Whether the line is drawn; false when unset.
    bool Visible() const;
    /// Draws or hides the line.
    void SetVisible(bool value);
    /// Line width in points; 0.75 when unset. Widths outside 0..1584 points
    /// are ignored.
    double Weight() const;
    /// Sets the line width in points (0 to 1584); other values are ignored.
    void SetWeight(double value);
    /// Dash style; 0xF002 stands for dashing 2 with flat line ends.
    uint32_t DashStyle() const;
    /// Sets the dash style, kept as given except 0xF002 (see DashStyle).
    void SetDashStyle(uint32_t value);

private:
    TXLSShapeLink FShape;
};

/// The interior of a shape.
class TXLSFillFormat {
public:
    /// Made by TXLSShape::Fill; not for direct use.
    explicit TXLSFillFormat(TXLSShapeLink AShape) : FShape(std::move(AShape)) {}

    /// The fill colour (black when unset).
    TXLSColorFormat ForeColor() const;
    /// Gives the fill the RGB value of another colour.
    void SetForeColor(const TXLSColorFormat& value) { ForeColor().SetRGB(value.RGB()); }
    /// The fill's second colour, used by patterns and gradients (black when
    /// unset).
    TXLSColorFormat BackColor() const;
    /// Gives the fill's second colour the RGB value of another colour.
    void SetBackColor(const TXLSColorFormat& value) { BackColor().SetRGB(value.RGB()); }
    /// Whether the interior is filled; false when unset.
    bool Visible() const;
    /// Fills the interior or leaves it empty.
    void SetVisible(bool value);
    /// A solid fill: any fill picture is dropped.
    void Solid();

private:
    TXLSShapeLink FShape;
};

/// A handle on one shape of a sheet.
class TXLSShape {
public:
    /// Made by TXLSShapes; not for direct use.
    explicit TXLSShape(TXLSShapeLink AShape) : FShape(std::move(AShape)) {}
    TXLSShape(const TXLSShape&) = delete;
    TXLSShape& operator=(const TXLSShape&) = delete;
    virtual ~TXLSShape();

    /// Whether the shape is still on its sheet.
    bool Exists() const { return FShape.Exists(); }
    /// Size in points; the anchor follows at the next save.
    double Width() const;
    /// Sets the width in points, kept as given.
    void SetWidth(double value);
    /// The height in points.
    double Height() const;
    /// Sets the height in points, kept as given.
    void SetHeight(double value);
    /// Whether the shape is shown (true unless hidden).
    bool Visible() const;
    /// Shows or hides the shape.
    void SetVisible(bool value);
    /// The shape's outline.
    TXLSLineFormat Line() const { return TXLSLineFormat(FShape); }
    /// The shape's interior.
    TXLSFillFormat Fill() const { return TXLSFillFormat(FShape); }
    /// Removes the shape from the sheet; the handle stays, but its shape is
    /// gone. The stored picture stays in the workbook's picture store.
    /// Nothing happens when the shape is already gone.
    void Delete();

    /// The shape itself, for the library's own use; raises EXLSError when it
    /// is gone. Keep the result no longer than one call.
    std::shared_ptr<TMsoShapeContainer> _Shape() const { return FShape.Get(); }
    /// Whether this handle watches that shape; for the library's own use.
    bool _Watches(const TMsoShapeContainer* AShape) const { return FShape.Watches(AShape); }

protected:
    TXLSShapeLink FShape; ///< The shape this handle watches.
};

/// A handle on a picture frame.
class TXLSPicture : public TXLSShape {
public:
    /// Made by TXLSShapes; not for direct use.
    explicit TXLSPicture(TXLSShapeLink AShape) : TXLSShape(std::move(AShape)) {}

    /// The RGB colour (0x00BBGGRR) shown transparent.
    uint32_t TransparentColor() const;
    /// Shows the given RGB colour (0x00BBGGRR) transparent.
    void SetTransparentColor(uint32_t value);
    /// Whether a transparent colour is set (TransparentColor answers 0
    /// otherwise).
    bool TransparentColorDefined() const;
    /// Removes the transparent colour: the picture is shown opaque.
    void ClearTransparentColor();

private:
    std::shared_ptr<TMSOShapePictureFrame> Frame() const;
};

/// The pictures of one sheet, in the order they were added. Handles are
/// shared: the collection keeps one for each shape, and callers keep theirs
/// as long as they like.
class TXLSShapes {
public:
    /// Made by the sheet's drawing; not for direct use.
    explicit TXLSShapes(TMsoDrawing& ADrawing);
    TXLSShapes(const TXLSShapes&) = delete;
    TXLSShapes& operator=(const TXLSShapes&) = delete;
    ~TXLSShapes();

    /// Places a picture file at the top-left cell of the sheet's selection.
    /// The kind follows the file's content, not its name. nullptr when the
    /// file does not exist, is not a complete picture, or is of a kind a
    /// workbook cannot hold (JPEG and PNG files are stored as they are; BMP,
    /// WMF and EMF files as PNG).
    std::shared_ptr<TXLSPicture> AddPicture(const std::filesystem::path& FileName);
    /// The same for the bytes of a picture file held in memory.
    std::shared_ptr<TXLSPicture> AddPicture(std::span<const uint8_t> Data);
    /// Places a bitmap (stored as PNG); when Transparent, the colour of its
    /// top-left pixel is shown transparent. nullptr for an empty bitmap.
    std::shared_ptr<TXLSPicture> AddPicture(const TBitmap& Bitmap, bool Transparent);
    /// The same, with the colour of the pixel at (X, Y) shown transparent.
    std::shared_ptr<TXLSPicture> AddPicture(const TBitmap& Bitmap, int32_t X, int32_t Y);
    /// Wraps a picture frame of the sheet in a new handle; nullptr when the
    /// frame is not one of the sheet's shapes.
    std::shared_ptr<TXLSPicture> RegisterPicture(TMSOShapePictureFrame& AInterface);

    /// The number of shapes in the collection.
    int32_t Count() const { return static_cast<int32_t>(FList.size()); }
    /// The handle at a 1-based position; nullptr outside 1..Count.
    std::shared_ptr<TXLSShape> GetShapeByIndex(int32_t Index) const;
    /// The same as GetShapeByIndex.
    std::shared_ptr<TXLSShape> Items(int32_t Index) const { return GetShapeByIndex(Index); }
    /// Removes every shape of the collection from the sheet and drops the
    /// collection's handles.
    void Delete();

    /// Drops the handle on a shape the drawing is removing.
    void _Forget(const TMsoShapeContainer* AInterface);

private:
    TMsoDrawing& FDrawing;
    std::vector<std::shared_ptr<TXLSShape>> FList;
};

} // namespace vandrilo
