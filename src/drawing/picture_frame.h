#pragma once

#include "drawing/mso_anchor.h"
#include "drawing/mso_opt.h"
#include "drawing/mso_records.h"
#include "drawing/sheet_drawing.h"

#include <cstdint>

namespace vandrilo {

// Shape types ([MS-ODRAW] MSOSPT) and the shape flags of a picture frame
// (has an anchor, has a shape type).
inline constexpr uint16_t msosptPictureFrame = 75;
inline constexpr uint32_t msoPictureFrameFlags = 0x00000A00;
inline constexpr uint8_t msoPictureFrameVersion = 2;

// Shape property ids a picture frame uses.
inline constexpr uint16_t msopidPib = 0x0104;                // 1-based picture store index
inline constexpr uint16_t msopidPictureTransparent = 0x0107; // RGB colour shown transparent
inline constexpr uint16_t msopidGroupBooleans = 0x03BF;      // visibility bits

// OBJ object type of a picture.
inline constexpr uint16_t xlsObjectTypePicture = 8;

// Base of every shape on a sheet: the shape record, its property table, its
// two-cell anchor and the object id its OBJ record carries. The object id is
// taken from the drawing when the shape is made and never changes; the shape
// id and the anchor's second corner are recomputed at every save.
class TMsoShapeContainer {
public:
    // SpContainer and ClientData headers around the shape's records.
    static constexpr uint32_t FramingSize = 16;

    TMsoShapeContainer(const TMsoShapeContainer&) = delete;
    TMsoShapeContainer& operator=(const TMsoShapeContainer&) = delete;
    virtual ~TMsoShapeContainer() = default;

    TMsoFbtSp& Sp() { return FSp; }
    const TMsoFbtSp& Sp() const { return FSp; }
    TMsoFbtOpt& Opt() { return FOpt; }
    const TMsoFbtOpt& Opt() const { return FOpt; }
    TMsoFbtClientAnchor& ClientAnchor() { return FClientAnchor; }
    const TMsoFbtClientAnchor& ClientAnchor() const { return FClientAnchor; }
    TMsoDrawing& Drawing() const { return FDrawing; }

    uint16_t ObjectID() const { return FObjectID; }
    uint16_t ObjectType() const { return FObjectType; }
    // Size in points; the anchor's second corner follows at the next save.
    double Width() const { return FWidth; }
    void SetWidth(double value) { FWidth = value; }
    double Height() const { return FHeight; }
    void SetHeight(double value) { FHeight = value; }

    virtual bool Visible() const = 0;
    virtual void SetVisible(bool value) = 0;

    // Bytes of the SpContainer: shape record, properties, anchor, ClientData.
    uint32_t Size() const;
    // Appends the SpContainer to the open MSODRAWING record (starting one
    // when none is open). Answers 1.
    [[nodiscard]] virtual int32_t Store(TMsoDrawingWriter& Writer);

    // Replaces the anchor's second corner by where a shape of this size
    // ends, asked of the sheet; the first corner never moves. Without a
    // callback the anchor stays as it is.
    void CompleteAnchor(const TGetShapeRect2& GetShapeRect2);

    // The palette colour of an index, as the sheet's workbook knows it.
    uint32_t GetCustomColor(int32_t ColorIndex) const { return FDrawing.GetCustomColor(ColorIndex); }

protected:
    TMsoShapeContainer(TMsoDrawing& ADrawing, uint32_t flags, uint16_t shapeType, uint8_t version);

    // Starts the shape's OBJ record of RecordSize bytes (header included)
    // with its common object data: object type and id, locked, printed,
    // automatic fill and line. The sub-records of the kind follow.
    void WriteObjHeader(TXLSBlob& Data, uint32_t RecordSize) const;

    uint16_t FObjectType = 0;

private:
    TMsoFbtSp FSp;
    TMsoFbtOpt FOpt;
    TMsoFbtClientAnchor FClientAnchor;
    uint16_t FObjectID;
    double FWidth = 0;
    double FHeight = 0;
    TMsoDrawing& FDrawing;
};

// A picture on a sheet: shape type 75 whose property table names the
// stored picture, followed in the sheet stream by an OBJ record declaring a
// picture object.
class TMSOShapePictureFrame : public TMsoShapeContainer {
public:
    // Bytes of the OBJ record, header included.
    static constexpr uint32_t ObjRecordSize = 42;
    // Group booleans of a new, visible frame.
    static constexpr uint32_t DefaultGroupBooleans = 0x00080000;

    // Takes the next object id of the drawing.
    explicit TMSOShapePictureFrame(TMsoDrawing& ADrawing);

    // Visible while bit 0x2 of the group booleans is clear; hiding sets, and
    // showing clears, that bit and its "in use" bit 0x00020000.
    bool Visible() const override;
    void SetVisible(bool value) override;

    // The 1-based picture store index (0 when unset), marked as a blip id.
    uint32_t PictureId() const { return Opt().LongValue(msopidPib); }
    void SetPictureId(uint32_t value);
    uint32_t TransparentColor() const { return Opt().LongValue(msopidPictureTransparent); }
    void SetTransparentColor(uint32_t value) { Opt().SetLongValue(msopidPictureTransparent, value); }
    bool TransparentColorDefined() const { return Opt().isDefined(msopidPictureTransparent); }
    void ClearTransparentColor() { Opt().DeleteItem(msopidPictureTransparent); }

    // Anchors the frame's top-left corner at the start of the cell and
    // makes it a visible picture object. The second corner set here is a
    // placeholder, replaced from the frame's size when the sheet is saved.
    void InitAnchor(uint16_t Row, uint16_t Col);

    // The SpContainer in its own MSODRAWING record, then the OBJ record.
    [[nodiscard]] int32_t Store(TMsoDrawingWriter& Writer) override;

private:
    void WriteObj(TXLSBlob& Data) const;
};

} // namespace vandrilo
