#pragma once

#include "drawing/mso_dgg.h"
#include "drawing/mso_opt.h"
#include "drawing/mso_picture.h"
#include "drawing/mso_records.h"

#include <cstdint>
#include <memory>

namespace vandrilo {

class TStorageStream;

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
    // Writes the MSODRAWINGGROUP record and its CONTINUE records, each with
    // at most BiffRecSize body bytes, to the stream; the logical record is
    // cut at every BiffRecSize bytes whatever Office Drawing record is being
    // written there. The pictures' bytes go to the stream from where the
    // pictures keep them. Answers 1, or -1 for a limit of 0 or when the
    // stream takes fewer bytes than it is given (nothing more is written
    // then).
    [[nodiscard]] int32_t Write(TStorageStream& Stream, uint16_t BiffRecSize) const;
    // Bytes Write writes, the records' headers included.
    uint32_t StreamSize(uint16_t BiffRecSize) const;

private:
    std::unique_ptr<TMsoFbtOpt> FOpt;
    std::unique_ptr<TMsoFbtDGG> FDgg;
    std::unique_ptr<TMSOPictureList> FPictures;
    TMsoFbtUnknown FSplitMenuColors;
};

} // namespace vandrilo
