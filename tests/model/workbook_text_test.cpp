// Texts as the saved workbook carries them: BIFF5 texts in the code page the
// CODEPAGE record declares, BIFF8 texts without NUL or unpaired surrogates.
#include "biff/record_ids.h"
#include "support/saved_workbook.h"
#include <vandrilo/page_setup.h>
#include <vandrilo/range.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::Le16;
using testing::SaveInMemory;

std::string Narrow(const Bytes& body, size_t from)
{
    return {body.begin() + static_cast<long>(from), body.end()};
}

std::u16string Wide(const Bytes& body, size_t from)
{
    std::u16string text;
    for (size_t at = from; at + 1 < body.size(); at += 2)
        text.push_back(char16_t(Le16(body, at)));
    return text;
}

std::shared_ptr<TXLSWorkbook> CyrillicBook(uint16_t codePage)
{
    auto book = std::make_shared<TXLSWorkbook>();
    EXPECT_EQ(book->SetCodePage(codePage), 1);
    IXLSWorksheet* sheet = book->WorkSheets().Add();
    sheet->SetName(u"\u041B\u0438\u0441\u0442");
    sheet->Cells()->Item(1, 1)->SetValue(u"caf\u00E9 \u0416");
    sheet->PageSetup()->SetCenterHeader(u"\u0416");
    return book;
}

TEST(WorkbookText, Biff5TextsUseTheDeclaredCodePage)
{
    struct Case {
        uint16_t codePage;
        std::string sheetName, label, header;
    };
    const Case cases[] = {
        {1251, "\xCB\xE8\xF1\xF2", "caf? \xC6", "&C\xC6"},
        {1252, "????", "caf\xE9 ?", "&C?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        auto book = CyrillicBook(c.codePage);
        const auto saved = SaveInMemory(*book, 1);
        ASSERT_EQ(saved.result, 1);
        ASSERT_NE(saved.Find(rt::CodePage), nullptr);
        EXPECT_EQ(Le16(saved.Find(rt::CodePage)->body, 0), c.codePage);
        EXPECT_EQ(Narrow(saved.Find(rt::BoundSheet)->body, 7), c.sheetName);
        EXPECT_EQ(Narrow(saved.Find(rt::Label)->body, 8), c.label);
        EXPECT_EQ(Narrow(saved.Find(rt::Header)->body, 1), c.header);
    }
}

// A code page the texts could not be written in is refused, so the file
// never declares one its texts do not use.
TEST(WorkbookText, OnlyWindowsCodePagesAreAccepted)
{
    TXLSWorkbook book;
    EXPECT_EQ(book.CodePage(), 1252);
    for (const uint16_t codePage : {0, 437, 1200, 1259, 65001}) {
        EXPECT_EQ(book.SetCodePage(codePage), -1) << codePage;
        EXPECT_EQ(book.CodePage(), 1252);
    }
    for (const uint16_t codePage : {874, 1250, 1258}) {
        EXPECT_EQ(book.SetCodePage(codePage), 1);
        EXPECT_EQ(book.CodePage(), codePage);
    }
}

// Readers refuse a workbook with an unpaired surrogate anywhere and blank a
// text at a NUL: sheet names (which refuse control characters), header and
// footer texts and number formats get U+FFFD in their place.
TEST(WorkbookText, Biff8TextsCarryNoNulOrUnpairedSurrogate)
{
    const std::u16string bad =
        u"a" + std::u16string(1, u'\0') + u"b" + std::u16string(1, char16_t(0xD800)) + u"c";
    TXLSWorkbook book;
    IXLSWorksheet* sheet = book.WorkSheets().Add();
    sheet->SetName(u"S" + std::u16string(1, char16_t(0xDC00)) + u"x");
    sheet->PageSetup()->SetCenterHeader(bad);
    sheet->PageSetup()->SetLeftFooter(bad);
    sheet->Cells()->Item(1, 1)->SetValue(1.5);
    sheet->Cells()->Item(1, 1)->SetNumberFormat(u"0.0\"" + bad + u"\"");
    const auto saved = SaveInMemory(book);
    ASSERT_EQ(saved.result, 1);
    EXPECT_EQ(Wide(saved.Find(rt::BoundSheet)->body, 8), u"S\uFFFDx");
    EXPECT_EQ(Wide(saved.Find(rt::Header)->body, 3), u"&Ca\uFFFDb\uFFFDc");
    EXPECT_EQ(Wide(saved.Find(rt::Footer)->body, 3), u"&La\uFFFDb\uFFFDc");
    ASSERT_NE(saved.Find(rt::Format), nullptr);
    EXPECT_EQ(Wide(saved.Find(rt::Format)->body, 5), u"0.0\"a\uFFFDb\uFFFDc\"");
}

} // namespace
} // namespace vandrilo
