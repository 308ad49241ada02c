/*
 * Checks the XF table: which XFs and fonts reach the file, how the setters derive one XF from
 * another, and how a cell XF falls back on its parent style. XFs live in the list as keys of hex
 * digits, and a setter returns the index of an XF holding the changed key. Saving takes two steps:
 * CreateAllReferredList first picks the XFs in use and numbers them, then GetXFBlob returns the
 * record at a position in that compacted order. The expected records are built field by field and
 * compared byte for byte.
 */
#include "formats/format_list.h"
#include "formats/record_bytes.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::TExpected;
using testing::Used;

constexpr int32_t kBIFF8 = 2;
constexpr int32_t kBIFF5 = 1;

// The leading colons are needed: inside vandrilo, plain testing finds vandrilo::testing with the
// record helpers, so the GoogleTest namespace has to be named from the global scope.
struct FormatListTest : ::testing::Test {
    FormatListTest() { formats.CreateDefault(); }

    // The XF written at position p after compaction.
    Bytes XF(int32_t p, int32_t fileFormat = kBIFF8) const { return Used(formats.GetXFBlob(p, fileFormat)); }

    TlxFormatList formats;
};

// A BIFF8 XF record with no borders, no fill, bottom alignment and fill
// colours 64/65, as all built-in XFs are.
Bytes PlainXF(uint16_t font, uint16_t numFormat, uint16_t type, uint8_t flags)
{
    // The length 20 counts only the bytes after the two header words: three words, four single
    // bytes, two longs and a word give 6 + 4 + 8 + 2. The last word packs the fill colours as 64 |
    // 65 << 7 = 0x20C0.
    return TExpected()
        .Word(0x00E0).Word(20)
        .Word(font).Word(numFormat).Word(type)
        .Byte(0x20).Byte(0).Byte(0).Byte(flags)
        .Long(0).Long(0).Word(0x20C0);
}

TEST_F(FormatListTest, NewWorkbookWritesThe21BuiltinXFs)
{
    formats.CreateAllReferredList();
    ASSERT_EQ(formats.ReferredCount(), 21);
    EXPECT_EQ(XF(0), PlainXF(0, 0, 0xFFF5, 0x00));
    for (int32_t p = 1; p <= 14; ++p) EXPECT_EQ(XF(p), PlainXF(0, 0, 0xFFF5, 0xD0)) << p;
    EXPECT_EQ(XF(15), PlainXF(0, 0, 0x0001, 0x00));
    const uint16_t styleFormats[] = {44, 42, 9, 43, 41};
    // In a style XF a set flag bit marks a group the style does not define. 0xF8 leaves only 0x04,
    // the number format bit, clear, so these five styles supply a number format and nothing else.
    for (int32_t p = 16; p <= 20; ++p) EXPECT_EQ(XF(p), PlainXF(1, styleFormats[p - 16], 0xFFF5, 0xF8)) << p;
    EXPECT_TRUE(XF(21).empty());
    EXPECT_EQ(formats.Fonts().ReferredCount(), 4);
}

TEST_F(FormatListTest, FileXFNumbers)
{
    formats.CreateAllReferredList();
    struct Case {
        int32_t index, number;
    };
    // Save numbers start at 0 here, unlike GetSaveIndex, where 0 means not written. An index
    // beyond the table (21) or below it (-5) falls back to XF 0, so a cell can't point past the
    // written records.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{15, 15}, Case{20, 20}, Case{21, 0}, Case{-5, 0}})
        EXPECT_EQ(formats.XFSaveIndex(c.index), c.number) << c.index;
}

// What setting bold on a cell's format does: the font table gives the bold
// font, the XF table the XF using it.
int32_t SetBold(TlxFormatList& formats, int32_t xf)
{
    const int32_t font = formats.Fonts().SetBold(formats.GetFontIndex(xf), true);
    return formats.SetFontIndex(xf, font, true);
}

TEST_F(FormatListTest, BoldCellFormatIsAppendedOnceAndWrittenWithFontFive)
{
    EXPECT_EQ(formats.Fonts().GetSize(formats.GetFontIndex(0)), 10.0);
    EXPECT_EQ(SetBold(formats, 0), 21);
    // The key is 43 hex digits: font 4, number format 4, protection 1, parent 4, alignment,
    // rotation and indent 2 each, two border words of 8, fill pattern 2, colours 4, group flags 2.
    // Here the font is 4 and the flags are 02, the font bit alone.
    EXPECT_EQ(formats.GetKey(21), u"000400001000020000000000000000000000020C002");
    // XF 15 with a bold font has the same key as the result from XF 0, so the existing entry is
    // found again. Its use count rises to 2 while the list stays at 22 entries.
    EXPECT_EQ(SetBold(formats, 15), 21);
    EXPECT_EQ(formats.ListSize(), 22);
    EXPECT_EQ(formats.GetItem(21)->FRefCount, 2);
    EXPECT_TRUE(formats.Fonts().GetBold(formats.GetFontIndex(21)));
    EXPECT_FALSE(formats.Fonts().GetBold(formats.GetFontIndex(15)));

    formats.CreateAllReferredList();
    EXPECT_EQ(formats.ReferredCount(), 22);
    EXPECT_EQ(formats.Fonts().ReferredCount(), 5);
    // Table font 4 is written as 5 because BIFF files skip font number 4. The flags byte holds the
    // key's flags shifted left by two, so 02 becomes 0x08.
    EXPECT_EQ(XF(21), PlainXF(5, 0, 0x0001, 0x08));
    EXPECT_EQ(formats.XFSaveIndex(21), 21);
}

