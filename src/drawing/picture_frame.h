#pragma once

#include "drawing/mso_anchor.h"
#include "drawing/mso_opt.h"
#include "drawing/mso_records.h"
#include "drawing/sheet_drawing.h"

#include <cstdint>
#include <functional>

namespace vandrilo {

// Shape types ([MS-ODRAW] MSOSPT) and the shape flags of a picture frame
// (has an anchor, has a shape type).
inline constexpr uint16_t msosptPictureFrame = 75;
// Shape type of a control the host program draws itself (an embedded
// chart, a drop-down arrow).
inline constexpr uint16_t msosptHostControl = 201;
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
    void SetWidth(double value) { FWidth = value, FKeepAnchor = false; }
    double Height() const { return FHeight; }
    void SetHeight(double value) { FHeight = value, FKeepAnchor = false; }
    // Keeps the anchor as it is (one read from a file) until the size is
    // set: the size measured from it would not give it back to the offset.
    void KeepAnchor() { FKeepAnchor = true; }
    bool AnchorKept() const { return FKeepAnchor; }

    virtual bool Visible() const = 0;
    virtual void SetVisible(bool value) = 0;

    // Bytes of the SpContainer: shape record, properties, anchor, ClientData
    // (and what a shape kind adds after them).
    virtual uint32_t Size() const;
    // Appends the SpContainer to the open MSODRAWING record (starting one
    // when none is open). Answers 1.
    [[nodiscard]] virtual int32_t Store(TMsoDrawingWriter& Writer);

    // Replaces the anchor's second corner by where a shape of this size
    // ends, asked of the sheet; the first corner never moves. Without a
    // callback, or while KeepAnchor holds, the anchor stays as it is.
    virtual void CompleteAnchor(const TGetShapeRect2& GetShapeRect2);

    // The palette colour of an index, as the sheet's workbook knows it.
    uint32_t GetCustomColor(int32_t ColorIndex) const { return FDrawing.GetCustomColor(ColorIndex); }

protected:
    TMsoShapeContainer(TMsoDrawing& ADrawing, uint32_t flags, uint16_t shapeType, uint8_t version);

    // Visible while bit 0x2 of the group booleans is clear; hiding sets, and
    // showing clears, that bit and its "in use" bit 0x00020000. A shape
    // without group booleans starts from DefaultBooleans.
    bool GroupVisible() const;
    void SetGroupVisible(bool value, uint32_t DefaultBooleans);
    // Starts an OBJ record of BodySize bytes with its common part (FtCmo):
    // the object type, the object id and the given option flags.
    void AddObjHeader(TXLSBlob& Data, uint16_t BodySize, uint16_t Flags) const;
    // The SpContainer closing its MSODRAWING record, then the shape's OBJ
    // record (made by WriteObj) in a record of its own, as every shape with
    // an object is written. Answers xlsOK or the first failure.
    [[nodiscard]] int32_t StoreWithObj(TMsoDrawingWriter& Writer,
                                       const std::function<void(TXLSBlob&)>& WriteObj);

    uint16_t FObjectType = 0;

private:
    TMsoFbtSp FSp;
    TMsoFbtOpt FOpt;
    TMsoFbtClientAnchor FClientAnchor;
    uint16_t FObjectID;
    double FWidth = 0;
    double FHeight = 0;
    bool FKeepAnchor = false;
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

    // See GroupVisible.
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
