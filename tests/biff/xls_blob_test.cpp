#include <vandrilo/xls_error.h>
#include "biff/xls_blob.h"
#include "support/memory_stream.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace vandrilo {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Used(const TXLSBlob& blob)
{
    return {blob.Bytes().begin(), blob.Bytes().end()};
}

TEST(XLSBlob, StoresNumbersAndTextLittleEndianGrowingExactly)
{
    TXLSBlob blob; // unsized: every store grows the capacity to exactly what it needs
    blob.AddByte(0xFF);
    blob.AddWord(0x0809);
    blob.AddLong(0x11223344);
    blob.AddDouble(1.0);
    blob.AddString("Ab");
    blob.AddWideString(u"\u00E9Z");
    EXPECT_EQ(Used(blob), (Bytes{0xFF, 0x09, 0x08, 0x44, 0x33, 0x22, 0x11,
                                 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 'A', 'b', 0xE9, 0x00, 'Z', 0x00}));
    EXPECT_EQ(blob.BuffSize(), blob.DataLength());

    EXPECT_EQ(blob.GetWord(1), 0x0809);
    EXPECT_EQ(blob.GetLong(3), 0x11223344u);
    EXPECT_EQ(blob.GetDouble(7), 1.0);
}

TEST(XLSBlob, ReverseStoresAndReadsMostSignificantFirst)
{
    TXLSBlob blob(14);
    blob.SetReverse(true);
    blob.AddWord(0x0102);
    blob.AddLong(0x03040506);
    blob.AddDouble(-2.5);
    EXPECT_EQ(Used(blob), (Bytes{1, 2, 3, 4, 5, 6, 0xC0, 0x04, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(blob.GetWord(0), 0x0102);
    EXPECT_EQ(blob.GetLong(2), 0x03040506u);
    EXPECT_EQ(blob.GetDouble(6), -2.5);
}

TEST(XLSBlob, SetStoresAtPositionWithoutMovingLength)
{
    TXLSBlob blob(8);
    blob.AddWord(0x003C);
    blob.AddWord(0);
    blob.SetWord(0x1234, 2); // a length filled in afterwards
    EXPECT_EQ(Used(blob), (Bytes{0x3C, 0, 0x34, 0x12}));

    blob.SetLong(0xAABBCCDD, 10); // beyond the capacity: grows, length stays
    EXPECT_EQ(blob.BuffSize(), 14u);
    EXPECT_EQ(blob.DataLength(), 4u);
    EXPECT_EQ(blob.GetLong(10), 0xAABBCCDDu);

    blob.SetString("xy", 4);
    blob.SetWideString(u"q", 6);
    blob.SetByte(7, 8);
    blob.SetDouble(0.5, 14);
    EXPECT_EQ(blob.GetString(4, 2), "xy");
    EXPECT_EQ(blob.GetWideString(6, 2), u"q");
    EXPECT_EQ(blob.GetByte(8), 7);
    EXPECT_EQ(blob.GetDouble(14), 0.5);
    EXPECT_EQ(blob.BuffSize(), 22u);
    EXPECT_EQ(blob.DataLength(), 4u);
}

TEST(XLSBlob, CapacityLengthAndMove)
{
    TXLSBlob empty(0);
    EXPECT_EQ(empty.Buff(), nullptr);
    EXPECT_EQ(empty.BuffSize(), 0u);

    TXLSBlob blob(6);
    ASSERT_NE(blob.Buff(), nullptr);
    EXPECT_EQ(blob.DataLength(), 0u);
    EXPECT_EQ(blob.GetLong(0), 0u) << "a new buffer is zero-filled";
    blob.SetDataSize(4);
    EXPECT_EQ(blob.DataLength(), 4u);
    blob.SetDataSize(100);
    EXPECT_EQ(blob.DataLength(), 6u) << "never beyond the capacity";
    blob.Reset();
    EXPECT_EQ(blob.DataLength(), 0u);
    EXPECT_EQ(blob.BuffSize(), 6u);

    blob.AddLong(0x01020304);
    blob.SetReverse(true);
    TXLSBlob moved(std::move(blob));
    EXPECT_EQ(moved.DataLength(), 4u);
    EXPECT_TRUE(moved.Reverse());
    EXPECT_EQ(blob.DataLength(), 0u); // a moved-from buffer is empty
    EXPECT_EQ(blob.BuffSize(), 0u);
    EXPECT_TRUE(blob.Bytes().empty());
}

TEST(XLSBlob, AddAppendsOtherBufferAndItself)
{
    TXLSBlob head(2);
    head.AddWord(0x0102);
    TXLSBlob tail(5);
    tail.AddByte(9);
    head.Add(tail);
    EXPECT_EQ(Used(head), (Bytes{2, 1, 9}));
    head.Add(head); // the source moves when the buffer grows
    EXPECT_EQ(Used(head), (Bytes{2, 1, 9, 2, 1, 9}));
}

TEST(XLSBlob, RawCopiesStayInsideCapacityAndSource)
{
    TXLSBlob source(6);
    source.AddString("abcdef");
    const std::array<uint8_t, 3> memory{'x', 'y', 'z'};

    struct Case {
        const char* name;
        bool (*copy)(TXLSBlob&, const TXLSBlob&, std::span<const uint8_t>);
        bool accepted;
        const char* bytes; // destination capacity after the copy
        uint32_t length;
    };
    const Case cases[] = {
        {"append range", [](TXLSBlob& d, const TXLSBlob& s, auto) { return d.CopyData(s, 1, 3); },
         true, "bcd\0\0\0", 3},
        {"append all", [](TXLSBlob& d, const TXLSBlob& s, auto) { return d.CopyData(s); },
         true, "abcdef", 6},
        {"to position", [](TXLSBlob& d, const TXLSBlob& s, auto) { return d.CopyData(s, 4, 2, 3); },
         true, "\0\0\0ef\0", 5},
        {"memory to position", [](TXLSBlob& d, const TXLSBlob&, auto m) { return d.CopyMem(m, 1, 2, 4); },
         true, "\0\0\0\0yz", 6},
        {"beyond destination", [](TXLSBlob& d, const TXLSBlob& s, auto) { return d.CopyData(s, 0, 3, 4); },
         false, "\0\0\0\0\0\0", 0},
        {"beyond source", [](TXLSBlob& d, const TXLSBlob& s, auto) { return d.CopyData(s, 4, 3); },
         false, "\0\0\0\0\0\0", 0},
        {"beyond memory", [](TXLSBlob& d, const TXLSBlob&, auto m) { return d.CopyMem(m, 2, 2, 0); },
         false, "\0\0\0\0\0\0", 0},
        {"huge index", [](TXLSBlob& d, const TXLSBlob& s, auto) { return d.CopyData(s, 1, 1, 0xFFFFFFFF); },
         false, "\0\0\0\0\0\0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TXLSBlob dest(6);
        EXPECT_EQ(c.copy(dest, source, memory), c.accepted);
        EXPECT_EQ(Bytes(dest.Buff(), dest.Buff() + 6), Bytes(c.bytes, c.bytes + 6));
        EXPECT_EQ(dest.DataLength(), c.length);
        EXPECT_EQ(dest.BuffSize(), 6u) << "raw copies never grow the buffer";
    }

    TXLSBlob full(4);
    full.AddWord(1);
    EXPECT_FALSE(full.CopyData(source, 0, 3)) << "appending past the capacity is refused";
    EXPECT_TRUE(full.CopyData(source, 0, 2));
    EXPECT_EQ(Used(full), (Bytes{1, 0, 'a', 'b'}));
}

TEST(XLSBlob, FillAndClearKeepLength)
{
    TXLSBlob blob(5);
    blob.AddWord(0xFFFF);
    EXPECT_TRUE(blob.FillByte(1, 3, 0xAB));
    EXPECT_EQ(Bytes(blob.Buff(), blob.Buff() + 5), (Bytes{0xFF, 0xAB, 0xAB, 0xAB, 0}));
    EXPECT_FALSE(blob.FillByte(3, 3, 0xCD));
    EXPECT_EQ(blob.GetByte(4), 0) << "a refused fill writes nothing";
    EXPECT_EQ(blob.DataLength(), 2u);
    blob.Clear();
    EXPECT_EQ(Bytes(blob.Buff(), blob.Buff() + 5), Bytes(5, 0));
    EXPECT_EQ(blob.DataLength(), 2u);
}

TEST(XLSBlob, ReadersStopAtCapacityAndCutAtNul)
{
    TXLSBlob blob;
    blob.AddString(std::string_view("ab\0c", 4));
    blob.AddWideString(std::u16string_view(u"d\0e", 3));
    EXPECT_EQ(blob.GetString(0, 4), "ab");
    EXPECT_EQ(blob.GetStringWithZero(0, 4), std::string("ab\0c", 4));
    EXPECT_EQ(blob.GetWideString(4, 6), u"d");
    EXPECT_EQ(blob.GetWideStringWithZero(4, 6), std::u16string(u"d\0e", 3));
    EXPECT_EQ(blob.GetStringWithZero(8, 100), std::string("e\0", 2)) << "stops at the capacity";
    EXPECT_EQ(blob.GetWideStringWithZero(9, 4), u"") << "an odd trailing byte is no character";
    EXPECT_EQ(blob.GetLong(8), 0x65u) << "bytes beyond the capacity read as 0";
    EXPECT_EQ(blob.GetLong(0xFFFFFFFE), 0u);
}

TEST(XLSBlob, BiffStringsInEveryEncoding)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool shortLength;
        bool hasOption;
        std::u16string text;
        std::u16string withZero;
        uint32_t end;
    };
    const Case cases[] = {
        {"1-byte count, 8-bit", {3, 'a', 0xE9, 'c', 0x77}, true, false, u"a\u00E9c", u"a\u00E9c", 4},
        {"2-byte count, UTF-16", {2, 0, 1, 0x3A, 0x04, 'b', 0}, false, true, u"\u043Ab", u"\u043Ab", 7},
        {"option byte 0 is 8-bit", {2, 0, 0, 'h', 'i'}, false, true, u"hi", u"hi", 5},
        {"NUL cuts only the plain form", {3, 1, 'a', 0, 0, 0, 'b', 0}, true, true, u"a",
         std::u16string(u"a\0b", 3), 8},
        {"count beyond the data", {5, 0, 'x'}, false, false, u"x", u"x", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TXLSBlob blob;
        blob.AddBytes(c.bytes);
        uint32_t position = 0;
        EXPECT_EQ(blob.GetBiffString(position, c.shortLength, c.hasOption), c.text);
        EXPECT_EQ(position, c.end);
        position = 0;
        EXPECT_EQ(blob.GetBiffStringWithZero(position, c.shortLength, c.hasOption), c.withZero);
        EXPECT_EQ(position, c.end);
    }
}

TEST(XLSBlob, WriteReportsWhetherTheStreamTookEveryByte)
{
    TXLSBlob blob(6);
    blob.AddLong(0x04030201);

    testing::TMemoryStream all;
    EXPECT_EQ(blob.Write(all), xlsOK);
    EXPECT_EQ(all.Bytes(), (Bytes{1, 2, 3, 4})) << "only the used bytes";

    testing::TMemoryStream partial(3);
    EXPECT_EQ(blob.Write(partial), xlsFailed);

    testing::TMemoryStream none(0);
    EXPECT_EQ(TXLSBlob(8).Write(none), xlsOK) << "nothing to write is no failure";
}

} // namespace
} // namespace vandrilo
