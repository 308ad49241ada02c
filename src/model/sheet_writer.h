#pragma once

#include "biff/db_cell.h"
#include "biff/xls_blob_list.h"
#include "model/a1_reference.h"
#include "model/record_writer.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace vandrilo {

class IXLSWorksheet;
class TStorageStream;
class TWorkbookWriter;
class TXLSPageBreaks;

// The bounding box of the cells a sheet writes, 0-based, for DIMENSIONS.
struct TSheetDimensions {
    bool Any = false;
    int32_t RowMin = 0, RowMax = 0, ColMin = 0, ColMax = 0;

    // Widens the box over a cell; false, changing nothing, for a cell
    // outside the sheet. Inline: every cell record passes here.
    [[nodiscard]] bool Update(int32_t row, int32_t col)
    {
        if (row < 0 || col < 0 || row > kMaxRow || col > kMaxCol)
            return false;
        if (!Any) {
            RowMin = RowMax = row;
            ColMin = ColMax = col;
            Any = true;
            return true;
        }
        // Cells come in row order, mostly inside the box: tests, not stores.
        if (row < RowMin)
            RowMin = row;
        if (row > RowMax)
            RowMax = row;
        if (col < ColMin)
            ColMin = col;
        if (col > ColMax)
            ColMax = col;
        return true;
    }
};

// The records of one worksheet for one save. Made by the workbook writer
// for that save only: it learns the absolute stream position of the sheet's
// BOF, builds the records of the substream and later writes them in one
// pass. The body is measured first, because INDEX holds the absolute
// positions of the body's DBCELL records and can only be built once the
// header in front of the body is complete; the body's records are only
// built for good while they are written, a page at a time, so a sheet of
// any size is never held whole.
class TSheetWriter {
public:
    TSheetWriter(IXLSWorksheet& sheet, const TWorkbookWriter& book);
    TSheetWriter(const TSheetWriter&) = delete;
    TSheetWriter& operator=(const TSheetWriter&) = delete;

    IXLSWorksheet& Sheet() const { return FSheet; }
    const TSaveVersion& Version() const { return FVersion; }
    // Where the sheet's BOF stands in the stream; set by Store.
    uint32_t Offset() const { return FOffset; }
    // Bytes of every record built.
    uint32_t DataSize() const;

    // Builds the substream for a BOF at offset. Answers xlsOK or the first
    // failure, after which the lists are incomplete and must not be written.
    [[nodiscard]] int32_t Store(uint32_t offset);
    // Writes the substream into stream, in order; the lists are empty
    // afterwards.
    [[nodiscard]] int32_t TransferTo(TStorageStream& stream);

    // For the body writer: the body list, the cell index of its row blocks
    // and the box of the cells written.
    TXLSBlobList& Body() { return FDataBody; }
    TXLSDBCellIndex& CellIndex() { return FDBCellIndex; }
    TSheetDimensions& Dimensions() { return FDimensions; }

private:
    // The body: ROW, cell and DBCELL records in blocks of 32 rows.
    [[nodiscard]] int32_t StoreCells();
    // StoreCells for its size and cell index only, holding no record.
    [[nodiscard]] int32_t MeasureCells();
    // StoreCells again, into stream.
    [[nodiscard]] int32_t WriteCells(TStorageStream& stream);
    [[nodiscard]] int32_t StoreHeader();
    [[nodiscard]] int32_t StorePreHeader();
    [[nodiscard]] int32_t StoreDrawing();
    [[nodiscard]] int32_t StoreFooter();
    void AddSettings(TRecordChain& chain) const;
    void AddPageSettings(TRecordChain& chain);
    void AddPageBreaks(TRecordChain& chain) const;
    std::unique_ptr<TXLSBlob> PageBreaksRecord(const TXLSPageBreaks& breaks, uint16_t id) const;
    void AddProtection(TRecordChain& chain) const;
    void AddAutoFilter(TRecordChain& chain) const;
    std::unique_ptr<TXLSBlob> DimensionsRecord() const;
    void AddColInfoRecords(TRecordChain& chain) const;
    std::unique_ptr<TXLSBlob> Window2Record() const;
    std::unique_ptr<TXLSBlob> PaneRecord();
    std::unique_ptr<TXLSBlob> SelectionRecord() const;
    std::unique_ptr<TXLSBlob> FeatHeaderRecord() const;
    [[nodiscard]] int32_t StoreRules(TXLSBlobList& list, bool conditions) const;

    IXLSWorksheet& FSheet;
    const TWorkbookWriter& FBook;
    const TSaveVersion& FVersion;
    uint32_t FOffset = 0;
    TXLSBlobList FDataPreHeader, FDataHeader, FDataBody, FDataComment, FDataFooter;
    TXLSDBCellIndex FDBCellIndex;
    TSheetDimensions FDimensions;
    // The pane the selection belongs to, from the PANE record (3 without
    // panes: the only one).
    int16_t FActivePane = 3;
};

} // namespace vandrilo
