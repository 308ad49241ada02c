#include "biff/biff_record.h"
#include "biff/record_ids.h"
#include "biff/list_record.h"
#include "model/record_writer.h"
#include "support/memory_stream.h"
#include <vandrilo/xls_error.h>

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace vandrilo {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t P = TXLSBlobList::kPageSize;

Bytes Written(const TXLSBlobList& list)
{
    testing::TMemoryStream stream;
    EXPECT_EQ(list.Write(stream), xlsOK);
    return stream.Bytes();
}

std::vector<uint32_t> PageLengths(const TXLSBlobList& list)
{
    std::vector<uint32_t> lengths;
    for (size_t i = 0; i < list.Count(); ++i)
        lengths.push_back(list.Get(i)->DataLength());
    return lengths;
}

// Bytes appended as they are, to bring the last page to a given fill.
void Fill(TXLSBlobList& list, uint32_t count)
{
    TXLSBlob bytes(count);
    bytes.FillByte(0, count, 0xAA);
    bytes.SetDataSize(count);
    list.Append(bytes);
}

// A NUMBER record through the list's record writer.
int32_t WriteNumber(TXLSBlobList& list, uint16_t row, double value)
{
    TListRecord record = list.Record(rt::Number, 14);
    record.Word(row).Word(3).Word(15).Double(value);
    return record.Close();
}

TEST(ListRecord, WritesTheStreamThatBuiltRecordsMake)
{
    const std::string text = "Sheet with image";
    TXLSBlobList direct;
    TXLSBlobList built;
    std::vector<uint32_t> directEnds, builtEnds;
    auto both = [&](uint16_t id, uint16_t length, const std::function<void(TListRecord&)>& fill,
                    const std::function<void(TXLSBlob&)>& build) {
        TListRecord record = direct.Record(id, length);
        fill(record);
        EXPECT_EQ(record.Close(), xlsOK) << id;
        directEnds.push_back(direct.TotalSize());
        auto blob = NewRecord(id, length);
        build(*blob);
        EXPECT_EQ(AddRecord(built, std::move(blob), 8224), xlsOK) << id;
        builtEnds.push_back(built.TotalSize());
    };
    for (uint16_t row = 0; row < 5000; ++row) { // several pages
        both(
            rt::Number, 14,
            [&](TListRecord& r) { r.Word(row).Word(1).Word(15).Double(row * -0.25); },
            [&](TXLSBlob& b) {
                b.AddWord(row), b.AddWord(1), b.AddWord(15), b.AddDouble(row * -0.25);
            });
        both(
            rt::LabelSST, 10,
            [&](TListRecord& r) { r.Word(row).Word(2).Word(16).Long(0x12345678u + row); },
            [&](TXLSBlob& b) {
                b.AddWord(row), b.AddWord(2), b.AddWord(16), b.AddLong(0x12345678u + row);
            });
        both(
            rt::BoolErr, 8,
            [&](TListRecord& r) { r.Word(row).Word(4).Word(15).Byte(0x2A).Byte(1); },
            [&](TXLSBlob& b) {
                b.AddWord(row), b.AddWord(4), b.AddWord(15), b.AddByte(0x2A), b.AddByte(1);
            });
        both(
            rt::Label, static_cast<uint16_t>(8 + text.size()),
            [&](TListRecord& r) {
                r.Word(row).Word(5).Word(15).Word(static_cast<uint16_t>(text.size())).String(text);
            },
            [&](TXLSBlob& b) {
                b.AddWord(row), b.AddWord(5), b.AddWord(15),
                    b.AddWord(static_cast<uint16_t>(text.size())), b.AddString(text);
            });
        both(
            rt::DBCell, 0, [](TListRecord&) {}, [](TXLSBlob&) {});
    }
    EXPECT_EQ(directEnds, builtEnds) << "the positions reported";
    EXPECT_GT(direct.Count(), 1u);
    EXPECT_EQ(Written(direct), Written(built));
}

TEST(ListRecord, ARecordIsKeptWholeInOnePage)
{
    struct Case {
        const char* what;
        uint32_t fill; // bytes in the page before the record
        uint16_t body; // the record's body length
        std::vector<uint32_t> pages;
        uint32_t lastPageAfterANumber; // an 18-byte record written next
    };
    const Case cases[] = {
        {"fits", 100, 14, {118}, 136},
        {"fills the page exactly", P - 18, 14, {P}, 18},
        {"straddles the end of the page", P - 10, 14, {P - 10, 18}, 36},
        {"larger than a page", 10, 0xFFFF, {10, 4 + 0xFFFF}, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXLSBlobList list;
        Fill(list, c.fill);
        TListRecord record = list.Record(0x00FC, c.body);
        const Bytes body(c.body, 0x5C);
        record.Bytes(body);
        ASSERT_EQ(record.Close(), xlsOK);
        EXPECT_EQ(PageLengths(list), c.pages);
        EXPECT_EQ(list.TotalSize(), c.fill + 4 + c.body);

        Bytes expected(c.fill, 0xAA);
        expected.insert(expected.end(), {0xFC, 0x00, static_cast<uint8_t>(c.body),
                                         static_cast<uint8_t>(c.body >> 8)});
        expected.insert(expected.end(), body.begin(), body.end());
        EXPECT_EQ(Written(list), expected);

        ASSERT_EQ(WriteNumber(list, 7, 1.5), xlsOK);
        EXPECT_EQ(list.Get(list.Count() - 1)->DataLength(), c.lastPageAfterANumber);
    }
}

TEST(ListRecord, ARecordNotHoldingItsDeclaredBodyIsRefused)
{
    struct Case {
        const char* what;
        std::function<int32_t(TXLSBlobList&)> write;
    };
    const Case cases[] = {
        {"body short",
         [](TXLSBlobList& l) { return l.Record(rt::Number, 14).Word(1).Double(2).Close(); }},
        {"body too long",
         [](TXLSBlobList& l) {
             return l.Record(rt::Blank, 6).Word(1).Word(2).Word(3).Word(4).Close();
         }},
        {"text past the end",
         [](TXLSBlobList& l) {
             return l.Record(rt::Label, 10).Word(1).String("far too long").Close();
         }},
        {"never closed",
         [](TXLSBlobList& l) {
             l.Record(rt::Blank, 6).Word(1).Word(2).Word(3);
             return xlsFailed;
         }},
        {"closed twice",
         [](TXLSBlobList& l) {
             TListRecord record = l.Record(rt::Blank, 6);
             record.Word(1).Word(2).Word(3);
             EXPECT_EQ(record.Close(), xlsOK);
             return record.Close();
         }},
        {"a second record while one is open",
         [](TXLSBlobList& l) {
             TListRecord first = l.Record(rt::Blank, 6);
             const int32_t second = l.Record(rt::Blank, 0).Close();
             first.Word(1).Word(2).Word(3);
             EXPECT_EQ(first.Close(), xlsOK);
             return second;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXLSBlobList list;
        ASSERT_EQ(WriteNumber(list, 1, 0.5), xlsOK);
        const uint32_t kept = list.TotalSize();
        EXPECT_EQ(c.write(list), xlsFailed);
        const uint32_t added = list.TotalSize() - kept; // a record closed right before the refusal
        EXPECT_TRUE(added == 0 || added == 10);
        ASSERT_EQ(WriteNumber(list, 2, 0.75), xlsOK) << "the list takes records again";

        TXLSBlobList expected;
        ASSERT_EQ(WriteNumber(expected, 1, 0.5), xlsOK);
        if (added != 0) {
            ASSERT_EQ(expected.Record(rt::Blank, 6).Word(1).Word(2).Word(3).Close(), xlsOK);
        }
        ASSERT_EQ(WriteNumber(expected, 2, 0.75), xlsOK);
        EXPECT_EQ(Written(list), Written(expected));
    }
}

TEST(ListRecord, TransferToHandsEveryPageOnAndEmptiesTheList)
{
    TXLSBlobList list;
    Fill(list, P - 4);
    for (uint16_t row = 0; row < 10000; ++row)
        ASSERT_EQ(WriteNumber(list, row, row), xlsOK);
    const Bytes stream = Written(list);

    testing::TMemoryStream out;
    EXPECT_EQ(list.TransferTo(out), xlsOK);
    EXPECT_EQ(out.Bytes(), stream);
    EXPECT_EQ(list.TotalSize(), 0u);
    EXPECT_EQ(list.Count(), 0u);

    TXLSBlobList again;
    for (uint16_t row = 0; row < 10000; ++row)
        ASSERT_EQ(WriteNumber(again, row, row), xlsOK);
    testing::TMemoryStream shortOfSpace(100);
    EXPECT_EQ(again.TransferTo(shortOfSpace), xlsFailed);
    EXPECT_EQ(shortOfSpace.WriteCalls(), 1) << "nothing is handed on after the failed page";
    EXPECT_EQ(again.Count(), 0u);
}

} // namespace
} // namespace vandrilo
