#pragma once

#include "biff/xls_blob.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vandrilo {

class TXLSBlobList;

// The DBCELL of one block of 32 rows: where the block's first ROW record
// lies and where each bookmarked row's first cell record lies, all as
// positions relative to the start of the sheet's body.
class TXLSDBCell {
public:
    TXLSDBCell(int32_t startRow, uint32_t startOffset) { StartRowBlock(startRow, startOffset); }

    void StartRowBlock(int32_t startRow, uint32_t startOffset);
    // Records that row's cells start at offset (the row must lie in the block).
    void AddRowBookmark(int32_t row, uint32_t offset);
    void FinalRowBlock(int32_t finalRow, uint32_t finalOffset);
    // Appends the DBCELL record (the same for BIFF5 and BIFF8) to list;
    // answers its result.
    [[nodiscard]] int32_t Write(TXLSBlobList& list) const;

    uint32_t DBCellOffset() const { return FFinalOffset; }
    int32_t BookmarkFirstRow() const { return FBookmarkFirstRow; }
    int32_t BookmarkLastRow() const { return FBookmarkLastRow; }

private:
    int32_t FStartRow = 0;
    int32_t FFinalRow = 0;
    uint32_t FFinalOffset = 0;
    uint32_t FStartOffset = 0;
    int32_t FBookmarkFirstRow = -1;
    int32_t FBookmarkLastRow = -1;
    std::array<uint32_t, 32> FRowOffset{};
    std::array<bool, 32> FRowFlag{};
    int32_t FRowCount = 0;
};

// The INDEX record of a sheet: the rows in use and the position of every
// DBCELL record.
class TXLSDBCellIndex {
public:
    void RegisterRowBlock(int32_t firstRow, int32_t lastRow, uint32_t dbCellOffset);
    // The INDEX record's size, header included; 0 when no block has a row.
    uint32_t GetDataSize(int32_t fileFormat) const;
    // The INDEX record, or nullptr when it has no rows. bodyOffset is the
    // absolute stream position of the sheet's body.
    std::unique_ptr<TXLSBlob> GetData(int32_t fileFormat, uint32_t bodyOffset) const;

    int32_t FirstRow() const { return FFirstRow; }
    int32_t LastRow() const { return FLastRow; }
    int32_t Count() const { return static_cast<int32_t>(FArr.size()); }

private:
    std::vector<uint32_t> FArr; // body-relative DBCELL positions, in block order
    int32_t FFirstRow = -1;
    int32_t FLastRow = -1;
};

} // namespace vandrilo
