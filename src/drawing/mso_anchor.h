#pragma once

#include "drawing/mso_records.h"

#include <cstdint>

namespace vandrilo {

// The two-cell anchor of a shape (ClientAnchor). Rows and columns are
// zero-based cell indexes; a column offset is in 1/1024 of that column's
// width, a row offset in 1/256 of that row's height.
class TMsoFbtClientAnchor : public TMsoFbt {
public:
    static constexpr uint32_t RecordSize = 26;

    // Anchor flags; 0 unless a read file set them.
    uint16_t Option() const { return FOption; }
    void SetOption(uint16_t value) { FOption = value; }
    uint16_t Col1() const { return FCol1; }
    void SetCol1(uint16_t value) { FCol1 = value; }
    uint16_t Col1Offs() const { return FCol1Offs; }
    void SetCol1Offs(uint16_t value) { FCol1Offs = value; }
    uint16_t Row1() const { return FRow1; }
    void SetRow1(uint16_t value) { FRow1 = value; }
    uint16_t Row1Offs() const { return FRow1Offs; }
    void SetRow1Offs(uint16_t value) { FRow1Offs = value; }
    uint16_t Col2() const { return FCol2; }
    void SetCol2(uint16_t value) { FCol2 = value; }
    uint16_t Col2Offs() const { return FCol2Offs; }
    void SetCol2Offs(uint16_t value) { FCol2Offs = value; }
    uint16_t Row2() const { return FRow2; }
    void SetRow2(uint16_t value) { FRow2 = value; }
    uint16_t Row2Offs() const { return FRow2Offs; }
    void SetRow2Offs(uint16_t value) { FRow2Offs = value; }

    // Sets both corners (rows before columns); the flags stay.
    void SetClientAnchor(uint16_t Row1, uint16_t Row1Offs, uint16_t Col1, uint16_t Col1Offs,
                         uint16_t Row2, uint16_t Row2Offs, uint16_t Col2, uint16_t Col2Offs);

    uint32_t Size() const override { return RecordSize; }
    // The header, then the nine fields: flags, first corner column before
    // row, second corner likewise.
    void AddData(TXLSBlob& Data) const override;

private:
    uint16_t FOption = 0;
    uint16_t FCol1 = 0;
    uint16_t FCol1Offs = 0;
    uint16_t FRow1 = 0;
    uint16_t FRow1Offs = 0;
    uint16_t FCol2 = 0;
    uint16_t FCol2Offs = 0;
    uint16_t FRow2 = 0;
    uint16_t FRow2Offs = 0;
};

} // namespace vandrilo
