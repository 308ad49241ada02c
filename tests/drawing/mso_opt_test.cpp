/*
 * Checks the property table of a shape and its single entries. An entry is a 2-byte option word,
 * made of a 14-bit id and two flags, and a 4-byte value. Entries are written in id order whatever
 * the order of the calls, and the extra data of complex ones follows after the last entry. The
 * item tests cover the flags and the size rule that the table relies on when it counts its bytes.
 */
#include "drawing/mso_opt.h"
#include "drawing/mso_test_bytes.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::Used;
using testing::Written;

TEST(MsoFbtOpt, PictureFramePropertiesAreWrittenInIdOrder)
{
    TMsoFbtOpt opt;
    opt.SetLongValue(0x03BF, 0x00080000);
    opt.SetLongValue(0x0104, 1);
    opt.Item(0x0104)->SetisBlipID(true);
    EXPECT_EQ(opt.Size(), 20u);
    // The instance holds the number of properties, so 2 << 4 | 3 gives 0x0023. Bit 14 marks a BLIP
    // id and turns 0x0104 into 0x4104, written as 04 41.
    EXPECT_EQ(Written(opt), (Bytes{0x23, 0x00, 0x0B, 0xF0, 12, 0, 0, 0,
                                   0x04, 0x41, 1, 0, 0, 0,
                                   0xBF, 0x03, 0, 0, 0x08, 0}));
}

TEST(MsoFbtOpt, EmptyTableStillWritesItsHeader)
{
    const TMsoFbtOpt opt;
    EXPECT_EQ(opt.Size(), 8u);
    EXPECT_EQ(Written(opt), (Bytes{0x03, 0x00, 0x0B, 0xF0, 0, 0, 0, 0}));
}

TEST(MsoFbtOpt, ExtraDataFollowsTheFixedPartInIdOrder)
{
    TMsoFbtOpt opt;
    opt.SetWideStringValue(0x03BF, u"ab");
    opt.SetLongValue(0x0104, 7);
    opt.SetWideStringValue(0x0080, u""); // an empty text is its terminator alone
    // The value of a complex property is the byte count of its extra data, 2 for the UTF-16
    // terminator. With the six fixed bytes the item takes 8.
    EXPECT_EQ(opt.Item(0x0080)->Value(), 2u);
    EXPECT_EQ(opt.Item(0x0080)->Size(), 8u);
    EXPECT_EQ(opt.Size(), 8 + 3 * 6 + 2 + 6u);
    // Bit 15 marks a complex property, so 0x03BF is written as 0x83BF. The extra data carries no
    // ids: only its order and the byte counts in the entries tell which piece belongs to which
    // property.
    EXPECT_EQ(Written(opt), (Bytes{0x33, 0x00, 0x0B, 0xF0, 26, 0, 0, 0,
                                   0x80, 0x80, 2, 0, 0, 0,       // 0x0080 complex, 2 bytes
                                   0x04, 0x01, 7, 0, 0, 0,       // 0x0104 simple
                                   0xBF, 0x83, 6, 0, 0, 0,       // 0x03BF complex, 6 bytes
                                   0, 0,                         // extra data of 0x0080
                                   'a', 0, 'b', 0, 0, 0}));      // extra data of 0x03BF
}

TEST(MsoFbtOpt, MissingPropertiesReadEmptyAndSettingCreatesThem)
{
    TMsoFbtOpt opt;
    EXPECT_EQ(opt.LongValue(0x0107), 0u);
    EXPECT_EQ(opt.WideStringValue(0x0380), u"");
    EXPECT_EQ(opt.Item(0x0107), nullptr);
    EXPECT_FALSE(opt.isDefined(0x0107));
    EXPECT_EQ(opt.Count(), 0u) << "reading creates nothing";

    opt.SetLongValue(0x0107, 0x00FF00);
    opt.SetWideStringValue(0x0380, u"Picture \u00E9");
    EXPECT_TRUE(opt.isDefined(0x0107));
    EXPECT_EQ(opt.LongValue(0x0107), 0x00FF00u);
    EXPECT_EQ(opt.WideStringValue(0x0380), u"Picture \u00E9");
    EXPECT_EQ(opt.WideStringValue(0x0107), u"") << "a simple property has no text";
    EXPECT_EQ(opt.Count(), 2u);

    opt.DeleteItem(0x0107);
    // Deleting an id that was never set leaves the table as it is.
    opt.DeleteItem(0x0999);
    EXPECT_FALSE(opt.isDefined(0x0107));
    EXPECT_EQ(opt.Count(), 1u);

    opt.SetLongValue(0x4104, 1); // beyond 14 bits: no such property
    EXPECT_EQ(opt.Count(), 1u);
}

