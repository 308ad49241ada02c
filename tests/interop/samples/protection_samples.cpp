// Workbooks saved with a password (encrypted), with the workbook's
// structure or windows protected, and with a macro project.
#include "cfb/compound_file.h"
#include "cfb/compound_reader.h"
#include "cfb/kept_storage.h"
#include "sample_registry.h"
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

#include <array>
#include <stdexcept>
#include <string>

namespace {

using namespace vandrilo;

void Save(TXLSWorkbook& book, const std::filesystem::path& path)
{
    const int32_t result = book.SaveAs(path.string(), xlExcel97);
    if (result != 1)
        throw std::runtime_error("SaveAs failed with " + std::to_string(result));
}

// Sheet "Values": row r (1-based) holds r * 1.5 in A and "text r" in B, for
// 300 rows, so the stream spans many 1024-byte key blocks.
std::shared_ptr<TXLSWorkbook> ValuesBook()
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName(u"Values");
    for (int32_t row = 1; row <= 300; ++row) {
        sheet->RCRange(row, 1, row, 1)->SetValue(row * 1.5);
        sheet->RCRange(row, 2, row, 2)->SetValue("text " + std::to_string(row));
    }
    return book;
}

} // namespace

VANDRILO_SAMPLE(encrypted_values)
{
    auto book = ValuesBook();
    book->SetPassword(u"secret");
    Save(*book, dir / "encrypted_values.xls");
}

// The workbook's structure protected with the password "book"; its windows
// too in protected_windows.
VANDRILO_SAMPLE(protected_structure)
{
    auto book = ValuesBook();
    book->Protect(u"book", true, false);
    Save(*book, dir / "protected_structure.xls");
}

VANDRILO_SAMPLE(protected_windows)
{
    auto book = ValuesBook();
    book->Protect(u"book", true, true);
    Save(*book, dir / "protected_windows.xls");
}

// A workbook with a macro project: OBPROJ and code names in the workbook
// stream, and beside it a "_VBA_PROJECT_CUR" storage (a storage inside,
// small and large streams, a class id). The project is built in a
// document of its own first and handed to the workbook as a project read
// from a file would be. Its streams are made up: readers keep them as they
// are without running them.
VANDRILO_SAMPLE(macro_project)
{
    auto source = TCompoundFile::CreateInMemory();
    const auto put = [&](std::u16string_view name, uint32_t parent, std::vector<uint8_t> bytes) {
        TStorageStream* s = source->CreateStream(name, parent);
        if (!s || s->Write(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
            throw std::runtime_error("cannot write a stream");
    };
    std::array<uint8_t, 16> classId{};
    classId[0] = 0x42;
    const uint32_t project = source->CreateStorage(u"_VBA_PROJECT_CUR", 0, classId);
    const uint32_t vba = source->CreateStorage(u"VBA", project);
    put(u"PROJECT", project, std::vector<uint8_t>(200, 'P'));
    put(u"PROJECTwm", project, std::vector<uint8_t>(30, 'w'));
    put(u"dir", vba, std::vector<uint8_t>(500, 'd'));
    put(u"ThisWorkbook", vba, std::vector<uint8_t>(5000, 't'));
    put(u"Sheet1", vba, std::vector<uint8_t>(1500, 's'));
    if (!source->Commit())
        throw std::runtime_error("cannot build the project");
    TCompoundOpenResult opened = TCompoundReader::Open(source->Bytes());
    auto kept = std::make_unique<TKeptStorage>();
    if (!opened.status.Ok() || !kept->Read(*opened.reader, u"_VBA_PROJECT_CUR").Ok())
        throw std::runtime_error("cannot read the project back");

    auto book = ValuesBook();
    book->SetCodeName(u"ThisWorkbook");
    book->WorkSheets().Get(1)->SetCodeName(u"Sheet1");
    book->_SetMacroProject(std::move(kept));
    Save(*book, dir / "macro_project.xls");
}