TEST_F(FormatListTest, OnlyFontsOfWrittenXFsAreWritten)
{
    TXLSFontList& fonts = formats.Fonts();
    const int32_t bold = fonts.SetBold(0, true);
    const int32_t italic = fonts.SetItalic(0, true);
    const int32_t xf = formats.SetFontIndex(0, bold, true);
    formats.SetFontIndex(xf, italic, true); // the bold XF loses its only user
    formats.CreateAllReferredList();
    EXPECT_EQ(fonts.ReferredCount(), 5);
    // A save index of 0 means the font gets no record. The italic font is then the fifth one
    // written, after the four default fonts.
    EXPECT_EQ(fonts.GetSaveIndex(bold), 0);
    EXPECT_EQ(fonts.GetSaveIndex(italic), 5);
    EXPECT_EQ(formats.ReferredCount(), 22);
}

TEST_F(FormatListTest, ReplaceIndexDecidesWhetherTheOldXFKeepsItsUse)
{
    const int32_t locked = formats.SetProtection(0, 3, true);
    ASSERT_EQ(formats.GetItem(locked)->FRefCount, 1);
    const int32_t copy = formats.SetNumFormatIndex(locked, 2, false);
    EXPECT_EQ(formats.GetItem(locked)->FRefCount, 1);
    EXPECT_EQ(formats.GetItem(copy)->FRefCount, 1);
    // With true as the last argument the use moves to the new XF, so the old count drops from 1 to
    // 0. The call above passed false, which left the old XF its use and gave the copy one of its
    // own.
    const int32_t moved = formats.SetNumFormatIndex(locked, 3, true);
    EXPECT_EQ(formats.GetItem(locked)->FRefCount, 0);
    EXPECT_EQ(formats.GetItem(moved)->FRefCount, 1);
}

TEST_F(FormatListTest, GroupSettersWriteTheirFieldsAndFlag)
{
    struct Case {
        const char* what;
        int32_t (*set)(TlxFormatList&);
        std::u16string key;
    };
    // Flag values by group: number format 01, font 02, alignment 04, borders 08, interior 10,
    // protection 20. A setter marks just its own group, even when it starts from style XF 0.
    const Case cases[] = {
        {"number format", [](TlxFormatList& f) { return f.SetNumFormatIndex(0, 0xA4, true); },
         u"000000A41000020000000000000000000000020C001"},
        {"protection", [](TlxFormatList& f) { return f.SetProtection(0, 2, true); },
         u"000000002000020000000000000000000000020C020"},
        {"alignment", [](TlxFormatList& f) { return f.SetAlignment(15, {0x1B, 0xFF, 0x52}, true); },
         u"00000000100001BFF5200000000000000000020C004"},
        {"borders", [](TlxFormatList& f) { return f.SetBorders(0, {0x12345678, 0x9ABCDEF0}, true); },
         u"0000000010000200000123456789ABCDEF00020C008"},
        {"interior", [](TlxFormatList& f) { return f.SetInterior(0, {0x11, 0x4208}, true); },
         u"0000000010000200000000000000000000011420810"},
    };
    for (const auto& c : cases) {
        // A fresh table per case keeps the expected index at 21, the first slot after the 21
        // built-in XFs.
        TlxFormatList table;
        table.CreateDefault();
        const int32_t index = c.set(table);
        EXPECT_EQ(index, 21) << c.what;
        EXPECT_EQ(table.GetKey(index), c.key) << c.what;
    }
}

