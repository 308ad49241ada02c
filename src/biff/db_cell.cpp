#include "biff/db_cell.h"

#include "biff/biff_record.h"
#include "biff/record_ids.h"
#include "biff/list_record.h"

namespace vandrilo {

namespace {

// A sheet has at most 65536 / 32 row blocks.
constexpr size_t kMaxBlocks = 2048;

} // namespace

void TXLSDBCell::StartRowBlock(int32_t startRow, uint32_t startOffset)
{
    FStartRow = FFinalRow = startRow;
    FStartOffset = FFinalOffset = startOffset;
    FBookmarkFirstRow = FBookmarkLastRow = -1;
    FRowFlag.fill(false);
    FRowCount = 0;
}

void TXLSDBCell::AddRowBookmark(int32_t row, uint32_t offset)
{
    const int32_t slot = row - FStartRow;
    if (slot < 0 || slot >= 32) return;
    if (FBookmarkFirstRow == -1 || row < FBookmarkFirstRow) FBookmarkFirstRow = row;
    if (FBookmarkLastRow == -1 || row > FBookmarkLastRow) FBookmarkLastRow = row;
    FRowOffset[slot] = offset;
    if (!FRowFlag[slot]) {
        FRowFlag[slot] = true;
        ++FRowCount;
    }
}

void TXLSDBCell::FinalRowBlock(int32_t finalRow, uint32_t finalOffset)
{
    FFinalRow = finalRow;
    FFinalOffset = finalOffset;
}

int32_t TXLSDBCell::Write(TXLSBlobList& list) const
{
    TListRecord record = list.Record(rt::DBCell, static_cast<uint16_t>(4 + 2 * FRowCount));
    record.Long(FRowCount == 0 ? 0 : FFinalOffset - FStartOffset);
    // Each row offset is the distance from the previous one, starting at the
    // block's second ROW record; once a distance no longer fits a word, the
    // rest are written as 0.
    uint32_t previous = FStartOffset + 20;
    bool overflow = false;
    for (size_t slot = 0; slot < FRowFlag.size(); ++slot) {
        if (!FRowFlag[slot]) continue;
        const uint32_t distance = FRowOffset[slot] - previous;
        overflow = overflow || distance > 0xFFFF;
        record.Word(overflow ? 0 : static_cast<uint16_t>(distance));
        previous = FRowOffset[slot];
    }
    return record.Close();
}

void TXLSDBCellIndex::RegisterRowBlock(int32_t firstRow, int32_t lastRow, uint32_t dbCellOffset)
{
    if (FArr.size() < kMaxBlocks + 1) FArr.push_back(dbCellOffset);
    if (firstRow == -1) return;
    if (FFirstRow == -1 || firstRow < FFirstRow) FFirstRow = firstRow;
    if (FLastRow == -1 || lastRow > FLastRow) FLastRow = lastRow;
}

uint32_t TXLSDBCellIndex::GetDataSize(int32_t fileFormat) const
{
    if (FFirstRow == -1) return 0;
    return (fileFormat == 1 ? 16u : 20u) + 4u * static_cast<uint32_t>(FArr.size());
}

std::unique_ptr<TXLSBlob> TXLSDBCellIndex::GetData(int32_t fileFormat, uint32_t bodyOffset) const
{
    const uint32_t size = GetDataSize(fileFormat);
    if (size == 0) return nullptr;
    auto record = NewRecord(rt::Index, static_cast<uint16_t>(size - 4));
    record->AddLong(0);
    if (fileFormat == 1) {
        record->AddWord(static_cast<uint16_t>(FFirstRow));
        record->AddWord(static_cast<uint16_t>(FLastRow + 1));
    } else {
        record->AddLong(static_cast<uint32_t>(FFirstRow));
        record->AddLong(static_cast<uint32_t>(FLastRow + 1));
    }
    record->AddLong(0);
    for (const uint32_t position : FArr) record->AddLong(bodyOffset + position);
    return record;
}

} // namespace vandrilo
