// Saving with a password: the stream is RC4 CryptoAPI encrypted record by
// record, our own reader opens it only with that password, and the
// default read password decides what opens without one.
#include "reader/reader_fixture.h"
#include "support/road_workbook.h"
#include "support/saved_workbook.h"

#include <vandrilo/xls_error.h>

#include <sstream>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::SaveInMemory;

constexpr uint16_t kFilePass = 0x002F;

// Two sheets of numbers and texts, long enough to span several 1024-byte
// key blocks and a continued shared string table.
std::shared_ptr<TXLSWorkbook> BookOfSomeBlocks()
{
    auto book = testing::RoadWorkbook();
    IXLSWorksheet* second = book->WorkSheets().Add();
    second->SetName(u"Second");
    for (int32_t row = 1; row <= 400; ++row) {
        book->WorkSheets().Get(1)->RCRange(row, 1, row, 1)->SetValue(row * 1.5);
        second->RCRange(row, 2, row, 2)
            ->SetValue(u"text " + std::u16string(row % 40, u'x') +
                       static_cast<char16_t>(u'A' + row % 26));
    }
    return book;
}

int32_t OpenBytes(TXLSWorkbook& book, const Bytes& file, std::u16string_view password)
{
    std::istringstream in(std::string(file.begin(), file.end()));
    return book.Open(in, password);
}

TEST(EncryptedSave, OpensOnlyWithItsPassword)
{
    auto book = BookOfSomeBlocks();
    book->SetPassword("s\xC3\xA9"
                      "cret"); // UTF-8 for u"s\u00E9cret"
    EXPECT_EQ(book->Password(), u"s\u00E9cret");
    const auto saved = SaveInMemory(*book);
    ASSERT_EQ(saved.result, xlsOK);

    // Record headers stay clear: the stream still splits into records,
    // FILEPASS right after the globals' BOF, and each BOUNDSHEET points
    // at its sheet's BOF.
    ASSERT_GE(saved.records.size(), 3u);
    EXPECT_EQ(saved.records[0].id, 0x0809);
    EXPECT_EQ(saved.records[1].id, kFilePass);
    EXPECT_EQ(saved.records[1].body.size(), 200u);
    std::vector<uint32_t> pointed;
    std::vector<size_t> sheetBofs;
    for (const auto& record : saved.records) {
        if (record.id == 0x0085)
            pointed.push_back(testing::Le32(record.body, 0));
        if (record.id == 0x0809 && record.position > 0)
            sheetBofs.push_back(record.position);
    }
    EXPECT_EQ(pointed.size(), 2u);
    EXPECT_EQ(std::vector<size_t>(pointed.begin(), pointed.end()), sheetBofs);
    // CODEPAGE (1200) is no longer readable.
    EXPECT_NE(saved.records[2].body, testing::Body({0xB0, 0x04}));

    auto opened = std::make_shared<TXLSWorkbook>();
    ASSERT_EQ(OpenBytes(*opened, saved.file, u"s\u00E9cret"), xlsOK);
    testing::ExpectSameWorkbook(*book, *opened);
    EXPECT_FALSE(opened->HasPassword());
    EXPECT_EQ(OpenBytes(*opened, saved.file, u""), xlsEncrypted);
    EXPECT_EQ(OpenBytes(*opened, saved.file, u"secret"), xlsWrongPassword);
}

TEST(EncryptedSave, EachSaveHasItsOwnSalt)
{
    auto book = testing::RoadWorkbook();
    book->SetPassword(u"secret");
    const auto first = SaveInMemory(*book), second = SaveInMemory(*book);
    ASSERT_EQ(first.result, xlsOK);
    ASSERT_EQ(second.result, xlsOK);
    EXPECT_NE(first.records[1].body, second.records[1].body);
    EXPECT_NE(first.stream, second.stream);
}

TEST(EncryptedSave, BiffFiveRefusesAndEmptyMeansPlain)
{
    auto book = testing::RoadWorkbook();
    book->SetPassword(u"secret");
    std::ostringstream out;
    EXPECT_EQ(book->SaveAs(out, xlExcel5), xlsFailed);
    EXPECT_TRUE(out.str().empty());

    book->SetPassword(u"");
    EXPECT_FALSE(book->HasPassword());
    const auto saved = SaveInMemory(*book);
    ASSERT_EQ(saved.result, xlsOK);
    EXPECT_EQ(saved.Find(kFilePass), nullptr);
}

// A file encrypted with the default read password opens without one; an
// empty setting turns that attempt off.
TEST(EncryptedSave, DefaultReadPasswordIsASetting)
{
    EXPECT_EQ(TXLSWorkbook().DefaultReadPassword(), u"VelvetSweatshop");
    struct TCase {
        const char16_t* SavedWith;
        const char16_t* DefaultRead;
        int32_t Expected;
    };
    const TCase cases[] = {{u"VelvetSweatshop", u"VelvetSweatshop", xlsOK},
                           {u"VelvetSweatshop", u"", xlsEncrypted},
                           {u"own default", u"own default", xlsOK},
                           {u"own default", u"VelvetSweatshop", xlsEncrypted}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.SavedWith) + " / " + WideToUtf8(c.DefaultRead));
        auto book = testing::RoadWorkbook();
        book->SetPassword(c.SavedWith);
        const auto saved = SaveInMemory(*book);
        ASSERT_EQ(saved.result, xlsOK);
        auto opened = std::make_shared<TXLSWorkbook>();
        opened->SetDefaultReadPassword(c.DefaultRead);
        EXPECT_EQ(OpenBytes(*opened, saved.file, u""), c.Expected);
        EXPECT_EQ(opened->DefaultReadPassword(), c.DefaultRead);
    }
}

} // namespace
} // namespace vandrilo
