// AUTOFILTER records written and parsed back, and bodies cut short.
#include "biff/autofilter_records.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace vandrilo {
namespace {

TFilterCondition Condition(TFilterValue kind, uint8_t sign, double number = 0,
                           std::u16string text = {}, bool error = false, uint8_t code = 0)
{
    TFilterCondition c;
    c.Kind = kind, c.Sign = sign, c.Number = number, c.Text = std::move(text);
    c.IsError = error, c.BoolErr = code;
    return c;
}

std::vector<uint8_t> BodyOf(const TXLSBlob& record)
{
    const auto bytes = record.Bytes();
    return std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
}

// Every kind of comparison, and a top 10, comes back as written in both
// file formats (BIFF5 texts in the code page).
TEST(AutoFilterRecords, EveryKindReadsBack)
{
    std::vector<TFilterColumn> columns(5);
    columns[0].Cond1 = Condition(TFilterValue::Number, kSignGreater, -2.5);
    columns[0].Cond2 = Condition(TFilterValue::Text, kSignNotEqual, 0, u"a*\u00e9");
    columns[0].Or = true;
    columns[1].Entry = 7;
    columns[1].Cond1 = Condition(TFilterValue::BoolErr, kSignEqual, 0, {}, false, 1);
    columns[1].Cond2 = Condition(TFilterValue::BoolErr, kSignEqual, 0, {}, true, 0x2A);
    columns[2].Cond1 = Condition(TFilterValue::Blanks, kSignEqual);
    columns[3].Cond1 = Condition(TFilterValue::NonBlanks, kSignNotEqual);
    columns[4].Top10 = true, columns[4].Top = false, columns[4].Percent = true;
    columns[4].TopCount = 40;
    columns[4].Cond1 = Condition(TFilterValue::Number, kSignLessEqual, 12);
    for (const bool biff5 : {false, true}) {
        for (const TFilterColumn& column : columns) {
            SCOPED_TRACE(column.Entry);
            const auto record = AutoFilterRecord(column, biff5, 1252);
            ASSERT_NE(record, nullptr);
            TFilterColumn back;
            ASSERT_TRUE(ParseAutoFilterRecord(BodyOf(*record), biff5, 1252, back));
            EXPECT_EQ(back.Entry, column.Entry);
            EXPECT_EQ(back.Or, column.Or);
            EXPECT_EQ((std::tuple{back.Top10, back.Top, back.Percent, back.TopCount}),
                      (std::tuple{column.Top10, column.Top10 && column.Top, column.Percent,
                                  column.TopCount}));
            for (const auto& [read, wrote] :
                 {std::pair{&back.Cond1, &column.Cond1}, std::pair{&back.Cond2, &column.Cond2}}) {
                EXPECT_EQ(read->Kind, wrote->Kind);
                if (wrote->Kind == TFilterValue::None)
                    continue;
                EXPECT_EQ(read->Sign, wrote->Sign);
                EXPECT_EQ(read->Number, wrote->Number);
                EXPECT_TRUE(read->Text == wrote->Text);
                EXPECT_EQ((std::pair{read->IsError, read->BoolErr}),
                          (std::pair{wrote->IsError, wrote->BoolErr}));
            }
        }
    }
}

// A text wider than Latin-1 is written in UTF-16; one over 255 characters
// has no record.
TEST(AutoFilterRecords, TextsTooLongOrWide)
{
    TFilterColumn column;
    column.Cond1 = Condition(TFilterValue::Text, kSignEqual, 0, u"\u65e5\u672c");
    const auto wide = AutoFilterRecord(column, false, 1252);
    ASSERT_NE(wide, nullptr);
    const auto body = BodyOf(*wide);
    EXPECT_EQ(std::vector<uint8_t>(body.end() - 5, body.end()),
              (std::vector<uint8_t>{1, 0xE5, 0x65, 0x2C, 0x67}));
    column.Cond1.Text = std::u16string(256, u'x');
    EXPECT_EQ(AutoFilterRecord(column, false, 1252), nullptr);
}

// A body cut anywhere, an unknown comparison type or sign, fails to parse
// instead of reading past the record.
TEST(AutoFilterRecords, DamagedBodiesAreRefused)
{
    TFilterColumn column;
    column.Cond1 = Condition(TFilterValue::Text, kSignEqual, 0, u"abc");
    column.Cond2 = Condition(TFilterValue::Number, kSignLess, 4);
    const auto body = BodyOf(*AutoFilterRecord(column, false, 1252));
    TFilterColumn back;
    for (size_t cut = 0; cut < body.size(); ++cut)
        EXPECT_FALSE(ParseAutoFilterRecord(std::span(body.data(), cut), false, 1252, back)) << cut;
    auto bad = body;
    bad[4] = 0x0A; // no such value type
    EXPECT_FALSE(ParseAutoFilterRecord(bad, false, 1252, back));
    bad = body;
    bad[15] = 9; // no such sign
    EXPECT_FALSE(ParseAutoFilterRecord(bad, false, 1252, back));
}

} // namespace
} // namespace vandrilo