TEST(MsoFbtOpt, SetItemFilesThePropertyUnderItsId)
{
    TMsoFbtOpt opt;
    // The item comes with id 1 but is filed under 0x0104: SetItem overwrites the id and keeps the
    // BLIP flag, hence 0x4104 below.
    auto item = std::make_unique<TMsoFbtOptItem>(0x0001, 42);
    item->SetisBlipID(true);
    opt.SetItem(0x0104, std::move(item));
    ASSERT_NE(opt.Item(0x0104), nullptr);
    EXPECT_EQ(opt.Item(0x0104)->Option(), 0x4104);
    EXPECT_EQ(opt.LongValue(0x0104), 42u);

    // A second item under the same id takes the place of the first, so the count stays at 1.
    opt.SetItem(0x0104, std::make_unique<TMsoFbtOptItem>(0x0104, 9));
    EXPECT_EQ(opt.LongValue(0x0104), 9u);
    EXPECT_EQ(opt.Count(), 1u);

    // Neither an id beyond 14 bits nor a null item adds an entry.
    opt.SetItem(0x4000, std::make_unique<TMsoFbtOptItem>(0, 1));
    opt.SetItem(0x0200, nullptr);
    EXPECT_EQ(opt.Count(), 1u);
}

TEST(MsoFbtOptItem, IdKeepsItsFlagsAndFitsIn14Bits)
{
    TMsoFbtOptItem item(0x0104, 1);
    item.SetisBlipID(true);
    item.SetisComplex(true);
    EXPECT_EQ(item.Option(), 0xC104);
    // Changing the id replaces the low 14 bits only; both flags survive, which makes 0xC000 |
    // 0x3FFF = 0xFFFF.
    item.SetPid(0x3FFF);
    EXPECT_EQ(item.Option(), 0xFFFF);
    item.SetPid(0x4000);
    EXPECT_EQ(item.Pid(), 0x3FFF) << "an id beyond 14 bits is refused";
    item.SetisBlipID(false);
    item.SetisComplex(false);
    EXPECT_EQ(item.Option(), 0x3FFF);
    EXPECT_EQ(TMsoFbtOptItem(0x8001).Option(), 0) << "the constructor refuses it too";
}

TEST(MsoFbtOptItem, ExtraDataCountsOnlyWhenItIsWritten)
{
    struct Case {
        const char* name;
        bool complex;
        uint32_t value;
        bool data;
        uint32_t size;
    };
    // Extra data counts only when the item is complex, its value is not 0 and data is present. The
    // first row alone meets all three, so its size is 6 + 4 = 10.
    const Case cases[] = {
        {"complex with data", true, 4, true, 10},
        {"complex, value 0", true, 0, true, 6},
        {"complex without data", true, 4, false, 6},
        {"simple with data", false, 4, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMsoFbtOptItem item(0x0380, c.value);
        item.SetisComplex(c.complex);
        if (c.data) {
            auto data = std::make_unique<TXLSBlob>(4);
            data->AddLong(0x01020304);
            item.SetExtraData(std::move(data));
        }
        EXPECT_EQ(item.Size(), c.size);
        TMsoFbtOpt opt;
        // Moves the item away, so its own size has to be checked before this line.
        opt.SetItem(0x0380, std::make_unique<TMsoFbtOptItem>(std::move(item)));
        EXPECT_EQ(Written(opt).size(), 8 + c.size) << "the table writes what it counts";
    }
}

} // namespace
} // namespace vandrilo
