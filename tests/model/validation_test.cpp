// Data validations and conditional formats through the object model and
// the DVAL/DV and CONDFMT/CF records they become.
#include "support/saved_workbook.h"
#include <vandrilo/format_constants.h>
#include <vandrilo/hyperlinks.h>
#include <vandrilo/range.h>
#include <vandrilo/range_format.h>
#include <vandrilo/validation.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace vandrilo {
namespace {

using testing::Body;
using testing::Bytes;
using testing::SaveInMemory;

constexpr uint16_t kDVal = 0x01B2, kDv = 0x01BE, kCondFmt = 0x01B0, kCF = 0x01B1, kHLink = 0x01B8;

class Rules : public ::testing::Test {
protected:
    TXLSValidation Validation(const char* a, const char* b)
    {
        return FSheet.Range(a, b)->Validation();
    }
    TXLSFormatConditions Conditions(const char* a, const char* b)
    {
        return FSheet.Range(a, b)->FormatConditions();
    }

    std::shared_ptr<TXLSWorkbook> FBook = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet& FSheet = *FBook->WorkSheets().Add();
};

// The whole record of a plain rule: options, four empty texts (one NUL
// each), the two formulas with their sizes, one area.
TEST_F(Rules, AWholeNumberRuleIsWrittenAsOneDvRecord)
{
    ASSERT_EQ(
        Validation("B2", "C4").Add(xlValidateWholeNumber, xlValidAlertStop, xlBetween, "1", "10"),
        1);
    const auto saved = SaveInMemory(*FBook);
    ASSERT_EQ(saved.result, 1);
    const auto* dval = saved.Find(kDVal);
    ASSERT_NE(dval, nullptr);
    EXPECT_EQ(dval->body, Body({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}));
    const auto* dv = saved.Find(kDv);
    ASSERT_NE(dv, nullptr);
    EXPECT_EQ(dv->body, Body({0x01, 0x01, 0x0C, 0x00, // whole, allow blank, show both
                              1,    0,    0,    0,    1,    0,  0, 0, 1, 0,
                              0,    0,    1,    0,    0,    0,                 // four empty texts
                              3,    0,    0,    0,    0x1E, 1,  0,             // = 1
                              3,    0,    0,    0,    0x1E, 10, 0,             // = 10
                              1,    0,    1,    0,    3,    0,  1, 0, 2, 0})); // B2:C4
}

// The options word holds the type, style, operator and switches; a literal
// list is one text token with NUL between the items.
TEST_F(Rules, OptionsAndLiteralListsAreEncodedAsTheFileNamesThem)
{
    TXLSValidation list = Validation("A1", "A1");
    ASSERT_EQ(list.Add(xlValidateList, xlValidAlertInformation, xlBetween, "a,\u00e9"), 1);
    list.SetInCellDropdown(false);
    list.SetIgnoreBlank(false);
    list.SetShowInput(false);
    list.SetInputTitle(u"\u65e5");
    ASSERT_EQ(
        Validation("A2", "A2").Add(xlValidateTextLength, xlValidAlertWarning, xlLessEqual, "=5"),
        1);
    const auto saved = SaveInMemory(*FBook);
    ASSERT_EQ(saved.CountOf(kDv), 2u);
    const Bytes& first = saved.Find(kDv)->body;
    EXPECT_EQ(testing::Le32(first, 0), 0x000802A3u); // list, information, no drop-down, error shown
    EXPECT_EQ(Bytes(first.begin() + 4, first.begin() + 9), Body({1, 0, 1, 0xE5, 0x65}))
        << "UTF-16 title";
    const auto formula = std::find(first.begin(), first.end(), 0x17);
    ASSERT_NE(formula, first.end());
    EXPECT_EQ(Bytes(formula, formula + 6), Body({0x17, 3, 0, 'a', 0, 0xE9}));
    const Bytes& second = saved.Find(kDv, &*saved.Find(kDv) - saved.records.data() + 1)->body;
    EXPECT_EQ(testing::Le32(second, 0), 0x007C0116u); // text length, warning, less or equal
}

TEST_F(Rules, RefusedValidationsChangeNothing)
{
    const std::string list255 = std::string(253, 'x') + ",y";
    struct Case {
        const char* what;
        int32_t type, alert, op;
        std::string f1, f2;
        int32_t expected;
    } cases[] = {
        {"formula that does not compile", xlValidateCustom, xlValidAlertStop, xlBetween, "=SUM(",
         "", -1},
        {"unknown function", xlValidateCustom, xlValidAlertStop, xlBetween, "=NOSUCH(1)", "", -1},
        {"list over 255 characters", xlValidateList, xlValidAlertStop, xlBetween, list255 + "z", "",
         -1},
        {"list of 255 characters", xlValidateList, xlValidAlertStop, xlBetween, list255, "", 1},
        {"between without a second formula", xlValidateWholeNumber, xlValidAlertStop, xlBetween,
         "1", "", -1},
        {"no formula", xlValidateDecimal, xlValidAlertStop, xlGreater, "", "", -1},
        {"unknown type", 8, xlValidAlertStop, xlBetween, "1", "2", -1},
        {"unknown style", xlValidateDecimal, 4, xlGreater, "1", "", -1},
        {"unknown operator", xlValidateDecimal, xlValidAlertStop, 9, "1", "", -1},
        {"constant array", xlValidateCustom, xlValidAlertStop, xlBetween, "=SUM({1,2})>0", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXLSValidation v = Validation("C3", "C3");
        v.Delete();
        EXPECT_EQ(v.Add(c.type, c.alert, c.op, c.f1, c.f2), c.expected);
        EXPECT_EQ(v.Exists(), c.expected == 1);
    }
    TXLSValidation none = Validation("H8", "H8");
    EXPECT_THROW(none.Type(), EXLSError);
    EXPECT_THROW(none.SetInputTitle("x"), EXLSError);
    EXPECT_EQ(none.Modify(xlValidateDecimal, xlValidAlertStop, xlGreater, "1"), -1);
    TXLSValidation v = Validation("C3", "C3");
    ASSERT_EQ(v.Add(xlValidateInputOnly), 1);
    EXPECT_THROW(v.SetInputTitle(std::string(33, 't')), EXLSError);
    EXPECT_THROW(v.SetErrorMessage(std::string(226, 'e')), EXLSError);
    v.SetErrorMessage(std::string(225, 'e'));
    EXPECT_EQ(v.ErrorMessage().size(), 225u);
}

// A new rule takes its cells from the rules that had them; what is left of
// an older rule keeps what its relative references name, though its first
// cell moves.
TEST_F(Rules, ANewRuleCutsItsCellsOutOfOlderOnes)
{
    ASSERT_EQ(Validation("A1", "A3").Add(xlValidateCustom, xlValidAlertStop, xlBetween, "=B1>0"),
              1);
    ASSERT_EQ(Validation("A1", "A1").Add(xlValidateDecimal, xlValidAlertStop, xlGreater, "5"), 1);
    EXPECT_EQ(Validation("A1", "A1").Type(), xlValidateDecimal);
    EXPECT_EQ(Validation("A2", "A2").Formula1(), u"=B2>0");
    EXPECT_EQ(Validation("A3", "A3").Type(), xlValidateCustom);
    Validation("A2", "A3").Delete();
    EXPECT_FALSE(Validation("A2", "A2").Exists());
    EXPECT_TRUE(Validation("A1", "A1").Exists());

    // One rule over several areas: one DV record listing them all.
    ASSERT_EQ(
        Validation("C1", "C1").Add(xlValidateCustom, xlValidAlertStop, xlBetween, "=D1<>\"\""), 1);
    ASSERT_EQ(Validation("C1", "C1").AddRange(*FSheet.Range("E5", "F6")), 1);
    EXPECT_EQ(Validation("F6", "F6").Formula1(), u"=D1<>\"\"");
    const auto saved = SaveInMemory(*FBook);
    ASSERT_EQ(saved.CountOf(kDv), 2u);
    const Bytes& dv = saved.records[&*saved.Find(kDv) - saved.records.data() + 1].body;
    EXPECT_EQ(Bytes(dv.end() - 18, dv.end()),
              Body({2, 0, 0, 0, 0, 0, 2, 0, 2, 0, 4, 0, 5, 0, 4, 0, 5, 0}));
    // D1 is kept as an offset from the rule's first cell C1: RefN, row 0,
    // column +1, both relative.
    const Bytes refN = Body({0x4C, 0, 0, 1, 0xC0});
    EXPECT_NE(std::search(dv.begin(), dv.end(), refN.begin(), refN.end()), dv.end());
}

TEST_F(Rules, ModifyKeepsTheTextsAndChangesTheTest)
{
    TXLSValidation v = Validation("B1", "B4");
    ASSERT_EQ(v.Add(xlValidateWholeNumber, xlValidAlertStop, xlBetween, "1", "2"), 1);
    v.SetErrorTitle("Title");
    ASSERT_EQ(Validation("B3", "B3")
                  .Modify(xlValidateDate, xlValidAlertWarning, xlLess, "=DATE(2024,1,1)"),
              1);
    EXPECT_EQ(v.Type(), xlValidateDate);
    EXPECT_EQ(v.Operator(), xlLess);
    EXPECT_EQ(v.AlertStyle(), xlValidAlertWarning);
    EXPECT_EQ(v.Formula1(), u"=DATE(2024,1,1)");
    EXPECT_EQ(v.Formula2(), u"");
    EXPECT_EQ(v.ErrorTitle(), u"Title");
}

// A CF rule: its type and operator, the formula sizes, then the format with
// only the blocks it uses, then the formulas; CONDFMT gives the areas and
// the box around them.
TEST_F(Rules, AConditionalFormatIsWrittenAsCondFmtAndCf)
{
    TXLSFormatCondition rule = Conditions("B2", "C3").Add(xlCellValue, xlGreater, "7");
    rule.SetFontColorIndex(3);
    rule.SetBold(true);
    ASSERT_EQ(Conditions("B2", "B2").AddRange(*FSheet.Range("E9", "E9")), 1);
    const auto saved = SaveInMemory(*FBook);
    ASSERT_EQ(saved.result, 1);
    const auto* condfmt = saved.Find(kCondFmt);
    ASSERT_NE(condfmt, nullptr);
    EXPECT_EQ(condfmt->body, Body({1, 0, 2, 0, 1, 0, 8, 0, 1, 0, 4, 0, // one rule, id 1, B2:E9
                                   2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 8, 0, 8, 0, 4, 0, 4, 0}));
    const auto* cf = saved.Find(kCF);
    ASSERT_NE(cf, nullptr);
    const Bytes& b = cf->body;
    ASSERT_EQ(b.size(), 6u + 6 + 118 + 3);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 12),
              Body({1, 5, 3, 0, 0, 0, 0xFF, 0xFF, 0x3F, 0x04, 0, 0}));
    EXPECT_EQ(testing::Le16(b, 12 + 72), 700) << "bold";
    EXPECT_EQ(testing::Le32(b, 12 + 80), 10u) << "red, palette entry 10";
    EXPECT_EQ(testing::Le32(b, 12 + 100), 0u) << "weight used";
    // Readers take the weight with the style bit, so the italic bit is
    // used too (not italic); strikeout is left alone.
    EXPECT_EQ(testing::Le32(b, 12 + 88), 0x80u);
    EXPECT_EQ(Bytes(b.end() - 3, b.end()), Body({0x1E, 7, 0}));
}

