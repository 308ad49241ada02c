/*
 * Covers the number format table: looking up and numbering texts, telling date formats, and
 * writing FORMAT records. Built-in texts keep their fixed low indexes, while new texts are
 * numbered from 164. A record is produced only for an index the table holds a text of its own for,
 * and GetNumFormatBlob returns null for the others. File format 1 gives the BIFF5 layout and 2 the
 * BIFF8 one.
 */
#include "formats/num_format_list.h"
#include "formats/record_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::TExpected;
using testing::Used;

TEST(NumFormatList, AddValueFindsBuiltinsAndNumbersCustomFormatsFrom164)
{
    TXLSNumFormatList formats;
    struct Case {
        std::u16string text;
        int32_t index;
        bool isDate;
    };
    // The cases share one table, so their order matters: the second yyyy-mm-dd must find 164
    // again, and m/d/yy becomes 166 because only 164 and 165 are taken by then.
    const Case cases[] = {
        {u"0.00", 2, false},
        {u"General", 0, false},
        {u"@", 49, false},
        {u"M/D/YY", 14, true},
        {u"_(\"$\"* #,##0_);_(\"$\"* (#,##0);_(\"$\"* \"-\"_);_(@_)", 42, false},
        {u"yyyy-mm-dd", 164, true},
        {u"0.000", 165, false},
        {u"yyyy-mm-dd", 164, true},
        {u"m/d/yy", 166, true}, // built-in texts match exactly, letter case included
        {u"", 0, false},        // nothing to define: General
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formats.AddValue(c.text), c.index) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(formats.IsDateFormat(c.index), c.isDate) << c.index;
    }
    // The size is the highest index plus one, not the number of texts: three custom formats end at
    // 166.
    EXPECT_EQ(formats.ListSize(), 167);
    EXPECT_FALSE(formats.KeyExist(u"0.00"));
}

TEST(NumFormatList, GetItemPrefersOwnTextsThenBuiltins)
{
    TXLSNumFormatList formats;
    formats.AddValue(u"0.000");
    struct Case {
        int32_t index;
        std::u16string text;
    };
    // 23 is a gap among the built-ins, 163 lies just below the custom range and 165 just past the
    // last entry. These and a negative index give an empty text.
    const Case cases[] = {
        {14, u"M/D/YY"}, {23, u""}, {41, u"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"},
        {163, u""},      {164, u"0.000"}, {165, u""}, {-1, u""},
    };
    for (const auto& c : cases) EXPECT_EQ(formats.GetItem(c.index), c.text) << c.index;
    EXPECT_TRUE(formats.IsDateFormat(14));
    EXPECT_FALSE(formats.IsDateFormat(2));
    EXPECT_TRUE(formats.IsDateFormat(46));
}

TEST(NumFormatList, DateTestLooksForDoubledDateLetters)
{
    struct Case {
        std::u16string text;
        bool isDate;
    };
    // A pair counts only when the same letter stands twice in a row, in either case, so mM passes
    // and dmy does not. Quotes make no difference to the test.
    const Case cases[] = {
        {u"dd", true}, {u"mM", true}, {u"YY", true}, {u"hh:mm", true}, {u"ss.0", true},
        {u"d/m/y", false}, {u"h:m:s", false}, {u"dmy", false}, {u"0.00", false}, {u"\"MM\"0", true},
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TXLSNumFormatList::IsDateFormatValue(c.text), c.isDate) << std::string(c.text.begin(), c.text.end());
}

TEST(NumFormatList, SetItemStoresAtAnIndexAndResetsItsDateFlag)
{
    TXLSNumFormatList formats;
    // Index 14 is a date format by default. The text stored over it is not, so a flag kept from
    // the built-in would be wrong.
    formats.SetItem(14, u"0.0");
    EXPECT_FALSE(formats.IsDateFormat(14));
    EXPECT_EQ(formats.GetItem(14), u"0.0");
    formats.SetItem(200, u"hh");
    EXPECT_TRUE(formats.IsDateFormat(200));
    EXPECT_EQ(formats.ListSize(), 201);
    // The next number follows the highest index in use, 200, and does not fill the gap from 164.
    EXPECT_EQ(formats.AddValue(u"new"), 201);
}

