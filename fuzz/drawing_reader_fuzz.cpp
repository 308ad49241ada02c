// Feeds arbitrary bytes to the Office Drawing parsers of the reader: as the
// joined MSODRAWINGGROUP bodies of a workbook (whose pictures then go into
// a picture store), as the joined MSODRAWING bodies of a sheet, and as a
// TXO record cut into CONTINUE parts. Every input must parse without
// reading outside it; the shapes found must be turned into a sheet's
// pictures and comments and the workbook must still save.

#include "drawing/drawing_group.h"
#include "drawing/sheet_drawing.h"
#include "reader/drawing_reader.h"
#include "reader/read_report.h"
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> input(data, size);
    vandrilo::TXLSWorkbook book;
    vandrilo::IXLSWorksheet* sheet = book.WorkSheets().Add();
    vandrilo::TReadReport report;
    const auto blips = vandrilo::ParseDrawingGroup(input);
    const auto indexes = vandrilo::LoadPictures(blips, book._DrawingGroup().Pictures(), report);

    // The same bytes as a sheet's drawing with an OBJ and TXO after it:
    // splits every 64 bytes of the input.
    vandrilo::TSheetDrawingReader drawing;
    drawing.Drawing(input);
    const uint8_t obj[] = {0x15, 0, 0x12, 0, 0x19, 0, 1, 0};
    drawing.Obj(obj);
    std::vector<uint32_t> splits;
    for (uint32_t at = 18; at < size; at += 64)
        splits.push_back(at);
    drawing.Txo(input, splits);
    const uint8_t note[] = {1, 0, 1, 0, 2, 0, 1, 0, 1, 0, 0, 'a', 0};
    drawing.Note(note, true, 1252);
    drawing.Finish(sheet->_Drawing(), indexes, {}, report);

    std::ostringstream out;
    if (book.SaveAs(out, 2) != 1)
        __builtin_trap();
    return 0;
}
