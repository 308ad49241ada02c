#pragma once

#include "biff/extern_sheet.h"
#include "drawing/mso_dgg.h"
#include "drawing/mso_opt.h"
#include "drawing/mso_picture.h"
#include "drawing/mso_records.h"

#include <cstdint>
#include <memory>

namespace vandrilo {

// The workbook-wide half of the Office Drawing data: the picture store,
// the drawing and shape-id bookkeeping of all sheet drawings (Dgg), the
// group's default shape properties and the split-menu colours, written as
// one MSODRAWINGGROUP record in the globals substream.
class TMSODrawingGroup {
public:
    TMSODrawingGroup();
    TMSODrawingGroup(const TMSODrawingGroup&) = delete;
    TMSODrawingGroup& operator=(const TMSODrawingGroup&) = delete;

    TMsoFbtOpt& Opt() { return *FOpt; }
    TMsoFbtDGG& Dgg() { return *FDgg; }
    const TMsoFbtDGG& Dgg() const { return *FDgg; }
    TMSOPictureList& Pictures() { return *FPictures; }
    const TMSOPictureList& Pictures() const { return *FPictures; }

    // Starts afresh: no drawings, no default properties, no pictures
    // (picture numbering restarts at 0).
    void Clear();
    // Forgets the drawing and shape ids of the last save, so that the sheet
    // drawings preparing themselves next hand them out anew. Called at the
    // start of every BIFF8 save, before any sheet drawing prepares itself.
    void PrepareStore();
    // Forgets a drawing that is going away.
    void UnregisterDrawing(uint32_t ADrawingId) { FDgg->UnregisterDrawing(ADrawingId); }

    // Body bytes of the logical MSODRAWINGGROUP record.
    uint32_t Size() const;
    // Hands the MSODRAWINGGROUP record and its CONTINUE records, each with
    // at most BiffRecSize body bytes, to AddRecord in order; the logical
    // record is cut at every BiffRecSize bytes whatever Office Drawing
    // record is being written there. Each record handed over is complete
    // and within the limit, so the caller only appends and counts it.
    // Answers 1, the first failure AddRecord answers (nothing more is
    // written then), or -1 for a limit of 0 or a missing AddRecord.
    [[nodiscard]] int32_t Store(const TAddRecord& AddRecord, uint16_t BiffRecSize) const;
    // Bytes of the records Store hands over, their headers included.
    uint32_t StreamSize(uint16_t BiffRecSize) const;

private:
    std::unique_ptr<TMsoFbtOpt> FOpt;
    std::unique_ptr<TMsoFbtDGG> FDgg;
    std::unique_ptr<TMSOPictureList> FPictures;
    TMsoFbtUnknown FSplitMenuColors;
};

} // namespace vandrilo
