// Saving a workbook: the save entry checks the format and the output and
// creates the compound document; the workbook writer builds every record
// in memory, works out where each sheet's BOF will stand, and only then
// writes the stream in one sequential pass.
#include "model/workbook_writer.h"

#include "biff/extern_sheet.h"
#include "biff/string_table.h"
#include "cfb/compound_file.h"
#include "cfb/kept_storage.h"
#include "drawing/drawing_group.h"
#include "drawing/sheet_drawing.h"
#include "formats/format_list.h"
#include "model/export_save.h"
#include "model/sheet_writer.h"
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>

#include <filesystem>
#include <optional>
#include <ostream>

namespace vandrilo {

namespace {

bool IsBlankOrControl(char16_t c)
{
    return c <= u' ';
}

bool IsBlankName(std::u16string_view name)
{
    for (const char16_t c : name)
        if (!IsBlankOrControl(c))
            return false;
    return true;
}

// Readers expect the stream to fill whole 512-byte blocks.
constexpr uint32_t kStreamBlock = 512;

uint64_t RoundUp(uint64_t size, uint32_t block)
{
    return (size + block - 1) / block * block;
}

// Hands a memory document's bytes to the caller's stream.
int32_t CopyToStream(const TCompoundFile& document, std::ostream& stream)
{
    const std::vector<uint8_t>& bytes = document.Bytes();
    stream.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    return stream ? xlsOK : xlsFailed;
}

} // namespace

int32_t TXLSWorkbook::InternalSaveAs(std::u16string_view fileName, std::ostream* stream,
                                     int32_t fileFormat)
{
    // The text exports write no compound document; any code but those and
    // the two workbook formats is no format.
    if (IsExportFormat(fileFormat))
        return InternalExport(fileName, stream, fileFormat);
    const std::optional<TSaveVersion> version = SaveVersionOf(fileFormat);
    if (!version)
        return xlsFailed;

    FFileFormat = fileFormat;
    if (!stream && IsBlankName(fileName))
        return xlsFailed;

    std::unique_ptr<TCompoundFile> document;
    if (stream) {
        document = TCompoundFile::CreateInMemory();
        if (!document)
            return xlsMemoryNotCreated;
    } else {
        document = TCompoundFile::CreateOnDisk(
            std::filesystem::path(std::u16string(fileName)),
            FDurableSave ? TDurability::Synced : TDurability::Unsynced);
        if (!document)
            return xlsFileNotCreated;
        FFileName = fileName;
    }

    TWorkbookWriter writer(*this, *version);
    int32_t result = writer.Store();
    if (result == xlsOK)
        result = writer.Write(*document);
    // A document is only committed when every record was written, so a
    // failed save never replaces the file that was there before.
    if (result == xlsOK && !document->Commit())
        result = xlsFailed;
    if (result == xlsOK && stream)
        result = CopyToStream(*document, *stream);
    return result;
}

TWorkbookWriter::TWorkbookWriter(TXLSWorkbook& book, const TSaveVersion& version)
    : FBook(book), FVersion(version)
{
}

TWorkbookWriter::~TWorkbookWriter() = default;

int32_t TWorkbookWriter::Store()
{
    IXLSWorkSheets& sheets = FBook.WorkSheets();
    if (sheets.Count() == 0)
        sheets.Add();
    if (sheets.Count() == 0)
        return xlsFailed;
    int32_t result = PrepareEncryption();
    if (result != xlsOK)
        return result;
    PrepareTables();
    result = StoreGlobals();
    if (result == xlsOK)
        result = StoreSheets();
    if (result == xlsOK)
        result = StoreBoundSheets();
    return result;
}

// A password encrypts the BIFF8 stream with RC4 CryptoAPI. BIFF5 knows
// only a different, weaker scheme, so a BIFF5 save with a password is
// refused rather than written readable by anyone.
int32_t TWorkbookWriter::PrepareEncryption()
{
    if (!FBook.HasPassword())
        return xlsOK;
    if (!FVersion.Biff8())
        return xlsFailed;
    FEncryption = NewSaveEncryption(FBook.Password());
    return FEncryption.Cipher ? xlsOK : xlsFailed;
}

// Numbers everything the records refer to by index for this save: drawing
// and shape ids, the formats written, the shared strings and the sheet
// ranges of the external references.
void TWorkbookWriter::PrepareTables()
{
    IXLSWorkSheets& sheets = FBook.WorkSheets();
    FBook._SST()->SetBiffSizeLimit(FVersion.Limit);
    if (FVersion.Biff8())
        FBook._DrawingGroup().PrepareStore();
    for (int32_t k = 1; k <= sheets.Count(); ++k) {
        IXLSWorksheet& sheet = *sheets.Get(k);
        FSheets.push_back(std::make_unique<TSheetWriter>(sheet, *this));
        if (FVersion.Biff8())
            sheet._Drawing().PrepareStore();
    }
    FBook._XFList().CreateAllReferredList();
    if (FVersion.Biff8()) {
        FBook._SST()->InitExtIndex();
        FBook._Extern().CreateReferredList();
    }
}

// Each sheet in collection order, at the stream position after the
// globals (BOUNDSHEET included) and the sheets before it.
int32_t TWorkbookWriter::StoreSheets()
{
    uint32_t position = BoundSheetsSize() + FDataList.TotalSize() + FDataList2.TotalSize() +
                        FDrawingGroupSize + FDataEnd.TotalSize();
    for (const auto& sheet : FSheets) {
        const int32_t result = sheet->Store(position);
        if (result != xlsOK)
            return result;
        position += sheet->DataSize();
    }
    return xlsOK;
}

int32_t TWorkbookWriter::WriteDrawingGroup(TStorageStream& stream) const
{
    if (!FVersion.Biff8())
        return xlsOK;
    const uint64_t start = stream.Position();
    const int32_t result = FBook._DrawingGroup().Write(stream, FVersion.Limit);
    if (result != xlsOK)
        return result;
    // The sheets' positions were worked out with this size.
    return stream.Position() - start == FDrawingGroupSize ? xlsOK : xlsFailed;
}

// Every size is known by now, so the stream is written straight through to
// the document: the pages of the record lists go out as they are and the
// sheets' bodies as they are built, and the stream is never held whole.
int32_t TWorkbookWriter::Write(TCompoundFile& document)
{
    uint64_t size = FDataList.TotalSize() + FDataList2.TotalSize() + FDrawingGroupSize +
                    FDataEnd.TotalSize();
    for (const auto& sheet : FSheets)
        size += sheet->DataSize();
    // A kept macro project makes the document more than one stream: the
    // workbook stream is then buffered, and the project follows it.
    const std::u16string_view name = FVersion.Biff5() ? u"Book" : u"Workbook";
    const TKeptStorage* project = FVersion.Biff8() ? FBook._MacroProject() : nullptr;
    TStorageStream* output = project ? document.CreateStream(name)
                                     : document.CreateOnlyStream(name, RoundUp(size, kStreamBlock));
    if (!output)
        return xlsFailed;
    std::optional<TEncryptingStream> encrypting;
    if (FEncryption.Cipher)
        encrypting.emplace(*output, *FEncryption.Cipher);
    TStorageStream* stream = encrypting ? &*encrypting : output;

    int32_t result = FDataList.TransferTo(*stream);
    if (result == xlsOK)
        result = FDataList2.TransferTo(*stream);
    if (result == xlsOK)
        result = WriteDrawingGroup(*stream);
    if (result == xlsOK)
        result = FDataEnd.TransferTo(*stream);
    for (size_t k = 0; result == xlsOK && k < FSheets.size(); ++k)
        result = FSheets[k]->TransferTo(*stream);
    if (result != xlsOK)
        return result;

    // The padding is no record: it goes around the encryption.
    static const uint8_t kZeros[kStreamBlock] = {};
    const auto padding =
        static_cast<uint32_t>(RoundUp(output->Position(), kStreamBlock) - output->Position());
    if (output->Write(kZeros, padding) != padding)
        return xlsFailed;
    return !project || project->Write(document) ? xlsOK : xlsFailed;
}

} // namespace vandrilo
