#include "biff/extern_sheet.h"
#include "biff/record_ids.h"
#include "biff/sheet_book_fixture.h"
#include "biff/xls_blob_list.h"
#include "support/record_list.h"

#include <array>
#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::FakeSheets;
using testing::ListBytes;
using testing::PutLe;
using testing::RecordSink;

// The EXTERNSHEET record for the table's referred list.
Bytes ExternSheetRecord(const TlxExternSheetSheet& table)
{
    RecordSink sink;
    EXPECT_EQ(table.StoreExternSheet(sink.Add()), xlsOK);
    return sink.records.size() == 1 ? sink.records[0] : Bytes();
}

Bytes ExternSheetOf(std::initializer_list<std::array<uint16_t, 2>> entries)
{
    const auto count = static_cast<uint32_t>(entries.size());
    Bytes bytes;
    PutLe(bytes, rt::ExternSheet, 2);
    PutLe(bytes, 2 + 6 * count, 2);
    PutLe(bytes, count, 2);
    for (const auto& [first, last] : entries)
        for (uint16_t word : {uint16_t{0}, first, last})
            PutLe(bytes, word, 2);
    return bytes;
}

TEST(ExternSheet, NewWorkbookWritesSelfSupBookAndEmptyExternSheet)
{
    FakeSheets sheets({u"Sheet with image"});
    TlxExternSheetSheet table;
    sheets.Wire(table);
    table.CreateReferredList();

    TXLSBlobList list;
    EXPECT_EQ(table.SupBook().Store(list, 1), 8u);
    EXPECT_EQ(ListBytes(list), (Bytes{0xAE, 0x01, 0x04, 0x00, 0x01, 0x00, 0x01, 0x04}));
    EXPECT_EQ(table.SupBook().SelfIndex(), 0);
    EXPECT_EQ(table.SupBook().Count(), 1);

    EXPECT_EQ(ExternSheetRecord(table), (Bytes{0x17, 0x00, 0x02, 0x00, 0x00, 0x00}));

    // A second save writes the same single self item.
    TXLSBlobList again;
    EXPECT_EQ(table.SupBook().Store(again, 3), 8u);
    EXPECT_EQ(ListBytes(again), (Bytes{0xAE, 0x01, 0x04, 0x00, 0x03, 0x00, 0x01, 0x04}));
}

TEST(ExternSheet, ExternIDsAreSharedPerSheetRangeAndSurviveMoves)
{
    FakeSheets sheets({u"a", u"b", u"c"});
    TlxExternSheetSheet table;
    sheets.Wire(table);

    EXPECT_EQ(table.GetExternID(1, 1), 1);
    EXPECT_EQ(table.GetExternID(1, 2), 2);
    EXPECT_EQ(table.GetExternID(2, 1), 2);
    EXPECT_EQ(table.GetExternID(1, 1), 1);
    EXPECT_EQ(table.GetExternID(3, 3), 3);

    for (const auto& [first, last] : {std::pair{0, 0}, {4, 4}, {1, 4}, {4, 1}, {-1, 1}})
        EXPECT_EQ(table.GetExternID(first, last), -1) << first << ":" << last;

    // "a" moved to the end keeps its id; the range a..b is still one id.
    sheets.Move(1, 3);
    EXPECT_EQ(table.GetExternID(3, 3), 1);
    EXPECT_EQ(table.GetExternID(1, 3), 2);
    EXPECT_EQ(table.GetExternID(3, 1), 2);
    EXPECT_EQ(table.GetExternID(2, 2), 3);

    int32_t supBook = 9;
    int32_t first = 9;
    int32_t last = 9;
    EXPECT_EQ(table.GetSheetIndexes(2, supBook, first, last), xlsOK);
    EXPECT_EQ((std::array{supBook, first, last}), (std::array{0, 1, 3}));
    EXPECT_EQ(table.GetSheetIndexes(7, supBook, first, last), xlsFailed);
    EXPECT_EQ((std::array{supBook, first, last}), (std::array{-1, -1, -1}));
    EXPECT_EQ(table.GetExternIndex(1), -1); // not listed before CreateReferredList
    EXPECT_EQ(table.GetExternIndex(7), -1);
}

// Four sheets and all ten of their ranges, ids 1-10 in this order.
class ExternSheetTenRanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheets.Wire(table);
        const std::array<std::array<int32_t, 2>, 10> ranges{
            {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {1, 2}, {2, 3}, {3, 4}, {1, 3}, {2, 4}, {1, 4}}};
        int32_t expected = 0;
        for (const auto& [first, last] : ranges) ASSERT_EQ(table.GetExternID(first, last), ++expected);
    }

    FakeSheets sheets{{u"s1", u"s2", u"s3", u"s4"}};
    TlxExternSheetSheet table;
};

// The list follows the id table's bucket order: with 16 buckets the key "10"
// shares bucket 5 with "4" and, added later, heads its chain.
TEST_F(ExternSheetTenRanges, ReferredListFollowsTheIdTableOrder)
{
    table.CreateReferredList();
    ASSERT_EQ(table.ReferredCount(), 10);
    EXPECT_EQ(table.GetExternIndex(10), 4);
    EXPECT_EQ(table.GetExternIndex(4), 5);
    EXPECT_EQ(table.GetExternIndex(9), 10);
    EXPECT_EQ(ExternSheetRecord(table),
              ExternSheetOf({{0, 0}, {1, 1}, {2, 2}, {0, 3}, {3, 3}, {0, 1}, {1, 2}, {2, 3}, {0, 2}, {1, 3}}));

    int32_t supBook = 0;
    int32_t first = 0;
    int32_t last = 0;
    EXPECT_EQ(table.GetReferredIndexes(4, supBook, first, last), xlsOK);
    EXPECT_EQ((std::array{first, last}), (std::array{1, 4}));
    EXPECT_EQ(table.GetReferredIndexes(11, supBook, first, last), xlsFailed);
    EXPECT_EQ(table.GetReferredIndexes(0, supBook, first, last), xlsFailed);
}

