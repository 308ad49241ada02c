// Formulas and names read into the formula engine: shared formulas
// expanded for each cell, array formulas, defined names, and formulas the
// engine cannot take keeping their cached values.
#include "reader/reader_fixture.h"
#include "reader/stream_builder.h"
#include "support/saved_workbook.h"

#include "biff/names.h"
#include "biff/record_ids.h"
#include "reader/formula_reader.h"
#include <vandrilo/names.h>
#include <vandrilo/range.h>
#include <vandrilo/xls_error.h>

namespace vandrilo {
namespace {

using testing::BodyBuilder;
using testing::Bytes;
using testing::CellValue;
using testing::FormulaBody;
using testing::OneSheetStream;
using testing::ReadStream;
using testing::RecordList;

Bytes Number(double value)
{
    return BodyBuilder().F64(value);
}
const Bytes kExpB1 = {0x01, 0, 0, 1, 0}; // tExp naming B1

Bytes NumberRecord(uint16_t row, uint16_t col, double value)
{
    return BodyBuilder().U16(row).U16(col).U16(15).F64(value);
}

Variant FormulaAt(const testing::ReadBack& back, int32_t row, int32_t col)
{
    return back.book->WorkSheets().Get(1)->RCRange(row, col, row, col)->Formula();
}

// A1:A3 hold 1, 2, 3. B1:B3 share "A1*10" (tRefN one column left, the row
// relative), C1:C3 share "SUM($A$1:A1)" (tAreaN with an absolute first
// corner). The cached results are the file's: B1 holds 99 on purpose, so
// a value read without calculating shows it.
RecordList SharedFormulaSheet()
{
    const Bytes timesTen = {0x4C, 0, 0, 0xFF, 0xC0, 0x1E, 10, 0, 0x05};
    const Bytes runningSum = {0x2D, 0, 0, 0, 0, 0, 0, 0xFE, 0xC0, 0x22, 1, 4, 0};
    const Bytes expC1 = {0x01, 0, 0, 2, 0};
    RecordList sheet;
    for (uint16_t r = 0; r < 3; ++r)
        sheet.push_back({rt::Number, NumberRecord(r, 0, r + 1)});
    sheet.push_back({rt::Formula, FormulaBody(0, 1, Number(99), kExpB1)});
    sheet.push_back(
        {rt::ShrFmla, BodyBuilder().U16(0).U16(2).U8(1).U8(1).U8(0).U8(3).U16(9).Raw(timesTen)});
    sheet.push_back({rt::Formula, FormulaBody(0, 2, Number(1), expC1)});
    sheet.push_back(
        {rt::ShrFmla, BodyBuilder().U16(0).U16(2).U8(2).U8(2).U8(0).U8(3).U16(13).Raw(runningSum)});
    for (uint16_t r = 1; r < 3; ++r) {
        sheet.push_back({rt::Formula, FormulaBody(r, 1, Number(10.0 * (r + 1)), kExpB1)});
        sheet.push_back({rt::Formula, FormulaBody(r, 2, Number(r == 1 ? 3 : 6), expC1)});
    }
    return sheet;
}

TEST(FormulaReader, SharedFormulasBecomeEachCellsOwn)
{
    const auto back = ReadStream(OneSheetStream({}, SharedFormulaSheet()));
    ASSERT_EQ(back.result, xlsOK);
    EXPECT_EQ(back.report.FormulasValueOnly, 0u);
    EXPECT_EQ(FormulaAt(back, 1, 2), Variant::String(u"=A1*10"));
    EXPECT_EQ(FormulaAt(back, 3, 2), Variant::String(u"=A3*10"));
    EXPECT_EQ(FormulaAt(back, 2, 3), Variant::String(u"=SUM($A$1:A2)"));
    EXPECT_EQ(FormulaAt(back, 3, 3), Variant::String(u"=SUM($A$1:A3)"));
    // The cached results show without calculating; Calculate computes.
    EXPECT_EQ(CellValue(back, 1, 2), Variant::Double(99));
    EXPECT_EQ(CellValue(back, 3, 3), Variant::Double(6));
    back.book->Calculate();
    EXPECT_EQ(CellValue(back, 1, 2), Variant::Double(10));
    EXPECT_EQ(CellValue(back, 3, 2), Variant::Double(30));
}

// Offsets wrap around the sheet's edges: one row up from row 1 is row
// 65,536, one column left of A is IV.
TEST(FormulaReader, SharedOffsetsWrapAroundTheSheet)
{
    const TCompiledFormula shared{{0x4C, 0xFF, 0xFF, 0xFF, 0xC0}, 5};
    TCompiledFormula own;
    ASSERT_TRUE(ExpandSharedFormula(shared, 0, 0, own));
    EXPECT_EQ(own.Bytes, (std::vector<uint8_t>{0x44, 0xFF, 0xFF, 0xFF, 0xC0}));
    ASSERT_TRUE(ExpandSharedFormula(shared, 5, 3, own));
    EXPECT_EQ(own.Bytes, (std::vector<uint8_t>{0x44, 4, 0, 2, 0xC0}));
    EXPECT_FALSE(ExpandSharedFormula({{0x4C, 0, 0}, 3}, 0, 0, own));
}

TEST(FormulaReader, ArrayFormulaFillsItsArea)
{
    // B1:B2 = {A1:A2*2}; B1's FORMULA, then ARRAY, then B2's FORMULA.
    const Bytes tokens = {0x65, 0, 0, 1, 0, 0, 0xC0, 0, 0xC0, 0x1E, 2, 0, 0x05};
    const RecordList sheet = {
        {rt::Number, NumberRecord(0, 0, 1)},
        {rt::Number, NumberRecord(1, 0, 2)},
        {rt::Formula, FormulaBody(0, 1, Number(2), kExpB1)},
        {rt::Array, BodyBuilder().U16(0).U16(1).U8(1).U8(1).U16(0).U32(0).U16(13).Raw(tokens)},
        {rt::Formula, FormulaBody(1, 1, Number(4), kExpB1)},
    };
    const auto back = ReadStream(OneSheetStream({}, sheet));
    ASSERT_EQ(back.result, xlsOK);
    EXPECT_EQ(back.report.FormulasValueOnly, 0u);
    IXLSWorksheet& s = *back.book->WorkSheets().Get(1);
    EXPECT_EQ(s.RCRange(1, 2, 2, 2)->FormulaArray(), Variant::String(u"=A1:A2*2"));
    EXPECT_EQ(FormulaAt(back, 2, 2), Variant::String(u"=A1:A2*2"));
    EXPECT_EQ(CellValue(back, 2, 2), Variant::Double(4));
    s.RCRange(2, 1, 2, 1)->SetValue(Variant::Double(5));
    EXPECT_EQ(CellValue(back, 2, 2), Variant::Double(10));
}

// The workbook's own SUPBOOK and one EXTERNSHEET entry for sheet S; a
// workbook name Rate, a hidden name Local of S, and a built-in filter
// database the names table does not take.
RecordList NameGlobals()
{
    const auto name = [](uint16_t options, const std::string& text, uint16_t sheet,
                         const Bytes& tokens) {
        return BodyBuilder()
            .U16(options)
            .U8(0)
            .U8(static_cast<uint32_t>(text.size()))
            .U16(static_cast<uint32_t>(tokens.size()))
            .U16(0)
            .U16(sheet)
            .U32(0)
            .U8(0)
            .Ascii(text)
            .Raw(tokens);
    };
    const Bytes half = BodyBuilder().U8(0x1F).F64(0.5);
    const Bytes a1 = {0x3A, 0, 0, 0, 0, 0, 0};
    const Bytes area = {0x3B, 0, 0, 0, 0, 9, 0, 0, 0, 1, 0};
    return {
        {rt::SupBook, BodyBuilder().U16(1).U16(0x0401)},
        {rt::ExternSheet, BodyBuilder().U16(1).U16(0).U16(0).U16(0)},
        {rt::Name, name(0, "Rate", 0, half)},
        {rt::Name, name(0x0001, "Local", 1, a1)},
        {rt::Name, name(0x0021, "\x0D", 1, area)},
    };
}

// B1 = Rate*Local: two tName tokens of NAME records 1 and 2.
RecordList NameSheet()
{
    const Bytes tokens = {0x43, 1, 0, 0, 0, 0x43, 2, 0, 0, 0, 0x05};
    return {{rt::Number, NumberRecord(0, 0, 4)},
            {rt::Formula, FormulaBody(0, 1, Number(2), tokens)}};
}

void ExpectNames(const testing::ReadBack& back)
{
    IXLSWorksheet& sheet = *back.book->WorkSheets().Get(1);
    EXPECT_EQ(back.book->Names().RefersTo(u"Rate"), Variant::String(u"=0.5"));
    EXPECT_EQ(sheet.Names().RefersTo(u"Local"), Variant::String(u"=S!$A$1"));
    EXPECT_EQ(back.book->Names().Count(), 1);
    const TXLSCustomNames* own = back.book->_Names().FindSheetNames(sheet.SheetID());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->ItemByName(u"Local")->IsHidden());
    EXPECT_EQ(FormulaAt(back, 1, 2), Variant::String(u"=Rate*Local"));
    back.book->Calculate();
    EXPECT_EQ(CellValue(back, 1, 2), Variant::Double(2));
}

TEST(FormulaReader, NamesGoToTheNamesTable)
{
    const auto back = ReadStream(OneSheetStream(NameGlobals(), NameSheet()));
    ASSERT_EQ(back.result, xlsOK);
    EXPECT_EQ(back.report.NamesNotTaken, 1u); // the filter database
    EXPECT_EQ(back.report.FormulasValueOnly, 0u);
    ExpectNames(back);
}

// Read, changed and saved, formulas stay formulas and names stay names;
// the saved results are calculated after the change.
TEST(FormulaReader, FormulasAndNamesSurviveAChangeAndASave)
{
    RecordList sheet = SharedFormulaSheet();
    sheet.push_back(
        {rt::Formula, FormulaBody(5, 1, Number(2), {0x43, 1, 0, 0, 0, 0x43, 2, 0, 0, 0, 0x05})});
    const auto first = ReadStream(OneSheetStream(NameGlobals(), sheet));
    ASSERT_EQ(first.result, xlsOK);
    first.book->WorkSheets().Get(1)->RCRange(1, 1, 1, 1)->SetValue(Variant::Double(5));
    const auto saved = testing::SaveInMemory(*first.book);
    ASSERT_EQ(saved.result, 1);
    const auto back = ReadStream(saved.stream);
    ASSERT_EQ(back.result, xlsOK);
    EXPECT_EQ(back.report.FormulasValueOnly, 0u);
    EXPECT_EQ(FormulaAt(back, 3, 3), Variant::String(u"=SUM($A$1:A3)"));
    EXPECT_EQ(FormulaAt(back, 6, 2), Variant::String(u"=Rate*Local"));
    EXPECT_EQ(back.book->Names().RefersTo(u"Rate"), Variant::String(u"=0.5"));
    EXPECT_EQ(back.book->WorkSheets().Get(1)->Names().RefersTo(u"Local"),
              Variant::String(u"=S!$A$1"));
    EXPECT_EQ(CellValue(back, 1, 2), Variant::Double(50));
    EXPECT_EQ(CellValue(back, 3, 3), Variant::Double(10));
    EXPECT_EQ(CellValue(back, 6, 2), Variant::Double(2.5));
}

// Formulas the engine cannot take keep their cached value and are counted.
TEST(FormulaReader, UndecodableFormulasKeepTheirValues)
{
    const RecordList globals = {
        {rt::SupBook, BodyBuilder().U16(1).U16(3).U8(0).Ascii("x.x").U16(1).U8(0).Ascii("A")},
        {rt::ExternSheet, BodyBuilder().U16(1).U16(0).U16(0).U16(0)},
    };
    const struct {
        const char* what;
        Bytes tokens;
    } cases[] = {
        {"unknown token", {0xFF}},
        {"token past the end", {0x1E, 7}},
        {"tExp naming nothing", {0x01, 9, 0, 9, 0}},
        {"tNameX", {0x59, 0, 0, 1, 0, 0, 0}},
        {"reference into another file", {0x5A, 0, 0, 0, 0, 0, 0xC0}},
        {"tTbl", {0x02, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const RecordList sheet = {{rt::Formula, FormulaBody(0, 0, Number(42), c.tokens)}};
        const auto back = ReadStream(OneSheetStream(globals, sheet));
        ASSERT_EQ(back.result, xlsOK) << c.what;
        EXPECT_EQ(back.report.FormulasValueOnly, 1u) << c.what;
        EXPECT_EQ(CellValue(back, 1, 1), Variant::Double(42)) << c.what;
        EXPECT_EQ(FormulaAt(back, 1, 1), Variant::Double(42)) << c.what;
    }
}

// BIFF5 tokens are read through their BIFF8 form; those it cannot take
// keep the value.
TEST(FormulaReader, Biff5FormulasAreRead)
{
    const RecordList biff5 = {
        {rt::Formula, FormulaBody(0, 0, Number(42), {0x1E, 7, 0, 0x44, 0x00, 0xC0, 0x01, 0x03})},
        {rt::Formula, FormulaBody(1, 0, Number(5), {0x39, 0xFF, 0xFF})},
    };
    const auto back = ReadStream(OneSheetStream({}, biff5, false));
    ASSERT_EQ(back.result, xlsOK);
    EXPECT_EQ(back.report.FormulasValueOnly, 1u);
    EXPECT_EQ(FormulaAt(back, 1, 1), Variant::String(u"=7+B1"));
    EXPECT_EQ(FormulaAt(back, 2, 1), Variant::Double(5));
}

} // namespace
} // namespace vandrilo
