#pragma once

#include "biff/xls_blob.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace vandrilo {

class TBitmap;
class TMSODrawingGroup;
class TMSOPicture;
class TMsoShapeContainer;
class TMSOShapeComment;
class TMSOShapePictureFrame;
class TXLSBlobList;
class TXLSShapes;

// What a drawing asks its worksheet. The drawing knows nothing of column
// widths, row heights or the selection: the worksheet answers through these
// callbacks, handed to the drawing when the sheet creates it. Rows and
// columns are 0-based, sizes in points, a column offset in 1/1024 of that
// column's width and a row offset in 1/256 of that row's height.
//
// The top-left cell of the sheet's current selection: where a new picture
// is placed.
using TGetCurRowCol = std::function<void(uint16_t& Row, uint16_t& Col)>;
// The bottom-right corner of a shape of the given size whose top-left corner
// is given.
using TGetShapeRect2 = std::function<void(
    uint16_t Row1, uint16_t Row1Offset, uint16_t Col1, uint16_t Col1Offset, double Height,
    double Width, uint16_t& Row2, uint16_t& Row2Offset, uint16_t& Col2, uint16_t& Col2Offset)>;
// The whole anchor of a box of the given size placed beside a cell.
using TGetShapeRect = std::function<void(
    uint16_t Row, uint16_t Col, double Height, double Width, uint16_t& Row1, uint16_t& Row1Offset,
    uint16_t& Row2, uint16_t& Row2Offset, uint16_t& Col1, uint16_t& Col1Offset, uint16_t& Col2,
    uint16_t& Col2Offset)>;
// The size of a shape from its two-cell anchor.
using TGetShapeSize = std::function<void(
    uint16_t Row1, uint16_t Row1Offset, uint16_t Row2, uint16_t Row2Offset, uint16_t Col1,
    uint16_t Col1Offset, uint16_t Col2, uint16_t Col2Offset, double& Width, double& Height)>;
// The colour (0x00BBGGRR) of a workbook palette index.
using TGetCustomColor = std::function<uint32_t(int32_t ColorIndex)>;
// Hands an autofilter drop-down shape to the sheet's autofilter.
using TSetAutofilterShape = std::function<void(int32_t ARow, int32_t ACol, TMsoShapeContainer* Shape)>;

// The MSODRAWING record a sheet's drawing is filling, and the list finished
// records go to. Shapes append their containers to Data() (starting the
// record header themselves when Data() is empty) and close the record after
// each shape, so that every shape's OBJ record can follow its MSODRAWING
// record. One buffer, sized for a whole record, serves every record.
class TMsoDrawingWriter {
public:

    TMsoDrawingWriter(TXLSBlobList& DataList, uint16_t BiffRecSize);

    // The open record, header included; empty between records.
    TXLSBlob& Data() { return FData; }
    // The most body bytes a record may have.
    uint16_t Limit() const { return FBiffRecSize; }
    // The list finished records go to, for shapes that follow their OBJ
    // record with records of their own (a chart's substream).
    TXLSBlobList& List() { return FDataList; }
    // Starts an MSODRAWING record (its length is filled in by Close) when
    // no record is open.
    void BeginDrawingRecord();
    // Fills in the open record's body length and appends it to the list;
    // a body longer than the record size limit is continued in CONTINUE
    // records. Nothing happens when no record is open. Answers xlsOK, or
    // xlsFailed when the list refuses the record.
    [[nodiscard]] int32_t Close();

private:
    TXLSBlobList& FDataList;
    uint16_t FBiffRecSize;
    TXLSBlob FData;
};

// The shapes of one sheet in insertion order, which is the order they are
// written in. Owns them: the public handles on a shape only watch it (weak
// references), so a handle outliving its shape, sheet or workbook finds it
// gone instead of touching freed memory.
class TMsoShapeList {
public:
    explicit TMsoShapeList(TGetShapeRect2 GetShapeRect2);
    TMsoShapeList(const TMsoShapeList&) = delete;
    TMsoShapeList& operator=(const TMsoShapeList&) = delete;
    ~TMsoShapeList();

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // The shape at a 0-based position; nullptr outside the list.
    TMsoShapeContainer* Items(int32_t Index) const;
    // The shape with that object id; nullptr when there is none.
    TMsoShapeContainer* ShapeByObjId(uint16_t ObjectID) const;
    // The owning reference to a shape of the list; null when it is not in
    // the list.
    std::shared_ptr<TMsoShapeContainer> Share(const TMsoShapeContainer* Item) const;
    // Appends a shape; a missing shape is ignored.
    void AddItem(std::shared_ptr<TMsoShapeContainer> Item);
    // Removes and frees the shape; false when it is not in the list.
    bool Delete(const TMsoShapeContainer* Item);

    // Bytes of all shape containers.
    uint32_t Size() const;
    // Completes each shape's anchor from its size through the sheet's
    // geometry and lets it write itself.
    [[nodiscard]] int32_t Store(TMsoDrawingWriter& Writer);

private:
    std::vector<std::shared_ptr<TMsoShapeContainer>> FItems;
    TGetShapeRect2 FGetShapeRect2;
};

// The drawing of one worksheet: its shapes with their object ids, the
// sheet's registration with the workbook's drawing group for one save, and
// the MSODRAWING and OBJ records of the sheet. The drawing group must
// outlive every drawing made on it.
class TMsoDrawing {
public:
    // Bytes of the DgContainer, Dg, SpgrContainer and group shape written
    // before the shapes.
    static constexpr uint32_t FixedSize = 80;

