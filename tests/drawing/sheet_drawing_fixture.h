#pragma once

// Shared pieces of the drawing-group, sheet-drawing, picture-frame and
// shapes tests: picture files made on the fly, a worksheet stand-in that
// answers the drawing's geometry questions like a new sheet, and the
// records a drawing writes (through the shared record splitter).

#include "biff/xls_blob_list.h"
#include "drawing/drawing_group.h"
#include "drawing/sheet_drawing.h"
#include "support/memory_stream.h"
#include "support/record_list.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace vandrilo::drawing_test {

using testing::BiffRecord;
using testing::Bytes;
using testing::LeN;
using testing::ListBytes;
using testing::PutLe;
using testing::SplitBiff;

// An Office Drawing record header as written: version and instance packed
// in the first word, then type and length.
inline void PutMsoHeader(Bytes& out, uint8_t ver, uint16_t inst, uint16_t fbt, uint32_t length)
{
    PutLe(out, uint32_t(ver) | uint32_t(inst) << 4, 2);
    PutLe(out, fbt, 2);
    PutLe(out, length, 4);
}

// A JPEG file of exactly size bytes (at least 23) whose frame header
// declares width x height pixels: SOI, SOF0, EOI, then filler bytes that
// depend on seed, so that files of equal size can differ.
inline Bytes Jpeg(uint16_t width, uint16_t height, size_t size, uint8_t seed = 0)
{
    Bytes jpeg = {0xFF,
                  0xD8,
                  0xFF,
                  0xC0,
                  0x00,
                  0x11,
                  0x08,
                  uint8_t(height >> 8),
                  uint8_t(height),
                  uint8_t(width >> 8),
                  uint8_t(width),
                  0x03,
                  0x01,
                  0x22,
                  0x00,
                  0x02,
                  0x11,
                  0x01,
                  0x03,
                  0x11,
                  0x01,
                  0xFF,
                  0xD9};
    for (size_t i = 0; jpeg.size() < size; ++i)
        jpeg.push_back(uint8_t(i * 31 + seed));
    return jpeg;
}

using TempDir = vandrilo::testing::TempDir;

// What a new worksheet answers: the selection's top-left cell, and shape
// corners on a grid of equal columns (47.42 points, 8.43 characters) and
// rows (12.75 points). The last GetShapeRect2 question is kept.
struct FakeSheet {
    uint16_t SelRow = 1;
    uint16_t SelCol = 1;
    double ColumnWidth = 47.42;
    double RowHeight = 12.75;

    struct Question {
        uint16_t Row1, Row1Offset, Col1, Col1Offset;
        double Height, Width;
    };
    std::vector<Question> Questions;
    std::vector<int32_t> ColorIndexes;

    // Where a run of size points that starts start/scale into cell first
    // ends, as (cell, offset in 1/scale of that cell).
    static void Walk(uint16_t first, uint16_t start, double size, double cell, double scale,
                     uint16_t& last, uint16_t& offset)
    {
        const double from = start / scale * cell;
        const double end = from + size;
        const double cells = std::floor(end / cell);
        last = uint16_t(first + cells);
        offset = uint16_t((end - cells * cell) / cell * scale);
    }

    std::unique_ptr<TMsoDrawing> MakeDrawing(TMSODrawingGroup& group, int32_t sheetID = 1)
    {
        return std::make_unique<TMsoDrawing>(
            group, sheetID, nullptr,
            [this](int32_t index) {
                ColorIndexes.push_back(index);
                return 0x00ABCDEFu + uint32_t(index);
            },
            [this](uint16_t& row, uint16_t& col) {
                row = SelRow;
                col = SelCol;
            },
            [this](uint16_t row1, uint16_t row1Offs, uint16_t col1, uint16_t col1Offs,
                   double height, double width, uint16_t& row2, uint16_t& row2Offs, uint16_t& col2,
                   uint16_t& col2Offs) {
                Questions.push_back({row1, row1Offs, col1, col1Offs, height, width});
                Walk(col1, col1Offs, width, ColumnWidth, 1024, col2, col2Offs);
                Walk(row1, row1Offs, height, RowHeight, 256, row2, row2Offs);
            },
            nullptr, nullptr);
    }
};

// The records the drawing group writes, through an AddRecord that appends
// to a list.
inline std::vector<BiffRecord> GroupRecords(const TMSODrawingGroup& group, uint16_t limit = 8224)
{
    testing::TMemoryStream stream;
    EXPECT_EQ(group.Write(stream, limit), 1);
    // The save places the sheets after the group by this size.
    EXPECT_EQ(group.StreamSize(limit), stream.Bytes().size());
    return SplitBiff(stream.Bytes());
}

// The workbook's half of a save: the group forgets the last save's ids,
// then each sheet drawing numbers its shapes.
inline void PrepareSave(TMSODrawingGroup& group, std::initializer_list<TMsoDrawing*> drawings)
{
    group.PrepareStore();
    for (TMsoDrawing* drawing : drawings)
        drawing->PrepareStore();
}

} // namespace vandrilo::drawing_test
