#pragma once

#include "drawing/picture_frame.h"

#include <cstdint>

namespace vandrilo {

// OBJ object type of a drop-down list.
inline constexpr uint16_t xlsObjectTypeDropDown = 0x0014;

// The drop-down arrow of one autofilter column: a host-control shape over
// the column's header cell, followed by the OBJ record of a drop-down list
// marked as the autofilter's (FtCmo, FtSbs, FtLbsData, FtEnd). The arrows
// are made by the sheet from its autofilter; they are not pictures and
// never reach the public shape collection.
class TMSOShapeDropDown : public TMsoShapeContainer {
public:
    // Bytes of the OBJ record, header included.
    static constexpr uint32_t ObjRecordSize = 4 + 22 + 24 + 24 + 4;

    // An arrow over the header cell (0-based row and column); takes the
    // next object id of the drawing.
    TMSOShapeDropDown(TMsoDrawing& ADrawing, uint16_t ARow, uint16_t ACol);

    uint16_t Row() const { return FRow; }
    uint16_t Col() const { return FCol; }

    bool Visible() const override { return true; }
    void SetVisible(bool /*value*/) override {}

    // The SpContainer in its own MSODRAWING record, then the OBJ record.
    [[nodiscard]] int32_t Store(TMsoDrawingWriter& Writer) override;

private:
    void WriteObj(TXLSBlob& Data) const;

    uint16_t FRow;
    uint16_t FCol;
};

} // namespace vandrilo
