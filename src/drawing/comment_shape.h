#pragma once

#include "drawing/picture_frame.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vandrilo {

class TXLSBlobList;

// Shape type and version of a comment's text box.
inline constexpr uint16_t msosptTextBox = 202;
inline constexpr uint32_t msoTextBoxFlags = 0x00000A00; // has an anchor, has a shape type
inline constexpr uint8_t msoTextBoxVersion = 2;

// OBJ object type of a cell comment.
inline constexpr uint16_t xlsObjectTypeNote = 0x0019;

// The comment of one cell: a text box beside the cell. In the sheet stream
// a comment is its SpContainer in one MSODRAWING record, its OBJ record, a
// second MSODRAWING record holding only the ClientTextbox, then its TXO
// record with the text and the formatting runs in CONTINUE records; the
// NOTE record naming cell, author and object id comes at the end of the
// sheet's drawing.
class TMSOShapeComment : public TMsoShapeContainer {
public:
    // Texts longer than this are cut: what the spreadsheet programs keep.
    static constexpr size_t MaxTextLength = 32767;
    static constexpr size_t MaxAuthorLength = 255;
    // The size of a new comment box in points.
    static constexpr double DefaultWidth = 108;
    static constexpr double DefaultHeight = 59.25;
    // Bytes of the OBJ record (FtCmo, FtNts, FtEnd), header included.
    static constexpr uint32_t ObjRecordSize = 4 + 22 + 26 + 4;
    // Bytes of the TXO record's body.
    static constexpr uint16_t TxoBodySize = 18;

    // A hidden comment of the cell, with no text and no author; takes the
    // next object id of the drawing.
    TMSOShapeComment(TMsoDrawing& ADrawing, uint16_t ARow, uint16_t ACol);

    uint16_t Row() const { return FRow; }
    uint16_t Col() const { return FCol; }
    const std::u16string& Text() const { return FText; }
    // Keeps line breaks as single line feeds (CR LF and CR become LF) and
    // cuts the text after MaxTextLength code units.
    void SetText(std::u16string_view value);
    const std::u16string& Author() const { return FAuthor; }
    // Cuts the author after MaxAuthorLength code units.
    void SetAuthor(std::u16string_view value);

    // Shown at all times, or only while the cell is pointed at.
    bool Visible() const override { return GroupVisible(); }
    void SetVisible(bool value) override;

    // The SpContainer also counts the ClientTextbox written after the OBJ
    // record.
    uint32_t Size() const override;
    // Places the box beside its cell through the sheet's GetShapeRect (unless
    // the anchor is kept); the second-corner callback is not used.
    void CompleteAnchor(const TGetShapeRect2& GetShapeRect2) override;
    // The drawing records, OBJ, TXO and the text's CONTINUE records, each
    // CONTINUE record no longer than the writer's record limit. Answers 1,
    // or the failure of the record list.
    [[nodiscard]] int32_t Store(TMsoDrawingWriter& Writer) override;

    // The NOTE record: BIFF8 names the object and the author, BIFF5 carries
    // the text itself (8-bit, in the given code page, in NOTE records of at
    // most 2048 characters each).
    [[nodiscard]] int32_t StoreNote(TXLSBlobList& DataList, uint16_t BiffVersion,
                                    uint16_t CodePage) const;

private:
    void WriteObj(TXLSBlob& Data) const;
    [[nodiscard]] int32_t StoreTxo(TMsoDrawingWriter& Writer) const;
    [[nodiscard]] int32_t StoreNoteBiff5(TXLSBlobList& DataList, uint16_t CodePage) const;

    uint16_t FRow;
    uint16_t FCol;
    std::u16string FText;
    std::u16string FAuthor;
};

} // namespace vandrilo