TEST_F(ExternSheetTenRanges, DeletedSheetsDropTheirEntriesAndTheRestAreRenumbered)
{
    table.CreateReferredList();
    sheets.Delete(2); // id 2: ranges 2, 5, 6 and 9 name it
    table.CreateReferredList();

    ASSERT_EQ(table.ReferredCount(), 6);
    for (int32_t gone : {2, 5, 6, 9}) EXPECT_EQ(table.GetExternIndex(gone), -1) << gone;
    const std::array<std::array<int32_t, 2>, 6> written{{{1, 1}, {3, 2}, {10, 3}, {4, 4}, {7, 5}, {8, 6}}};
    for (const auto& [id, index] : written) EXPECT_EQ(table.GetExternIndex(id), index) << id;
    // Sheets 3 and 4 are now at positions 2 and 3.
    EXPECT_EQ(ExternSheetRecord(table), ExternSheetOf({{0, 0}, {1, 1}, {0, 2}, {2, 2}, {1, 2}, {0, 1}}));

    // The deleted sheet's name no longer gives an id; a new sheet of that
    // name is another sheet and gets a new range.
    sheets.Add(u"s2");
    EXPECT_EQ(table.GetExternID(4, 4), 11);
}

TEST_F(ExternSheetTenRanges, SheetDeletedAfterListingFailsTheRecord)
{
    table.CreateReferredList();
    sheets.Delete(4);
    RecordSink sink;
    EXPECT_EQ(table.StoreExternSheet(sink.Add()), xlsFailed);
    EXPECT_TRUE(sink.records.empty());
}

TEST(ExternSheet, ExternSheetPassesOnTheAppendResult)
{
    FakeSheets sheets({u"a"});
    TlxExternSheetSheet table;
    sheets.Wire(table);
    table.CreateReferredList();
    RecordSink sink;
    sink.result = -7;
    EXPECT_EQ(table.StoreExternSheet(sink.Add()), -7);
}

TEST(ExternSheet, UnsetCallbacksAnswerNothing)
{
    TlxExternSheetSheet table;
    EXPECT_EQ(table.GetExternID(1, 1), -1);
    EXPECT_EQ(table.GetSheetIDByName(u"a"), -1);
    EXPECT_EQ(table.GetSheetIndexByID(1), -1);
    EXPECT_EQ(table.GetSheetNameByIndex(1), u"");
    EXPECT_EQ(table.GetExcel5BookExternID(), -1);
    EXPECT_EQ(table.GetNameByID(1), u"");
    EXPECT_EQ(table.GetNameStoreIndexByID(1), -1);
    EXPECT_EQ(table.GetNameIDByName(u"x", 0), -1);
    EXPECT_EQ(table.GetSheetIDByNameID(1), -1);

    table.SetGetExcel5BookExternID([] { return 4; });
    EXPECT_EQ(table.GetExcel5BookExternID(), 4);
}

TEST(SupBook, OtherItemsAreWrittenInListOrder)
{
    TXLSSupBook book;
    EXPECT_EQ(book.Add({.FSelfDoc = true}), 0);
    EXPECT_EQ(book.Add({.FIsAddinFunc = true, .FAddinFuncName = u"F"}), 1);
    EXPECT_EQ(book.Add({.FDocUrl = u"b.xls", .FSheets = {u"S", u"T2"}}), 2);
    EXPECT_EQ(book.SelfIndex(), 0);

    TXLSBlobList list;
    const Bytes expected{
        0xAE, 0x01, 0x04, 0x00, 0x02, 0x00, 0x01, 0x04, // this workbook, 2 sheets
        0xAE, 0x01, 0x04, 0x00, 0x01, 0x00, 0x01, 0x3A, // add-in functions
        0x23, 0x00, 0x0E, 0x00, 0, 0, 0, 0, 0, 0, 0x01, 0x01, u'F', 0x00, 0x02, 0x00, 0x1C, 0x17,
        0xAE, 0x01, 0x1B, 0x00, 0x02, 0x00,             // another workbook, 2 sheets
        0x05, 0x00, 0x01, u'b', 0, u'.', 0, u'x', 0, u'l', 0, u's', 0,
        0x01, 0x00, 0x01, u'S', 0,
        0x02, 0x00, 0x01, u'T', 0, u'2', 0};
    EXPECT_EQ(book.Store(list, 2), expected.size());
    EXPECT_EQ(ListBytes(list), expected);
}

TEST(SupBook, ItemsThatCannotBeWrittenAreRefused)
{
    TXLSSupBook book;
    EXPECT_EQ(book.Add({.FIsAddinFunc = true, .FAddinFuncName = std::u16string(256, u'f')}), -1);
    EXPECT_EQ(book.Add({.FIsAddinFunc = true, .FAddinFuncName = std::u16string(255, u'f')}), 0);
    // 2 + (3 + 2) + 1644 x (3 + 2) = 8227 body bytes: over the record size.
    EXPECT_EQ(book.Add({.FDocUrl = u"x", .FSheets = std::vector<std::u16string>(1644, u"s")}), -1);
    EXPECT_EQ(book.Add({.FDocUrl = u"x", .FSheets = std::vector<std::u16string>(1643, u"s")}), 1);
    EXPECT_EQ(book.Add({.FSelfDoc = true}), 2);
    EXPECT_EQ(book.Add({.FSelfDoc = true}), -1);
    EXPECT_EQ(book.Count(), 3);
    EXPECT_EQ(book.SelfIndex(), 2);
}

} // namespace
} // namespace vandrilo
