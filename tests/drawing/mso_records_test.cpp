/*
 * Checks the shape, anchor and unknown records byte by byte, then a rule that every record class
 * has to keep. Size must announce exactly what AddData appends, because GetData returns a buffer
 * of that size, or null when it is 0. Records supplies the objects for this check as a list of
 * named factories, so a new record class or state is covered by adding an entry there.
 */
#include "drawing/mso_anchor.h"
#include "drawing/mso_dgg.h"
#include "drawing/mso_opt.h"
#include "drawing/mso_records.h"
#include "drawing/mso_test_bytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vandrilo {
namespace {

using testing::Bytes;
using testing::Used;
using testing::Written;

TEST(MsoFbtSp, WritesShapeTypeAsInstanceThenIdAndFlags)
{
    // The arguments are version, flags and shape type. The type becomes the instance, 75 << 4 | 2
    // = 0x04B2, while the flags go into the body after the shape id.
    TMsoFbtSp frame(2, 0x00000A00, 75);
    frame.SetShapeId(1025);
    EXPECT_EQ(frame.Size(), 16u);
    EXPECT_EQ(Written(frame), (Bytes{0xB2, 0x04, 0x0A, 0xF0, 8, 0, 0, 0,
                                     0x01, 0x04, 0, 0, 0x00, 0x0A, 0, 0}));

    TMsoFbtSp group(2, 5, 0);
    group.SetShapeId(1024);
    EXPECT_EQ(Written(group), (Bytes{0x02, 0x00, 0x0A, 0xF0, 8, 0, 0, 0,
                                     0x00, 0x04, 0, 0, 5, 0, 0, 0}));
}

TEST(MsoFbtClientAnchor, SetsRowsBeforeColumnsAndWritesColumnsFirst)
{
    TMsoFbtClientAnchor anchor;
    anchor.SetOption(3);
    // Takes row and row offset before column and column offset for each corner, the reverse of the
    // written order. Both start cells are 1, so only the end corner, row 29 and column 11, reveals
    // a mix-up. The body is nine 16-bit values, 18 bytes.
    anchor.SetClientAnchor(1, 0, 1, 0, 29, 60, 11, 125);
    EXPECT_EQ(anchor.Option(), 3) << "the flags stay";
    EXPECT_EQ(anchor.Row2(), 29);
    EXPECT_EQ(anchor.Col2Offs(), 125);
    EXPECT_EQ(anchor.Size(), 26u);
    EXPECT_EQ(Written(anchor), (Bytes{0x00, 0x00, 0x10, 0xF0, 18, 0, 0, 0,
                                      3, 0,          // flags
                                      1, 0, 0, 0,    // Col1, Col1Offs
                                      1, 0, 0, 0,    // Row1, Row1Offs
                                      11, 0, 125, 0, // Col2, Col2Offs
                                      29, 0, 60, 0}));
}

TEST(MsoFbtUnknown, WritesItsHeaderAndBodyOrNothing)
{
    TXLSBlob body(16);
    for (const uint32_t colour : {0x0800000Du, 0x0800000Cu, 0x08000017u, 0x100000F7u})
        body.AddLong(colour);
    // The record takes over the moved body, which must not be used afterwards.
    const TMsoFbtUnknown splitMenuColors(TMSOHeader(0, 4, msofbtSplitMenuColors, 16), std::move(body));
    EXPECT_EQ(splitMenuColors.Size(), 24u);
    EXPECT_EQ(Written(splitMenuColors),
              (Bytes{0x40, 0x00, 0x1E, 0xF1, 16, 0, 0, 0, 0x0D, 0, 0, 0x08, 0x0C, 0, 0, 0x08,
                     0x17, 0, 0, 0x08, 0xF7, 0, 0, 0x10}));

    TMsoFbtUnknown headless;
    // Without a header there is no type to write, so the record counts as empty even though it has
    // data.
    headless.Data().AddLong(1);
    EXPECT_EQ(headless.Size(), 0u);
    EXPECT_EQ(headless.GetData(), nullptr);

    // A header that misstates the body length is written with the true one.
    TXLSBlob two(2);
    two.AddWord(0xBEEF);
    const TMsoFbtUnknown misstated(TMSOHeader(1, 2, 0xF123, 100), std::move(two));
    // Writing the true length of 2 matters because a reader uses it to find the next record; 100
    // would lead it far past the end.
    EXPECT_EQ(Written(misstated), (Bytes{0x21, 0x00, 0x23, 0xF1, 2, 0, 0, 0, 0xEF, 0xBE}));
    EXPECT_EQ(misstated.Header()->Length(), 100u) << "the header kept is as given";
}

// Every record class, in the states that change its size.
std::vector<std::pair<const char*, std::function<std::unique_ptr<TMsoFbt>()>>> Records()
{
    // Holds factories instead of finished records, so each check gets a new object. The common
    // return type TMsoFbt lets one loop treat them all alike.
    return {
        {"Sp", [] { return std::make_unique<TMsoFbtSp>(2, 0xA00, 75); }},
        {"ClientAnchor", [] { return std::make_unique<TMsoFbtClientAnchor>(); }},
        {"Unknown without header", [] { return std::make_unique<TMsoFbtUnknown>(); }},
        {"Unknown", [] {
             TXLSBlob body;
             body.AddString("abc");
             return std::make_unique<TMsoFbtUnknown>(TMSOHeader(0, 0, 0xF00D, 3), std::move(body));
         }},
        {"empty OPT", [] { return std::make_unique<TMsoFbtOpt>(); }},
        {"OPT with simple and complex properties", [] {
             auto opt = std::make_unique<TMsoFbtOpt>();
             opt->SetLongValue(0x03BF, 0x00080000);
             opt->SetWideStringValue(0x0380, u"name");
             opt->SetWideStringValue(0x0381, u"");
             opt->SetLongValue(0x0104, 1);
             return opt;
         }},
        {"OPT with complex flag but value 0", [] {
             auto opt = std::make_unique<TMsoFbtOpt>();
             opt->SetWideStringValue(0x0380, u"xyz");
             // The value of a complex property is the byte count of its extra data. Setting it to
             // 0 after the text gives a state in which Size and AddData must still reach the same
             // answer.
             opt->SetLongValue(0x0380, 0);
             return opt;
         }},
        {"empty Dgg", [] { return std::make_unique<TMsoFbtDGG>(); }},
        {"Dgg with clusters", [] {
             auto dgg = std::make_unique<TMsoFbtDGG>();
             for (int drawing = 0; drawing < 3; ++drawing) {
                 const uint32_t id = dgg->RegisterDrawing();
                 // 1500 shapes overflow one cluster, 1024 + 476, so three drawings produce six
                 // clusters.
                 for (int shape = 0; shape < 1500; ++shape)
                     dgg->GetShapeId(id);
             }
             return dgg;
         }},
    };
}

TEST(MsoFbt, SizeAndAddDataAgreeForEveryRecord)
{
    for (const auto& [name, make] : Records()) {
        SCOPED_TRACE(name);
        const auto record = make();
        const uint32_t size = record->Size();

        TXLSBlob unsized;
        unsized.AddWord(0x7777); // records append after what is there
        record->AddData(unsized);
        // The two bytes already present have to stay, and the record adds exactly its announced
        // size.
        EXPECT_EQ(unsized.DataLength(), 2 + size);
        EXPECT_EQ(unsized.GetWord(0), 0x7777);

        const auto data = record->GetData();
        // A record that writes nothing returns null and has no header to look at, so the remaining
        // checks are skipped.
        if (size == 0) {
            EXPECT_EQ(data, nullptr);
            continue;
        }
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->BuffSize(), size) << "AddData did not grow the exactly sized buffer";
        EXPECT_EQ(data->DataLength(), size);
        // The bytes must be the same whether the record starts at 0 or after other data, so the
        // leading word is left out of the comparison.
        EXPECT_EQ(Used(*data), Bytes(unsized.Bytes().begin() + 2, unsized.Bytes().end()));
        // Offset 4 is the length field of the record header, which does not count its own 8 bytes.
        EXPECT_EQ(data->GetLong(4), size - 8) << "the header length covers the rest";
    }
}

} // namespace
} // namespace vandrilo