TEST_F(Rules, ConditionalFormatsRefuseWhatTheFileCannotHold)
{
    FBook->WorkSheets().Add()->SetName(u"Other");
    TXLSFormatConditions c = Conditions("A1", "A4");
    EXPECT_THROW(c.Add(xlExpression, 0, "=Other!A1>0"), EXLSError) << "another sheet";
    EXPECT_THROW(c.Add(xlCellValue, xlBetween, "1"), EXLSError) << "no second formula";
    EXPECT_THROW(c.Add(xlCellValue, 0, "1"), EXLSError) << "no operator";
    EXPECT_THROW(c.Add(xlExpression, 0, "=SUM("), EXLSError) << "does not compile";
    EXPECT_EQ(c.Count(), 0);
    for (int k = 0; k < 3; ++k)
        c.Add(xlCellValue, xlEqual, std::to_string(k));
    EXPECT_THROW(c.Add(xlCellValue, xlEqual, "3"), EXLSError) << "a fourth rule";
    EXPECT_EQ(c.Count(), 3);
    c.Item(2).Delete();
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Item(2).Formula1(), u"=2");
    EXPECT_THROW(c.Item(3), EXLSError);
    Conditions("A2", "A2").Delete();
    EXPECT_EQ(Conditions("A1", "A1").Count(), 2);
    EXPECT_EQ(Conditions("A2", "A2").Count(), 0);
}

