#pragma once

#include "chart/chart_model.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vandrilo {

class TMSOPictureList;
class TMsoDrawing;
struct TReadReport;

// Reading the Office Drawing data of a workbook: the picture store of the
// MSODRAWINGGROUP record and the shapes of each sheet's MSODRAWING records,
// with the OBJ, TXO and NOTE records that belong to them. The parsers only
// look at bytes and hand out plain values; every record length is checked
// against the container holding it, and a record that runs past it ends
// that container's walk.

// One picture of the store as the file holds it.
struct TReadBlip {
    uint8_t Kind = 0;              // TMsoBlipType; 0 for an entry without a picture
    std::span<const uint8_t> Data; // the picture's bytes as the BLIP keeps them
    // Metafiles: the size of the uncompressed metafile and whether Data is
    // deflate-compressed.
    uint32_t MetafileSize = 0;
    bool Compressed = false;
    // Metafiles: the bounds in the metafile's units and the size in EMU,
    // which give a Windows metafile the placeable header the BLIP leaves out.
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t WidthEmu = 0, HeightEmu = 0;
};

// The BSE entries of a DggContainer in order: the picture index a shape
// names is the 1-based position in this list.
std::vector<TReadBlip> ParseDrawingGroup(std::span<const uint8_t> data);

// One shape property: id, value, and the extra data of a complex one.
struct TReadProperty {
    uint16_t Option = 0; // id and the picture-index and complex flags
    uint32_t Value = 0;
    std::span<const uint8_t> Extra;
};

// One shape of a sheet's drawing.
struct TReadShape {
    uint32_t Start = 0; // offset of its SpContainer in the drawing bytes
    uint16_t ShapeType = 0;
    uint32_t ShapeId = 0;
    uint32_t Flags = 0;
    bool HasAnchor = false;
    uint16_t AnchorFlags = 0;
    uint16_t Col1 = 0, Col1Offs = 0, Row1 = 0, Row1Offs = 0;
    uint16_t Col2 = 0, Col2Offs = 0, Row2 = 0, Row2Offs = 0;
    bool HasTextbox = false;
    std::vector<TReadProperty> Properties;
};

// The shapes of the drawing's top-level group, the group shape itself and
// shapes nested in subgroups left out. data is every MSODRAWING body of
// the sheet joined in order.
std::vector<TReadShape> ParseSheetDrawing(std::span<const uint8_t> data);

// The text of a TXO record whose CONTINUE records were joined to it:
// body is the whole, splits where each CONTINUE begins. The characters
// stop at the text's declared count or where the CONTINUE records do.
std::u16string ReadTxoText(std::span<const uint8_t> body, std::span<const uint32_t> splits);

// Loads the store's pictures into the workbook's picture store: JPEG and
// PNG pictures as they are, DIB and metafile pictures through the store's
// own conversion. Answers, for each entry, the 1-based index of its picture
// in the store, 0 for one that could not be loaded (counted as a repair).
std::vector<uint32_t> LoadPictures(const std::vector<TReadBlip>& blips, TMSOPictureList& store,
                                   TReadReport& report);

// The drawing records of one sheet while its substream is read, turned
// into the sheet's pictures and comments at its end.
class TSheetDrawingReader {
public:
    // The MSODRAWING body.
    void Drawing(std::span<const uint8_t> body);
    // An OBJ record: its object type and id belong to the shape last begun.
    void Obj(std::span<const uint8_t> body);
    // A TXO record, its text in the CONTINUE records joined to it.
    void Txo(std::span<const uint8_t> body, std::span<const uint32_t> splits);
    // The chart read from the substream after an OBJ record; it belongs to
    // that object when the object is a chart.
    void Chart(TChartModel chart);
    // A NOTE record: BIFF8 names the comment's object, BIFF5 holds the
    // text itself.
    void Note(std::span<const uint8_t> body, bool biff8, uint16_t codePage);

    // Puts a chart read on the sheet with its shape's anchor.
    using TChartPlacer = std::function<void(const TReadShape& shape, TChartModel chart)>;

    // Makes the pictures (through blipIndexes, from ParseDrawingGroup's
    // order to the store's), the charts (through placeChart) and the
    // comments of the sheet. Other shapes, charts whose substream was not
    // understood, and comments without their NOTE are left out and counted.
    void Finish(TMsoDrawing& drawing, const std::vector<uint32_t>& blipIndexes,
                const TChartPlacer& placeChart, TReadReport& report);

private:
    struct TObjectAt {
        uint32_t Position = 0; // bytes of the drawing read before the record
        uint16_t Type = 0, Id = 0;
        std::u16string Text;
        std::optional<TChartModel> Chart;
    };
    struct TNote {
        uint16_t Row = 0, Col = 0, Flags = 0, ObjectId = 0;
        std::u16string Author, Text;
    };
    void AddComment(TMsoDrawing& drawing, const TNote& note, const TReadShape* shape,
                    const std::u16string& text, TReadReport& report) const;

    std::vector<uint8_t> FBytes;
    std::vector<TObjectAt> FObjects;
    std::vector<TNote> FNotes;
};

} // namespace vandrilo