TEST(NumFormatList, FormatRecordsOnlyForOwnFormats)
{
    TXLSNumFormatList formats;
    for (int32_t i = 0; i < formats.ListSize(); ++i) EXPECT_EQ(formats.GetNumFormatBlob(i, 2), nullptr) << i;

    ASSERT_EQ(formats.AddValue(u"0.000"), 164);
    int32_t records = 0;
    for (int32_t i = 0; i < formats.ListSize(); ++i) records += formats.GetNumFormatBlob(i, 2) != nullptr;
    EXPECT_EQ(records, 1);
    // Length 15 is the index (2), the character count (2), the width flag (1) and five 2-byte
    // characters. BIFF5 has a one-byte count and one byte per character, which gives 2 + 1 + 5 =
    // 8.
    const Bytes biff8 = TExpected().Word(0x041E).Word(15).Word(164).Word(5).Byte(1).Wide(u"0.000");
    EXPECT_EQ(Used(formats.GetNumFormatBlob(164, 2)), biff8);
    const Bytes biff5 = TExpected().Word(0x041E).Word(8).Word(164).Byte(5).Ansi("0.000");
    EXPECT_EQ(Used(formats.GetNumFormatBlob(164, 1)), biff5);

    // A loaded file's format at a built-in index is written too.
    formats.SetItem(5, u"#,##0 \u20AC");
    // With no code page argument the euro sign becomes the single byte 0x80, its place in
    // Windows-1252.
    const Bytes euro = TExpected().Word(0x041E).Word(10).Word(5).Byte(7).Ansi("#,##0 \x80");
    EXPECT_EQ(Used(formats.GetNumFormatBlob(5, 1)), euro);
}

TEST(NumFormatList, UsedCurrencyAndAccountingBuiltinsAreWrittenOthersNot)
{
    // Readers show their own locale's text for these unless the file
    // defines them; the other built-ins mean the same everywhere.
    TXLSNumFormatList formats;
    const std::u16string currency = u"\"$\"#,##0.00;[Red](\"$\"#,##0.00)";
    const std::u16string accounting = u"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)";
    // Adding one of these texts returns the built-in index and also marks it for writing. 0.00
    // below gets its index 2 in the same way but no record.
    ASSERT_EQ(formats.AddValue(currency), 8);
    ASSERT_EQ(formats.AddValue(accounting), 43);
    ASSERT_EQ(formats.AddValue(u"0.00"), 2);
    ASSERT_EQ(formats.AddValue(currency), 8); // found again, not numbered anew
    std::vector<int32_t> written;
    for (int32_t i = 0; i < formats.ListSize(); ++i)
        if (formats.GetNumFormatBlob(i, 2) != nullptr) written.push_back(i);
    EXPECT_EQ(written, (std::vector<int32_t>{8, 43}));
    const Bytes record = Used(formats.GetNumFormatBlob(8, 2));
    const auto length = static_cast<uint16_t>(currency.size());
    const Bytes expected =
        TExpected().Word(0x041E).Word(5 + 2 * length).Word(8).Word(length).Byte(1).Wide(currency);
    EXPECT_EQ(record, expected);
}

TEST(NumFormatList, LongFormatTextsAreCutTo255Characters)
{
    TXLSNumFormatList formats;
    // The emoji takes two UTF-16 units, so the text has 256. A cut at 255 would fall between them,
    // which leaves 254 in the record, while the table keeps the text whole.
    const int32_t index = formats.AddValue(std::u16string(254, u'0') + u"\U0001F600");
    EXPECT_EQ(formats.GetItem(index).size(), 256u);
    const Bytes biff8 = Used(formats.GetNumFormatBlob(index, 2));
    ASSERT_EQ(biff8.size(), 4u + 5 + 2 * 254); // the cut does not split the pair
    EXPECT_EQ(biff8[6] | biff8[7] << 8, 254);
    const Bytes biff5 = Used(formats.GetNumFormatBlob(index, 1));
    ASSERT_EQ(biff5.size(), 4u + 3 + 254);
    // The BIFF5 count is a single byte at offset 6, after the header and the index, so it can't
    // express more than 255.
    EXPECT_EQ(biff5[6], 254);
}

} // namespace
} // namespace vandrilo
