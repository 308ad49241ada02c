#pragma once

#include "biff/xls_blob_list.h"
#include "model/encrypting_stream.h"
#include "model/record_writer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vandrilo {

class TCompoundFile;
class TStorageStream;
class TXLSWorkbook;
class TSheetWriter;

// One save of a workbook in one output version. Every record is built in
// memory first, because BOUNDSHEET and INDEX records hold absolute stream
// positions: the globals are sized before any sheet is built, each sheet
// then learns where its BOF stands, and BOUNDSHEET closes the globals. Only
// then is the stream written, in one sequential pass. The writer lives for
// one save; the workbook keeps nothing of it.
class TWorkbookWriter {
public:
    TWorkbookWriter(TXLSWorkbook& book, const TSaveVersion& version);
    ~TWorkbookWriter();
    TWorkbookWriter(const TWorkbookWriter&) = delete;
    TWorkbookWriter& operator=(const TWorkbookWriter&) = delete;

    const TSaveVersion& Version() const { return FVersion; }

    // Builds every record of the stream. Answers xlsOK or the first
    // failure; after a failure nothing may be written.
    [[nodiscard]] int32_t Store();
    // Writes the stream ("Book" for BIFF5, "Workbook" for BIFF8), padded
    // with zeros to whole 512-byte blocks, into the document. The record
    // pages move into the document, so this runs once and the records are
    // gone afterwards.
    [[nodiscard]] int32_t Write(TCompoundFile& document);

    // BIFF5's list of sheets for formulas (EXTERNCOUNT and EXTERNSHEET
    // records), written in the globals and in every sheet; selfPosition
    // marks the sheet writing it (0 for none).
    [[nodiscard]] int32_t StoreBiff5ExternSheets(int32_t selfPosition, TXLSBlobList& list) const;

private:
    [[nodiscard]] int32_t PrepareEncryption();
    void PrepareTables();
    [[nodiscard]] int32_t StoreGlobals();
    void AddWorkbookSettings(TRecordChain& chain) const;
    void AddWindow(TRecordChain& chain) const;
    void AddFormats(TRecordChain& chain) const;
    void AddBiff8Tables(TRecordChain& chain) const;
    [[nodiscard]] int32_t StoreLinks();
    // NAME records: user-defined names, then print areas and print titles.
    [[nodiscard]] int32_t StoreNames(TXLSBlobList& list) const;
    [[nodiscard]] int32_t StoreSheets();
    [[nodiscard]] int32_t StoreBoundSheets();
    uint32_t BoundSheetsSize() const;
    [[nodiscard]] int32_t WriteDrawingGroup(TStorageStream& stream) const;

    TXLSWorkbook& FBook;
    const TSaveVersion FVersion;
    // The globals: BOF through BOUNDSHEET, then external references and
    // names, then the drawing group (BIFF8), then EOF. The drawing group is
    // not built into a list: WriteDrawingGroup hands its records, pictures
    // and all, to the stream one by one, so that the pictures' bytes are
    // never held twice in memory; its size is known beforehand.
    TXLSBlobList FDataList, FDataList2, FDataEnd;
    uint32_t FDrawingGroupSize = 0;
    std::vector<std::unique_ptr<TSheetWriter>> FSheets;
    // Set when the workbook has a password: FILEPASS follows the globals'
    // BOF and the stream goes out through a TEncryptingStream.
    TSaveEncryption FEncryption;
};

} // namespace vandrilo
