// Saving a workbook: the save entry picks the output and creates the
// compound document; the save driver builds every record in memory, works
// out where each sheet's BOF will stand, and only then writes the stream in
// one sequential pass.
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>
#include "base/wide_string.h"
#include "biff/extern_sheet.h"
#include "biff/record_split.h"
#include "biff/string_table.h"
#include "biff/xls_blob_list.h"
#include "cfb/compound_file.h"
#include "drawing/drawing_group.h"
#include "drawing/sheet_drawing.h"
#include "formats/format_list.h"

#include <filesystem>
#include <ostream>

namespace vandrilo {

namespace {

bool IsBlankOrControl(char16_t c) { return c <= u' '; }

bool IsBlankName(std::u16string_view name)
{
    for (const char16_t c : name)
        if (!IsBlankOrControl(c)) return false;
    return true;
}

} // namespace

int32_t TXLSWorkbook::InternalSaveAs(std::u16string_view fileName, std::ostream* stream,
                                     int32_t fileFormat)
{
    // HTML, RTF and the text exports are not part of this library.
    if (fileFormat >= xlHTML && fileFormat <= xlUnicodeText) return xlsFailed;

    FFileFormat = fileFormat;
    if (!stream && IsBlankName(fileName)) return xlsFailed;

    std::unique_ptr<TCompoundFile> document;
    if (stream) {
        document = TCompoundFile::CreateInMemory();
        if (!document) return xlsMemoryNotCreated;
    } else {
        document = TCompoundFile::CreateOnDisk(std::filesystem::path(std::u16string(fileName)));
        if (!document) return xlsFileNotCreated;
        FFileName = fileName;
    }

    int32_t result = StoreWorkbook(*document);
    // A document is only committed when every record was written, so a
    // failed save never replaces the file that was there before.
    if (result == xlsOK && !document->Commit()) result = xlsFailed;
    if (result == xlsOK && stream) {
        const std::vector<uint8_t>& bytes = document->Bytes();
        stream->write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        if (!*stream) result = xlsFailed;
    }
    return result;
}

int32_t TXLSWorkbook::AddRecord(TXLSBlobList& list, std::unique_ptr<TXLSBlob> record)
{
    record = SplitRecord(std::move(record), FLimit);
    FDataSize += record->DataLength();
    return list.Append(std::move(record));
}

uint32_t TXLSWorkbook::GetBoundSheetsSize() const
{
    uint32_t size = 0;
    for (int32_t k = 1; k <= FWorkSheets->Count(); ++k) {
        const auto length = static_cast<uint32_t>(FWorkSheets->Get(k)->Name().size());
        size += FFileFormat == xlExcel5 ? 11 + length : 12 + 2 * length;
    }
    return size;
}

int32_t TXLSWorkbook::StoreWorkbook(TCompoundFile& document)
{
    int32_t result = xlsOK;
    DataList = std::make_unique<TXLSBlobList>();
    DataList2 = std::make_unique<TXLSBlobList>();

    if (FFileFormat == xlExcel5) {
        FLimit = 2080;
        FBiffVersion = 0x0500;
    } else {
        FLimit = 8224;
        FBiffVersion = 0x0600;
    }
    FSST->SetBiffSizeLimit(FLimit);
    FDataSize = 0;
    FSelected = 0;

    if (FWorkSheets->Count() == 0) FWorkSheets->Add();
    if (FWorkSheets->Count() == 0) result = xlsFailed;

    if (FFileFormat == xlExcel97) FDrawingGroup->PrepareStore();
    if (result == xlsOK) {
        for (int32_t k = 1; k <= FWorkSheets->Count(); ++k) {
            IXLSWorksheet& sheet = *FWorkSheets->Get(k);
            if (sheet.FSelected) ++FSelected;
            sheet.BeginSave();
            if (FFileFormat == xlExcel97) sheet._Drawing().PrepareStore();
        }
        FXFList->CreateAllReferredList();
        if (FFileFormat != xlExcel5) {
            FSST->InitExtIndex();
            FExtern->CreateReferredList();
        }
        result = StoreGlobals();
    }
    FDataSize = DataList->TotalSize() + DataList2->TotalSize();

    if (result == xlsOK) {
        uint32_t position = GetBoundSheetsSize() + FDataSize;
        uint32_t block = 1;
        for (int32_t k = 1; k <= FWorkSheets->Count(); ++k) {
            IXLSWorksheet& sheet = *FWorkSheets->Get(k);
            sheet.FOffset = position;
            sheet.FCommentCount = 0;
            sheet.FStartCommentBlock = block;
            sheet.StoreSheet();
            position += sheet.FDataSize;
            block += (sheet.FCommentCount >> 10) + 1;
        }
        FBiffSize = position;
        result = StoreBoundSheets();
    }
    if (result == xlsOK) result = WriteWorkbookStream(document);

    DataList.reset();
    DataList2.reset();
    for (int32_t k = 1; k <= FWorkSheets->Count(); ++k) FWorkSheets->Get(k)->EndSave();
    return result;
}

int32_t TXLSWorkbook::WriteWorkbookStream(TCompoundFile& document)
{
    TStorageStream* stream =
        document.CreateStream(FFileFormat == xlExcel5 ? u"Book" : u"Workbook");
    if (!stream) return xlsFailed;

    int32_t result = DataList->Write(*stream);
    if (result == xlsOK) result = DataList2->Write(*stream);
    for (int32_t k = 1; result == xlsOK && k <= FWorkSheets->Count(); ++k)
        result = FWorkSheets->Get(k)->WriteSheet(*stream);

    // Readers expect the stream to fill whole 512-byte blocks.
    static const uint8_t kZeros[512] = {};
    const auto padding = static_cast<uint32_t>((512 - stream->Position() % 512) % 512);
    if (stream->Write(kZeros, padding) != padding && result == xlsOK) result = xlsFailed;
    return result;
}

} // namespace vandrilo
