// A workbook opened from a file with a macro project saves the project
// back unchanged, with OBPROJ and the code names that tie it to the sheets.
#include "reader/reader_fixture.h"
#include "support/road_workbook.h"
#include "support/saved_workbook.h"

#include "cfb/compound_file.h"
#include "cfb/compound_reader.h"
#include "cfb/kept_storage.h"
#include <vandrilo/xls_error.h>

#include <sstream>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::SaveInMemory;

constexpr uint16_t kObProj = 0x00D3, kCodeName = 0x01BA;

void Put(TCompoundFile& document, std::u16string_view name, uint32_t parent, const Bytes& bytes)
{
    TStorageStream* stream = document.CreateStream(name, parent);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
}

// The workbook stream of a book with code names, beside a made-up project
// tree (a storage in a storage, small and large streams, a class id).
Bytes MacroWorkbookFile()
{
    auto book = testing::RoadWorkbook();
    book->SetCodeName(u"ThisWorkbook");
    book->WorkSheets().Get(1)->SetCodeName(u"Sheet1");
    book->WorkSheets().Get(1)->RCRange(1, 1, 1, 1)->SetValue(42);
    const auto saved = SaveInMemory(*book);
    EXPECT_EQ(saved.result, xlsOK);

    auto document = TCompoundFile::CreateInMemory();
    Put(*document, u"Workbook", 0, saved.stream);
    std::array<uint8_t, 16> classId{};
    classId[0] = 0x42;
    const uint32_t project = document->CreateStorage(u"_VBA_PROJECT_CUR", 0, classId);
    const uint32_t vba = document->CreateStorage(u"VBA", project);
    Put(*document, u"PROJECT", project, Bytes(200, 'P'));
    Put(*document, u"PROJECTwm", project, Bytes(30, 'w'));
    Put(*document, u"dir", vba, Bytes(500, 'd'));
    Put(*document, u"ThisWorkbook", vba, Bytes(5000, 't'));
    Put(*document, u"Sheet1", vba, Bytes(1500, 's'));
    EXPECT_TRUE(document->Commit());
    return document->Bytes();
}

std::vector<TKeptStorage::TEntry> ProjectOf(const Bytes& file)
{
    TCompoundOpenResult opened = TCompoundReader::Open(file);
    TKeptStorage kept;
    EXPECT_TRUE(opened.status.Ok() && kept.Read(*opened.reader, u"_VBA_PROJECT_CUR").Ok());
    return kept.Entries();
}

TEST(MacroProject, SavedBackUnchanged)
{
    const Bytes file = MacroWorkbookFile();
    auto book = std::make_shared<TXLSWorkbook>();
    std::istringstream in(std::string(file.begin(), file.end()));
    ASSERT_EQ(book->Open(in), xlsOK);
    EXPECT_TRUE(book->HasMacroProject());
    EXPECT_EQ(book->CodeName(), u"ThisWorkbook");
    EXPECT_EQ(book->WorkSheets().Get(1)->CodeName(), u"Sheet1");

    // The test toolkit's document reader takes root streams only, so the
    // saved file is split here with the library's reader.
    testing::SavedWorkbook saved;
    std::ostringstream out;
    ASSERT_EQ(book->SaveAs(out), xlsOK);
    const std::string bytes = out.str();
    saved.file.assign(bytes.begin(), bytes.end());
    TCompoundOpenResult reopened = TCompoundReader::Open(saved.file);
    ASSERT_TRUE(reopened.status.Ok());
    ASSERT_TRUE(reopened.reader->ReadStream(u"Workbook", saved.stream).Ok());
    saved.records = testing::SplitBiff(saved.stream);
    const auto original = ProjectOf(file), again = ProjectOf(saved.file);
    EXPECT_EQ(original.size(), 7u);
    EXPECT_EQ(original, again);
    // OBPROJ and the workbook's CODENAME in the globals, the sheet's in it.
    const auto globals = saved.SubstreamIds(0), sheet = saved.SubstreamIds(1);
    EXPECT_NE(std::find(globals.begin(), globals.end(), kObProj), globals.end());
    const auto* codeName = saved.Find(kCodeName);
    ASSERT_NE(codeName, nullptr);
    EXPECT_EQ(codeName->body.size(), 3u + 2 * 12);
    EXPECT_NE(std::find(sheet.begin(), sheet.end(), kCodeName), sheet.end());
    auto back = std::make_shared<TXLSWorkbook>();
    std::istringstream in2(std::string(saved.file.begin(), saved.file.end()));
    ASSERT_EQ(back->Open(in2), xlsOK);
    EXPECT_EQ(back->WorkSheets().Get(1)->CodeName(), u"Sheet1");
    EXPECT_EQ(back->WorkSheets().Get(1)->RCRange(1, 1, 1, 1)->Value().AsInteger(), 42);

    // A workbook without a project writes neither OBPROJ nor a storage;
    // a BIFF5 save drops the project.
    const auto plain = SaveInMemory(*testing::RoadWorkbook());
    EXPECT_EQ(plain.Find(kObProj), nullptr);
    const auto biff5 = SaveInMemory(*book, xlExcel5);
    ASSERT_EQ(biff5.result, xlsOK);
    EXPECT_EQ(biff5.Find(kObProj), nullptr);
    EXPECT_EQ(biff5.Find(kCodeName), nullptr);
    TCompoundOpenResult five = TCompoundReader::Open(biff5.file);
    ASSERT_TRUE(five.status.Ok());
    EXPECT_FALSE(five.reader->HasStorage(u"_VBA_PROJECT_CUR"));
}

} // namespace
} // namespace vandrilo