TEST_F(FormatListTest, GroupsComeFromTheParentStyleUnlessTheXFDefinesThem)
{
    // Cell XFs whose parent is the Currency style XF 16 (number format 44,
    // font 1; the style leaves everything but the number format undefined).
    const int32_t plain = formats.SetKey(0, u"000300001001020000000000000000000000020C000");
    // Same key as plain except for flag 01, so the number format field counts although it is 0. In
    // the next key the flag is clear, but the nonzero value 2 is enough to override the style's
    // 44.
    const int32_t ownFormat = formats.SetKey(0, u"000300001001020000000000000000000000020C001");
    const int32_t ownFormatValue = formats.SetKey(0, u"000300021001020000000000000000000000020C000");
    const int32_t ownFont = formats.SetKey(0, u"000300001001020000000000000000000000020C002");
    // The parent field is 0x0500 = 1280, which is no entry of the table. The XF's own values then
    // stand: font 3 and number format 0.
    const int32_t lostParent = formats.SetKey(0, u"000300001050020000000000000000000000020C000");
    struct Case {
        const char* what;
        int32_t index, font, numFormat;
    };
    const Case cases[] = {
        {"default cell XF through Normal", 0, 0, 0},
        {"style XF itself", 16, 1, 44},
        {"inherits the number format", plain, 3, 44},
        {"own number format by flag", ownFormat, 3, 0},
        {"own number format by value", ownFormatValue, 3, 2},
        {"own font", ownFont, 3, 44},
        {"parent outside the table", lostParent, 3, 0},
        {"index outside the table", 500, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formats.GetFontIndex(c.index), c.font) << c.what;
        EXPECT_EQ(formats.GetNumFormatIndex(c.index), c.numFormat) << c.what;
    }
    // Normal (XF 0) defines alignment and fill; they reach XF 15 from there.
    EXPECT_EQ(formats.GetAlignment(0), (TXFAlignment{0x20, 0, 0}));
    EXPECT_EQ(formats.GetInterior(0), (TXFInterior{0, 0x20C0}));
    EXPECT_EQ(formats.GetProtection(0), 1);
}

TEST_F(FormatListTest, BordersAndFillInBothRecordForms)
{
    // Left 1, right 2, top 3, bottom 4; left colour 8, right 9, top 10,
    // bottom 11; solid fill; rotation 255 (stacked); indent byte 0x15.
    const int32_t xf = formats.SetKey(0, u"000100A41000025FF15048843210000058A0120C83E");
    formats.CreateAllReferredList();
    const int32_t p = formats.GetSaveIndex(xf) - 1;
    const Bytes biff8 = TExpected()
                            .Word(0x00E0).Word(20)
                            .Word(1).Word(0xA4).Word(0x0001)
                            .Byte(0x25).Byte(0xFF).Byte(0x15).Byte(0xF8)
                            .Long(0x04884321).Long(0x0400058A).Word(0x20C8);
    EXPECT_EQ(XF(p), biff8);
    const Bytes biff5 = TExpected()
                            .Word(0x00E0).Word(16)
                            .Word(1).Word(0xA4).Word(0x0001)
                            .Word(0x25 | 1 << 8 | 0x3E << 10)
                            .Word(0x20C8).Word(0x1701).Word(0x148B).Word(0x0488);
    EXPECT_EQ(XF(p, kBIFF5), biff5);
}

TEST_F(FormatListTest, Biff5OrientationFromRotation)
{
    struct Case {
        uint32_t rotation;
        int orientation;
    };
    for (const Case c : {Case{0, 0}, Case{45, 0}, Case{46, 2}, Case{135, 2}, Case{136, 3}, Case{180, 3},
                         Case{255, 1}}) {
        std::u16string key(formats.GetKey(15));
        WriteKeyField(key, xfkey::kRotation, c.rotation);
        TlxFormatList table;
        table.CreateDefault();
        const int32_t xf = table.SetKey(0, key);
        table.CreateAllReferredList();
        const Bytes record = Used(table.GetXFBlob(table.GetSaveIndex(xf) - 1, kBIFF5));
        ASSERT_EQ(record.size(), 20u);
        // The alignment word follows the 4 header bytes and three words, at offset 10. Its high
        // byte, record[11], carries the orientation in the low two bits, below the group flags.
        EXPECT_EQ(record[11] & 0x03, c.orientation) << c.rotation;
    }
}

TEST_F(FormatListTest, BuiltinStylesXFsOfANewWorkbook)
{
    const TXLSStyles& styles = formats.Styles();
    ASSERT_EQ(styles.ListSize(), 6);
    // These are XF indexes in style order. Through the XFs' number formats they stand for 43, 44,
    // 41, 42, 9 and General.
    const int32_t xfs[] = {19, 16, 20, 17, 18, 0};
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(styles.GetXFIndex(i), xfs[i]) << i;
}

TEST_F(FormatListTest, ClearEmptiesEveryTable)
{
    formats.Formats().AddValue(u"0.000");
    formats.SetProtection(0, 0, true);
    formats._Clear();
    EXPECT_EQ(formats.ListSize(), 0);
    EXPECT_EQ(formats.DefaultCount(), 16);
    EXPECT_EQ(formats.Styles().ListSize(), 0);
    EXPECT_EQ(formats.Fonts().ListSize(), 0);
    EXPECT_FALSE(formats.Formats().KeyExist(u"0.000"));
    // Custom numbering starts over at 164, which shows that the earlier entry is gone and not
    // merely hidden.
    EXPECT_EQ(formats.Formats().AddValue(u"0.000"), 164);
}

} // namespace
} // namespace vandrilo
