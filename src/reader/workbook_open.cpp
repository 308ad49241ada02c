// TXLSWorkbook::Open: the compound document, its workbook stream, and the
// stream reader. It lives with the reader, which stands above the model.
#include <vandrilo/workbook.h>

#include "base/wide_string.h"
#include "cfb/compound_reader.h"
#include "cfb/kept_storage.h"
#include "reader/decryption.h"
#include "reader/workbook_reader.h"
#include <vandrilo/xls_error.h>

#include <filesystem>
#include <istream>
#include <span>
#include <vector>

namespace vandrilo {

namespace {

constexpr std::u16string_view kMacroStorage = u"_VBA_PROJECT_CUR";

} // namespace

int32_t TXLSWorkbook::Open(std::u16string_view fileName, std::u16string_view password)
{
    const std::filesystem::path path{std::u16string(fileName)};
    const TCompoundOpenResult opened = TCompoundReader::Open(path);
    return OpenDocument(opened.reader.get(), fileName, password);
}

int32_t TXLSWorkbook::Open(std::string_view utf8FileName, std::string_view utf8Password)
{
    return Open(Utf8ToWide(utf8FileName), Utf8ToWide(utf8Password));
}

int32_t TXLSWorkbook::Open(std::istream& stream, std::u16string_view password)
{
    const TCompoundOpenResult opened = TCompoundReader::Open(stream);
    return OpenDocument(opened.reader.get(), {}, password);
}

// BIFF8 keeps its records in "Workbook", BIFF5 in "Book"; a document with
// both is read as BIFF8, as the spreadsheet programs do. The stream is read
// where the document holds it whenever it can be; an encrypted BIFF8
// stream is copied and decrypted first, and the workbook then saves
// unencrypted.
int32_t TXLSWorkbook::OpenDocument(const TCompoundReader* document, std::u16string_view fileName,
                                   std::u16string_view password)
{
    std::span<const uint8_t> stream;
    std::vector<uint8_t> scratch;
    const bool biff8 = document && document->ViewStream(u"Workbook", stream, scratch).Ok();
    const bool found = biff8 || (document && document->ViewStream(u"Book", stream, scratch).Ok());
    bool decrypted = false;
    int32_t result = found ? xlsOK : xlsBadFile;
    if (biff8 && HoldsFilePass(stream)) {
        if (stream.data() != scratch.data())
            scratch.assign(stream.begin(), stream.end());
        result = DecryptWorkbookStream(scratch, password, decrypted, FDefaultReadPassword);
        stream = scratch;
    }
    TReadReport report;
    if (result == xlsOK)
        result = ReadWorkbookStream(stream, *this, report, {}, decrypted);
    if (result != xlsOK) {
        _Clear();
        return result;
    }
    // A macro project is kept whole, to be saved back as it was.
    if (biff8 && document->HasStorage(kMacroStorage)) {
        auto project = std::make_unique<TKeptStorage>();
        if (project->Read(*document, kMacroStorage))
            _SetMacroProject(std::move(project));
    }
    if (!fileName.empty())
        FFileName = fileName;
    FFileFormat = report.Biff == 5 ? xlExcel5 : xlExcel97;
    return xlsOK;
}

} // namespace vandrilo