// Conditional formats come before the hyperlinks, validations after them;
// BIFF5 has neither.
TEST_F(Rules, RecordsStandAroundTheHyperlinksAndOnlyInBiff8)
{
    Conditions("A1", "A1").Add(xlExpression, 0, "=TRUE").SetItalic(true);
    ASSERT_EQ(Validation("A1", "A1").Add(xlValidateDecimal, xlValidAlertStop, xlGreater, "0"), 1);
    ASSERT_EQ(FSheet.Hyperlinks().Add(*FSheet.Range("B1", "B1"), u"https://example.com"), 1);
    const auto ids = SaveInMemory(*FBook).SubstreamIds(1);
    const auto at = [&](uint16_t id) { return std::ranges::find(ids, id) - ids.begin(); };
    EXPECT_LT(at(kCondFmt), at(kCF));
    EXPECT_LT(at(kCF), at(kHLink));
    EXPECT_LT(at(kHLink), at(kDVal));
    EXPECT_EQ(at(kDVal) + 1, at(kDv));
    const auto biff5 = SaveInMemory(*FBook, 1);
    ASSERT_EQ(biff5.result, 1);
    for (const uint16_t id : {kDVal, kDv, kCondFmt, kCF})
        EXPECT_EQ(biff5.CountOf(id), 0u) << id;
}

} // namespace
} // namespace vandrilo