    TMsoDrawing(TMSODrawingGroup& DrawingGroup, int32_t SheetID,
                TSetAutofilterShape SetAutofilterShape, TGetCustomColor GetCustomColor,
                TGetCurRowCol GetCurRowCol, TGetShapeRect2 GetShapeRect2,
                TGetShapeSize GetShapeSize, TGetShapeRect GetShapeRect);
    TMsoDrawing(const TMsoDrawing&) = delete;
    TMsoDrawing& operator=(const TMsoDrawing&) = delete;
    // Tells the drawing group to forget this drawing's id.
    ~TMsoDrawing();

    TMSODrawingGroup& DrawingGroup() const { return FDrawingGroup; }
    int32_t SheetID() const { return FSheetID; }
    TMsoShapeList& Shapes() { return FShapeList; }
    const TMsoShapeList& Shapes() const { return FShapeList; }
    // The public picture collection of the sheet.
    TXLSShapes& Pictures() { return *FPictures; }

    // Valid from PrepareStore to the end of that save: the drawing id (0
    // while unregistered), the group shape's id and the last shape id.
    uint16_t DrawingID() const { return FDrawingID; }
    int32_t FirstShapeID() const { return FFirstShapeID; }
    int32_t CurShapeID() const { return FCurShapeID; }

    // The next object id: 1, 2, 3, ... in creation order, never reused.
    int32_t GetNewObjectID() { return ++FCurObjectId; }
    // The next shape id of this drawing, registering the drawing with the
    // group's Dgg first when it is not registered.
    int32_t GetNewShapeId();

    // Registers the drawing and numbers the group shape and every shape for
    // this save. A drawing without shapes stays unregistered. Called after
    // the drawing group's PrepareStore.
    void PrepareStore();
    // 0 without shapes, else the fixed part plus every shape's container.
    uint32_t Size() const;
    // Appends the sheet's MSODRAWING records, each followed by its shape's
    // OBJ record, to DataList. Answers 1; nothing is written for a drawing
    // without shapes. Answers -1, writing nothing, when the record size
    // limit is 0 or the drawing has shapes but was not prepared for this
    // save. The encryption flag does not change picture records.
    [[nodiscard]] int32_t Store(TXLSBlobList& DataList, uint16_t BiffRecSize, bool AEncrypt);
    // Appends the NOTE record of every comment, in the order the comments
    // were made: BIFF8 after the drawing, naming each comment's object; BIFF5
    // with the texts themselves in the code page given. Answers 1, or the
    // failure of the list.
    [[nodiscard]] int32_t StoreNotes(TXLSBlobList& DataList, uint16_t ABiffVersion,
                                     uint16_t ACodePage = 1252);

    // A new hidden, empty comment box beside the cell (0-based row and
    // column); nullptr, changing nothing, when the cell already has one.
    TMSOShapeComment* AddComment(uint16_t ARow, uint16_t ACol);
    // The comment of a cell; nullptr when it has none.
    TMSOShapeComment* CommentAt(uint16_t ARow, uint16_t ACol) const;

    // Places a picture with its top-left corner at the top-left cell of the
    // sheet's selection, sized from the picture (100 x 100 points when it
    // cannot be measured). The picture is added to the group's store. Answers
    // the new frame, or nullptr, changing nothing, when the picture cannot
    // be loaded (see TMSOPicture::LoadFromFile).
    TMSOShapePictureFrame* AddPicture(const std::filesystem::path& AFileName);
    // The same for the bytes of a picture file held in memory.
    TMSOShapePictureFrame* AddPicture(std::span<const uint8_t> Data);
    // The same for a bitmap, which is stored as PNG.
    TMSOShapePictureFrame* AddPicture(const TBitmap& Bitmap);
    // Replaces the autofilter's drop-down arrows by one over each header
    // cell of row, columns col1..col2 (0-based); col1 > col2 only removes them.
    void SetFilterArrows(uint16_t row, uint16_t col1, uint16_t col2);
    int32_t FilterArrowCount() const { return static_cast<int32_t>(FArrows.size()); }

    // Removes the shape (and any handle of the picture collection on it);
    // the stored picture stays in the group's store.
    void DeleteShape(TMsoShapeContainer* Item);

    // The palette colour of an index; 0 when the sheet gave no lookup.
    uint32_t GetCustomColor(int32_t ColorIndex) const;

    const TGetShapeRect& GetShapeRect() const { return FGetShapeRect; }
    const TGetShapeSize& GetShapeSize() const { return FGetShapeSize; }
    const TSetAutofilterShape& SetAutofilterShape() const { return FSetAutofilterShape; }

private:
    // Steps shared by every AddPicture form once the picture is stored: a
    // frame of the picture's own size. nullptr when Picture is.
    TMSOShapePictureFrame* PlacePicture(const TMSOPicture* Picture);

    TMSODrawingGroup& FDrawingGroup;
    int32_t FSheetID;
    uint16_t FDrawingID = 0;
    int32_t FCurObjectId = 0;
    int32_t FCurShapeID = 0;
    int32_t FFirstShapeID = 0;
    TGetShapeRect FGetShapeRect;
    TGetCurRowCol FGetCurRowCol;
    TGetShapeSize FGetShapeSize;
    TGetCustomColor FGetCustomColor;
    TSetAutofilterShape FSetAutofilterShape;
    TMsoShapeList FShapeList;
    std::unique_ptr<TXLSShapes> FPictures;
    // The comment of each cell that has one, by row << 16 | column.
    std::map<uint32_t, TMSOShapeComment*> FComments;
    // The autofilter's arrows, owned by the shape list.
    std::vector<TMsoShapeContainer*> FArrows;
};

} // namespace vandrilo
