#include "reader/hyperlink_reader.h"

#include "biff/hyperlink_record.h"
#include "biff/record_ids.h"
#include "reader/reader_fixture.h"
#include "support/saved_workbook.h"

#include <vandrilo/hyperlinks.h>

namespace vandrilo {
namespace {

using testing::SaveInMemory;

struct LinkCase {
    const char* cells;
    std::u16string address, subAddress, tip, text;
    std::u16string addressRead; // what reading gives back when it differs
};

// Every kind of target the writer makes comes back as it was given, with
// its cells, text and tip.
TEST(HyperlinkReader, SavedLinksReadBack)
{
    const std::vector<LinkCase> cases = {
        {"A1", u"https://example.com/a?b=c", u"", u"", u"", u""},
        {"A2", u"mailto:someone@example.org", u"", u"Write to us", u"Mail", u""},
        {"B3:C4", u"", u"Sheet1!A1", u"Go home", u"", u""},
        {"A5", u"../data/report.xls", u"Prices!B2", u"", u"Report", u""},
        {"A6", u"..\\up\\two.xls", u"", u"", u"", u"../up\\two.xls"},
        {"A7", u"C:\\data\\a.xls", u"", u"", u"", u""},
        {"A8", u"Übersicht/日本.xls", u"", u"", u"", u""},
        {"A9", u"https://例え.jp/パス", u"", u"", u"", u""},
    };
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet& sheet = *book->WorkSheets().Add();
    for (const LinkCase& c : cases) {
        const std::string cells = c.cells;
        const auto colon = cells.find(':');
        const auto range = sheet.Range(
            cells.substr(0, colon), colon == std::string::npos ? cells : cells.substr(colon + 1));
        ASSERT_EQ(sheet.Hyperlinks().Add(*range, c.address, c.subAddress, c.tip, c.text), 1)
            << c.cells;
    }
    const auto back = testing::ReadStream(SaveInMemory(*book).stream);
    ASSERT_EQ(back.result, xlsOK);
    TXLSHyperlinks links = back.book->WorkSheets().Get(1)->Hyperlinks();
    ASSERT_EQ(links.Count(), static_cast<int32_t>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const LinkCase& c = cases[i];
        const TXLSHyperlink& wrote = *sheet.Hyperlinks().Item(static_cast<int32_t>(i + 1));
        const TXLSHyperlink& read = *links.Item(static_cast<int32_t>(i + 1));
        SCOPED_TRACE(c.cells);
        EXPECT_EQ((std::array{read.FirstRow, read.FirstCol, read.LastRow, read.LastCol}),
                  (std::array{wrote.FirstRow, wrote.FirstCol, wrote.LastRow, wrote.LastCol}));
        EXPECT_EQ(WideToUtf8(read.Address),
                  WideToUtf8(c.addressRead.empty() ? c.address : c.addressRead));
        EXPECT_EQ(WideToUtf8(read.SubAddress), WideToUtf8(c.subAddress));
        EXPECT_EQ(WideToUtf8(read.ScreenTip), WideToUtf8(c.tip));
        const std::u16string shown = !c.text.empty()      ? c.text
                                     : !c.address.empty() ? c.address
                                                          : c.subAddress;
        EXPECT_EQ(WideToUtf8(read.TextToDisplay), WideToUtf8(shown));
    }
    EXPECT_EQ(back.report.SkippedCount(rt::HLink), 0u);
}

// A body cut anywhere is refused, never read past; so is one naming its
// target by a moniker kind the model has no address for.
TEST(HyperlinkReader, DamagedBodiesAreRefused)
{
    TXLSHyperlink link{0, 0, 0, 0, u"../a/b.xls", u"Sheet1!A1", u"", u"text"};
    const auto record = HyperlinkRecord(link);
    ASSERT_NE(record, nullptr);
    const auto bytes = record->Bytes().subspan(4);
    const std::vector<uint8_t> body(bytes.begin(), bytes.end());
    ASSERT_TRUE(ReadHyperlink(body).has_value());
    for (size_t size = 0; size < body.size(); ++size)
        EXPECT_FALSE(ReadHyperlink(std::span(body).first(size)).has_value()) << size;

    std::vector<uint8_t> composite = body;
    // The moniker's class id follows the 8-byte cells, the 16-byte class id,
    // version, flags and the counted display text ("text").
    const size_t moniker = 8 + 16 + 4 + 4 + 4 + 2 * 5;
    composite[moniker] = 0x09;
    EXPECT_FALSE(ReadHyperlink(composite).has_value());

    std::vector<uint8_t> backwards = body;
    backwards[0] = 5; // first row after the last
    EXPECT_FALSE(ReadHyperlink(backwards).has_value());
}

} // namespace
} // namespace vandrilo
