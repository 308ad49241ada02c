// The workbook's protection of its structure and of its windows: written
// as WINDOWPROTECT, PROTECT and PASSWORD, and read back.
#include "reader/reader_fixture.h"
#include "support/road_workbook.h"
#include "support/saved_workbook.h"

#include <vandrilo/xls_error.h>

namespace vandrilo {
namespace {

using testing::Body;
using testing::SaveInMemory;

TEST(WorkbookProtection, StructureAndWindowsAreWrittenAndReadBack)
{
    struct TCase {
        bool Structure, Windows;
    };
    for (const TCase c : {TCase{true, false}, TCase{false, true}, TCase{true, true}}) {
        SCOPED_TRACE(std::to_string(c.Structure) + std::to_string(c.Windows));
        auto book = testing::RoadWorkbook();
        book->Protect("b\xC3\xB6ok", c.Structure, c.Windows);
        EXPECT_TRUE(book->isProtected());
        for (const int32_t format : {1, 2}) {
            const auto saved = SaveInMemory(*book, format);
            ASSERT_EQ(saved.result, xlsOK);
            const auto ids = saved.SubstreamIds(0);
            const auto windows = std::find(ids.begin(), ids.end(), 0x0019);
            ASSERT_NE(windows, ids.end());
            EXPECT_EQ(std::vector<uint16_t>(windows, windows + 3),
                      (std::vector<uint16_t>{0x0019, 0x0012, 0x0013}));
            EXPECT_EQ(saved.Find(0x0019)->body, Body({c.Windows ? 1 : 0, 0}));
            EXPECT_EQ(saved.Find(0x0012)->body, Body({c.Structure ? 1 : 0, 0}));
            EXPECT_EQ(testing::Le16(saved.Find(0x0013)->body, 0), EncodePassword(u"b\u00F6ok"));

            auto back = testing::ReadStream(saved.stream);
            EXPECT_TRUE(back.book->isProtected());
            EXPECT_EQ(back.book->ProtectStructure(), c.Structure);
            EXPECT_EQ(back.book->ProtectWindows(), c.Windows);
            EXPECT_FALSE(back.book->UnProtect(u"book"));
            EXPECT_TRUE(back.book->UnProtect(u"b\u00F6ok"));
        }
    }
}

TEST(WorkbookProtection, NothingChangesWithoutAPartOrWithTheWrongPassword)
{
    auto book = testing::RoadWorkbook();
    book->Protect(u"", false, false);
    EXPECT_FALSE(book->isProtected());
    EXPECT_EQ(SaveInMemory(*book).Find(0x0012), nullptr);

    book->Protect(u"one", false, true);
    book->Protect(u"two", true, false);
    EXPECT_FALSE(book->ProtectStructure());
    EXPECT_TRUE(book->ProtectWindows());
    // The default protects the structure only, as before.
    EXPECT_TRUE(book->UnProtect(u"one"));
    book->Protect();
    EXPECT_TRUE(book->ProtectStructure());
    EXPECT_FALSE(book->ProtectWindows());
}

} // namespace
} // namespace vandrilo
