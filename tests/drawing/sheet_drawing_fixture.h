#pragma once

// Shared pieces of the drawing-group, sheet-drawing, picture-frame and
// shapes tests: picture files made on the fly, a worksheet stand-in that
// answers the drawing's geometry questions like a new sheet, and readers
// for the records a drawing writes.

#include "biff/xls_blob_list.h"
#include "drawing/drawing_group.h"
#include "drawing/sheet_drawing.h"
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

using Bytes = std::vector<uint8_t>;

inline uint32_t LE(const Bytes& bytes, size_t offset, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | bytes.at(offset + size_t(i));
    return value;
}

inline void PutLE(Bytes& out, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// An Office Drawing record header as written: version and instance packed
// in the first word, then type and length.
inline void PutMsoHeader(Bytes& out, uint8_t ver, uint16_t inst, uint16_t fbt, uint32_t length)
{
    PutLE(out, uint32_t(ver) | uint32_t(inst) << 4, 2);
    PutLE(out, fbt, 2);
    PutLE(out, length, 4);
}

// A JPEG file of exactly size bytes (at least 23) whose frame header
// declares width x height pixels: SOI, SOF0, EOI, then filler bytes that
// depend on seed, so that files of equal size can differ.
inline Bytes Jpeg(uint16_t width, uint16_t height, size_t size, uint8_t seed = 0)
{
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08,
                  uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width),
                  0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9};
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
            [this](uint16_t row1, uint16_t row1Offs, uint16_t col1, uint16_t col1Offs, double height,
                   double width, uint16_t& row2, uint16_t& row2Offs, uint16_t& col2,
                   uint16_t& col2Offs) {
                Questions.push_back({row1, row1Offs, col1, col1Offs, height, width});
                Walk(col1, col1Offs, width, ColumnWidth, 1024, col2, col2Offs);
                Walk(row1, row1Offs, height, RowHeight, 256, row2, row2Offs);
            },
            nullptr, nullptr);
    }
};

inline Bytes ListBytes(const TXLSBlobList& list)
{
    if (list.TotalSize() == 0)
        return {};
    const auto data = list.GetData(0, list.TotalSize());
    return {data->Bytes().begin(), data->Bytes().end()};
}

struct BiffRecord {
    uint16_t Id;
    Bytes Body;
};

// The BIFF records of a byte stream, in order; a record running past the
// end fails the test.
inline std::vector<BiffRecord> Records(const Bytes& stream)
{
    std::vector<BiffRecord> records;
    size_t at = 0;
    while (at + 4 <= stream.size()) {
        const uint16_t id = uint16_t(LE(stream, at, 2));
        const size_t length = LE(stream, at + 2, 2);
        EXPECT_LE(at + 4 + length, stream.size()) << "record " << id << " runs past the end";
        if (at + 4 + length > stream.size())
            break;
        records.push_back({id, Bytes(stream.begin() + long(at + 4), stream.begin() + long(at + 4 + length))});
        at += 4 + length;
    }
    EXPECT_EQ(at, stream.size());
    return records;
}

inline std::vector<BiffRecord> Records(const TXLSBlobList& list)
{
    return Records(ListBytes(list));
}

// The records the drawing group writes, through an AddRecord that appends
// to a list.
inline std::vector<BiffRecord> GroupRecords(const TMSODrawingGroup& group, uint16_t limit = 8224)
{
    TXLSBlobList list;
    const int32_t result = group.Store(
        [&](std::unique_ptr<TXLSBlob> record) { return list.AppendRecord(std::move(record)); }, limit);
    EXPECT_EQ(result, 1);
    return Records(list);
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
