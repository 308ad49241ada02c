// Data validations and conditional formats read back: the same rules as
// were saved, the same records when saved again, damaged records skipped.
#include "biff/record_ids.h"
#include "reader/reader_fixture.h"
#include "reader/stream_builder.h"
#include "support/saved_workbook.h"
#include <vandrilo/format_constants.h>
#include <vandrilo/validation.h>

#include <sstream>

namespace vandrilo {
namespace {

using testing::BodyBuilder;
using testing::Bytes;
using testing::OneSheetStream;
using testing::ReadStream;
using testing::SaveInMemory;

std::shared_ptr<TXLSWorkbook> Reopen(const testing::SavedWorkbook& saved)
{
    std::istringstream in(std::string(saved.file.begin(), saved.file.end()));
    auto book = std::make_shared<TXLSWorkbook>();
    EXPECT_EQ(book->Open(in), xlsOK);
    return book;
}

std::vector<Bytes> RuleRecords(const testing::SavedWorkbook& saved)
{
    std::vector<Bytes> bodies;
    for (const auto& record : saved.records)
        if (record.id == rt::DVal || record.id == rt::Dv || record.id == rt::CondFmt ||
            record.id == rt::CF)
            bodies.push_back(record.body);
    return bodies;
}

TEST(RulesRead, EveryKindOfRuleComesBackAndSavesTheSame)
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet& sheet = *book->WorkSheets().Add();
    const auto range = [&](const char* a, const char* b) { return sheet.Range(a, b); };
    ASSERT_EQ(range("A1", "A2")
                  ->Validation()
                  .Add(xlValidateWholeNumber, xlValidAlertStop, xlBetween, "1", "=B1"),
              1);
    ASSERT_EQ(range("A3", "A3")
                  ->Validation()
                  .Add(xlValidateList, xlValidAlertWarning, xlBetween, "x,\u00fc,\u65e5"),
              1);
    ASSERT_EQ(range("A4", "A4")
                  ->Validation()
                  .Add(xlValidateList, xlValidAlertStop, xlBetween, "=$C$1:$C$4"),
              1);
    ASSERT_EQ(range("A5", "A5")
                  ->Validation()
                  .Add(xlValidateCustom, xlValidAlertInformation, xlBetween, "=ISNUMBER(B5)"),
              1);
    ASSERT_EQ(range("A5", "A5")->Validation().AddRange(*range("D1", "E2")), 1);
    TXLSValidation texts = range("A1", "A1")->Validation();
    texts.SetInputTitle(u"Gr\u00f6\u00dfe");
    texts.SetInputMessage(u"\u65e5\u672c");
    texts.SetErrorTitle("E");
    texts.SetErrorMessage("Whole numbers");
    texts.SetShowInput(false);
    range("A4", "A4")->Validation().SetInCellDropdown(false);
    range("A4", "A4")->Validation().SetIgnoreBlank(false);

    TXLSFormatConditions conditions = range("B2", "C4")->FormatConditions();
    TXLSFormatCondition first = conditions.Add(xlCellValue, xlNotBetween, "=$A$1", "10");
    first.SetFontColorIndex(3);
    first.SetBold(true);
    first.SetUnderline(xlUnderlineStyleDouble);
    first.SetInteriorColorIndex(6);
    TXLSFormatCondition second = conditions.Add(xlExpression, 0, "=B2>C2");
    second.SetItalic(true);
    second.SetStrikethrough(true);
    second.SetBorder(xlEdgeTop, xlDash, xlMedium, 4);
    second.SetBorder(xlEdgeRight, xlContinuous, xlThin, 10);
    ASSERT_EQ(range("B2", "B2")->FormatConditions().AddRange(*range("G7", "G9")), 1);

    const auto saved = SaveInMemory(*book);
    ASSERT_EQ(saved.result, 1);
    auto back = Reopen(saved);
    IXLSWorksheet& read = *back->WorkSheets().Get(1);
    const auto v = [&](const char* cell) { return read.Range(cell, cell)->Validation(); };
    EXPECT_EQ(v("A2").Type(), xlValidateWholeNumber);
    EXPECT_EQ(v("A2").Formula2(), u"=B1");
    EXPECT_EQ(v("A1").InputTitle(), u"Gr\u00f6\u00dfe");
    EXPECT_EQ(v("A1").InputMessage(), u"\u65e5\u672c");
    EXPECT_EQ(v("A1").ErrorMessage(), u"Whole numbers");
    EXPECT_FALSE(v("A1").ShowInput());
    EXPECT_TRUE(v("A1").ShowError());
    EXPECT_EQ(v("A3").Formula1(), u"x,\u00fc,\u65e5");
    EXPECT_EQ(v("A3").AlertStyle(), xlValidAlertWarning);
    EXPECT_EQ(v("A4").Formula1(), u"=$C$1:$C$4");
    EXPECT_FALSE(v("A4").InCellDropdown());
    EXPECT_FALSE(v("A4").IgnoreBlank());
    EXPECT_EQ(v("E2").Formula1(), u"=ISNUMBER(B5)") << "relative to the rule's first cell";
    EXPECT_FALSE(v("A6").Exists());

    TXLSFormatConditions readConditions = read.Range("G8", "G8")->FormatConditions();
    ASSERT_EQ(readConditions.Count(), 2);
    TXLSFormatCondition one = readConditions.Item(1), two = readConditions.Item(2);
    EXPECT_EQ(one.Operator(), xlNotBetween);
    EXPECT_EQ(one.Formula1(), u"=$A$1");
    EXPECT_EQ(one.Formula2(), u"=10");
    EXPECT_EQ(one.FontColorIndex(), 3);
    EXPECT_TRUE(one.Bold());
    EXPECT_EQ(one.Underline(), xlUnderlineStyleDouble);
    EXPECT_EQ(one.InteriorColorIndex(), 6);
    EXPECT_EQ(two.Type(), xlExpression);
    EXPECT_EQ(two.Formula1(), u"=B2>C2");
    EXPECT_TRUE(two.Italic());
    EXPECT_TRUE(two.Strikethrough());
    EXPECT_FALSE(two.Bold());
    EXPECT_EQ(two.BorderLineStyle(xlEdgeTop), xlDash);
    EXPECT_EQ(two.BorderColorIndex(xlEdgeRight), 10);
    EXPECT_EQ(two.BorderLineStyle(xlEdgeLeft), xlLineStyleNone);

    const auto again = SaveInMemory(*back);
    ASSERT_EQ(again.result, 1);
    EXPECT_EQ(RuleRecords(again), RuleRecords(saved));
}

// Lying counts, cells off the sheet, unknown types and formulas the engine
// cannot take drop the record (counted as skipped); the good ones stay.
TEST(RulesRead, DamagedRecordsAreSkipped)
{
    const auto dv = [](uint32_t options, uint16_t areaCount, uint16_t lastCol,
                       const Bytes& formula) {
        BodyBuilder b;
        b.U32(options);
        for (int k = 0; k < 4; ++k)
            b.U16(1).U8(0).U8(0);
        b.U16(static_cast<uint32_t>(formula.size())).U16(0).Raw(formula).U16(0).U16(0);
        b.U16(areaCount).U16(0).U16(0).U16(0).U16(lastCol);
        return Bytes(b);
    };
    const Bytes one = {0x1E, 1, 0};
    const auto condfmt = [](uint16_t lastCol) {
        return Bytes(
            BodyBuilder().U16(1).U16(2).U16(0).U16(0).U16(0).U16(0).U16(1).U16(0).U16(0).U16(0).U16(
                lastCol));
    };
    const auto cf = [](uint8_t type, uint8_t op, const Bytes& formula) {
        return Bytes(BodyBuilder()
                         .U8(type)
                         .U8(op)
                         .U16(static_cast<uint32_t>(formula.size()))
                         .U16(0)
                         .U32(0x003FFFFF)
                         .U16(0)
                         .Raw(formula));
    };
    const testing::RecordList sheet = {
        {rt::DVal, BodyBuilder().U16(0).U32(0).U32(0).U32(0xFFFFFFFF).U32(9)},
        {rt::Dv, dv(0x000C0101 | 5 << 20, 1, 0, one)}, // good: whole number < 1 at A1
        {rt::Dv, dv(0x000C0101, 40, 0, one)},          // more areas than bytes
        {rt::Dv, dv(0x000C0101, 1, 300, one)},         // column off the sheet
        {rt::Dv, dv(0x000C0109, 1, 0, one)},           // type 9
        {rt::Dv, dv(0x000C0101, 1, 0, {0xFF, 1, 0})},  // unknown token
        {rt::Dv, Bytes{1, 2, 3}},                      // truncated
        {rt::CF, cf(1, 3, one)},                       // no CONDFMT before it
        {rt::CondFmt, condfmt(1)},
        {rt::CF, cf(1, 3, one)},       // good: equal to 1 over A1:B1
        {rt::CF, cf(1, 9, one)},       // operator 9
        {rt::CF, cf(2, 0, {})},        // formula rule without formula
        {rt::CF, cf(1, 3, {0x1E, 1})}, // formula past the record
        {rt::CondFmt, condfmt(999)},   // column off the sheet
        {rt::CF, cf(1, 3, one)},       // belongs to the refused format
    };
    const auto back = ReadStream(OneSheetStream({}, sheet));
    ASSERT_EQ(back.result, xlsOK);
    IXLSWorksheet& read = *back.book->WorkSheets().Get(1);
    EXPECT_EQ(read.Range("A1", "A1")->Validation().Operator(), xlLess);
    EXPECT_EQ(read.Range("B1", "B1")->FormatConditions().Count(), 1);
    EXPECT_EQ(back.report.SkippedCount(rt::Dv), 5u);
    EXPECT_EQ(back.report.SkippedCount(rt::CF), 5u);
    EXPECT_EQ(back.report.SkippedCount(rt::CondFmt), 1u);
}

} // namespace
} // namespace vandrilo
