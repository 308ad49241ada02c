#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include "model/cell_heap.h"
#include "model/column_info.h"
#include "model/row_info.h"
#include "support/saved_workbook.h"

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using testing::Body;
using testing::Bytes;
using testing::Le16;
using testing::Le32;
using testing::SaveInMemory;
using testing::SavedWorkbook;

struct Book {
    std::shared_ptr<TXLSWorkbook> book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet* sheet = book->WorkSheets().Add();

    void Set(int32_t row, int32_t col, const Variant& value) { sheet->Cells()->Item(row, col)->SetValue(value); }
};

// The body records of the first sheet: from the first ROW/cell/DBCELL to the
// last DBCELL.
std::vector<testing::BiffRecord> SheetBody(const SavedWorkbook& saved)
{
    std::vector<testing::BiffRecord> body;
    bool inSheet = false;
    for (const auto& r : saved.records) {
        if (r.id == 0x0809 && r.position > 0) inSheet = true;
        if (inSheet && r.id == 0x0200) body.clear(), body.push_back(r);
        else if (!body.empty()) body.push_back(r);
        if (!body.empty() && r.id == 0x0029) break;
    }
    // Drop DIMENSIONS and the first footer record.
    return std::vector<testing::BiffRecord>(body.begin() + 1, body.end() - 1);
}

std::vector<uint16_t> IdsOf(const std::vector<testing::BiffRecord>& records)
{
    std::vector<uint16_t> ids;
    for (const auto& r : records) ids.push_back(r.id);
    return ids;
}

TEST(CellRecords, OneNumberAtB2)
{
    Book b;
    b.Set(2, 2, Variant::Integer(1));
    const auto saved = SaveInMemory(*b.book);
    ASSERT_EQ(saved.result, 1);
    const auto body = SheetBody(saved);
    ASSERT_EQ(IdsOf(body), (std::vector<uint16_t>{0x0208, 0x027E, 0x00D7}));
    EXPECT_EQ(body[0].body, Body({1, 0, 1, 0, 2, 0, 0xFF, 0x80, 0, 0, 0, 0, 0, 1, 15, 0}));
    EXPECT_EQ(body[1].body, Body({1, 0, 1, 0, 0, 0, 6, 0, 0, 0}));
    EXPECT_EQ(body[2].body, Body({34, 0, 0, 0, 0, 0}));
    const Bytes index = saved.Find(0x020B)->body;
    ASSERT_EQ(index.size(), 20u);
    EXPECT_EQ(Le32(index, 4), 1u);
    EXPECT_EQ(Le32(index, 8), 2u);
    EXPECT_EQ(Le32(index, 16), body[2].position); // INDEX points at the DBCELL
    EXPECT_EQ(saved.Find(0x0200)->body, Body({1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 2, 0, 0, 0}));
}

TEST(CellRecords, RunsOfNumbersAndBlanks)
{
    Book b;
    b.Set(1, 1, Variant::Integer(1));
    b.Set(1, 2, Variant::Integer(2));
    b.Set(1, 3, Variant::Integer(3));
    b.Set(2, 1, Variant::Integer(1));
    b.Set(2, 2, Variant::Utf8("x"));
    b.Set(2, 3, Variant::Double(2));
    b.Set(2, 4, Variant::Double(3));
    b.Set(3, 1, Variant::Double(1e10));
    b.Set(3, 2, Variant::Boolean(true));
    const auto body = SheetBody(SaveInMemory(*b.book));
    EXPECT_EQ(IdsOf(body), (std::vector<uint16_t>{0x0208, 0x0208, 0x0208, 0x00BD, 0x027E, 0x00FD,
                                                  0x00BD, 0x0203, 0x0205, 0x00D7}));
    EXPECT_EQ(Le16(body[3].body, 2 + 6 * 3 + 2), 2); // MULRK ends at column C
    // B3 follows A3 in its row and takes the same format as a first cell.
    EXPECT_EQ(body[8].body, Body({2, 0, 1, 0, 0, 0, 1, 0}));
}

TEST(CellRecords, RunsCloseAtGapsWhateverOrderTheCellsWereMadeIn)
{
    // Columns 1-3, 5-6 and 127-128 (one run across the middle of the row),
    // made in column order in one workbook and backwards in the other.
    const std::vector<int32_t> columns = {1, 2, 3, 5, 6, 127, 128};
    Book forwards, backwards;
    for (const int32_t col : columns) forwards.Set(1, col + 1, Variant::Integer(col));
    for (auto col = columns.rbegin(); col != columns.rend(); ++col) backwards.Set(1, *col + 1, Variant::Integer(*col));
    const auto saved = SaveInMemory(*forwards.book);
    EXPECT_EQ(saved.file, SaveInMemory(*backwards.book).file);

    const auto body = SheetBody(saved);
    ASSERT_EQ(IdsOf(body), (std::vector<uint16_t>{0x0208, 0x00BD, 0x00BD, 0x00BD, 0x00D7}));
    for (const auto& [record, first, last] : {std::tuple{1, 1, 3}, {2, 5, 6}, {3, 127, 128}}) {
        const Bytes& mulrk = body[static_cast<size_t>(record)].body;
        EXPECT_EQ(Le16(mulrk, 2), first);
        EXPECT_EQ(Le16(mulrk, mulrk.size() - 2), last);
    }
}

TEST(CellRecords, NaNAndInfinityAreWrittenAsTheErrorNum)
{
    for (const int32_t format : {2, 1}) {
        SCOPED_TRACE(format);
        Book b;
        b.Set(1, 1, Variant::Double(std::nan("")));
        b.Set(1, 2, Variant::Double(-HUGE_VAL));
        b.Set(1, 3, Variant::Error(xlErrDiv0));
        const auto body = SheetBody(SaveInMemory(*b.book, format));
        EXPECT_EQ(IdsOf(body), (std::vector<uint16_t>{0x0208, 0x0205, 0x0205, 0x0205, 0x00D7}));
        EXPECT_EQ(body[1].body, Body({0, 0, 0, 0, 0, 0, 0x24, 1}));
        EXPECT_EQ(body[2].body, Body({0, 0, 1, 0, 0, 0, 0x24, 1}));
        EXPECT_EQ(body[3].body, Body({0, 0, 2, 0, 0, 0, 0x07, 1}));
    }
}

TEST(CellRecords, BlocksOf32RowsFromTheFirstRowEntry)
{
    Book b;
    b.Set(1, 1, Variant::Integer(1));
    b.Set(71, 1, Variant::Integer(2));
    const auto saved = SaveInMemory(*b.book);
    const auto body = SheetBody(saved);
    EXPECT_EQ(IdsOf(body), (std::vector<uint16_t>{0x0208, 0x027E, 0x00D7, 0x00D7, 0x0208, 0x027E, 0x00D7}));
    EXPECT_EQ(body[3].body, Body({0, 0, 0, 0}));
    const Bytes index = saved.Find(0x020B)->body;
    EXPECT_EQ(Le32(index, 4), 0u);
    EXPECT_EQ(Le32(index, 8), 71u);
    ASSERT_EQ(index.size(), 16u + 3 * 4);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Le32(index, 16 + 4 * k), body[k == 0 ? 2 : (k == 1 ? 3 : 6)].position);
}

TEST(CellRecords, RowWithOnlyAHeight)
{
    Book b;
    b.sheet->_RowInfo().SetHeight(4, 20.0f);
    const auto body = SheetBody(SaveInMemory(*b.book));
    ASSERT_EQ(IdsOf(body), (std::vector<uint16_t>{0x0208, 0x00D7}));
    EXPECT_EQ(body[0].body, Body({4, 0, 0, 0, 0, 0, 0x90, 0x01, 0, 0, 0, 0, 0x40, 0x01, 15, 0}));
    EXPECT_EQ(body[1].body, Body({20, 0, 0, 0, 0, 0}));
}

TEST(CellRecords, DatesOfA1904Workbook)
{
    Book b;
    b.book->SetDate1904(true);
    b.Set(1, 1, Variant::Date(1462));
    b.Set(1, 2, Variant::Date(1463));
    const auto saved = SaveInMemory(*b.book);
    EXPECT_EQ(saved.Find(0x0022)->body, Body({1, 0}));
    const auto body = SheetBody(saved);
    ASSERT_EQ(body[1].id, 0x0203);
    double first, second;
    std::memcpy(&first, body[1].body.data() + 6, 8);
    std::memcpy(&second, body[2].body.data() + 6, 8);
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(second, 1.0);
}

// The number a NUMBER or RK cell record holds, by row.
std::map<uint16_t, double> NumbersByRow(const SavedWorkbook& saved)
{
    std::map<uint16_t, double> numbers;
    for (const auto& r : saved.records) {
        if (r.id == 0x0203) {
            double value;
            std::memcpy(&value, r.body.data() + 6, 8);
            numbers[Le16(r.body, 0)] = value;
        } else if (r.id == 0x027E) {
            const uint32_t rk = Le32(r.body, 6);
            double value;
            if (rk & 2) {
                value = static_cast<int32_t>(rk) >> 2;
            } else {
                const uint64_t bits = uint64_t{rk & 0xFFFFFFFCu} << 32;
                std::memcpy(&value, &bits, 8);
            }
            numbers[Le16(r.body, 0)] = (rk & 1) ? value / 100 : value;
        }
    }
    return numbers;
}

TEST(CellRecords, A1904WorkbookKeepsTimesDurationsAndEarlyDates)
{
    struct Case {
        Variant value;
        const char* format; // nullptr: General
        double written;
    };
    const Case cases[] = {
        {Variant::Date(0.5), nullptr, 0.5 - 1462},     // noon, a time of day
        {Variant::Double(0.75), "hh:mm", 0.75 - 1462}, // a time typed as a number
        {Variant::Double(1.25), "[h]:mm", 1.25 - 1462}, // a duration of 30 hours
        {Variant::Date(100), nullptr, 100.0 - 1462},   // a date before 1904
        {Variant::Date(1462), nullptr, 0},
        {Variant::Date(45000.25), nullptr, 45000.25 - 1462},
        {Variant::Double(0.5), nullptr, 0.5}, // not a date: never shifted
    };
    Book b;
    b.book->SetDate1904(true);
    for (size_t k = 0; k < std::size(cases); ++k) {
        b.Set(static_cast<int32_t>(k) + 1, 1, cases[k].value);
        if (cases[k].format)
            b.sheet->Cells()->Item(static_cast<int32_t>(k) + 1, 1)->SetNumberFormat(
                Variant::Utf8(cases[k].format));
    }
    const auto saved = SaveInMemory(*b.book);
    ASSERT_EQ(saved.result, 1);
    const auto numbers = NumbersByRow(saved);
    for (size_t k = 0; k < std::size(cases); ++k) {
        ASSERT_EQ(numbers.count(static_cast<uint16_t>(k)), 1u) << k;
        EXPECT_DOUBLE_EQ(numbers.at(static_cast<uint16_t>(k)), cases[k].written) << k;
    }
}

TEST(CellRecords, MergedAreaWritesItsTopLeftBlanksAndMergedCells)
{
    Book b;
    b.Set(1, 1, Variant::Utf8("merged"));
    b.Set(1, 2, Variant::Integer(5));
    b.sheet->Range(u"A1", u"B2")->Merge();
    EXPECT_TRUE(b.sheet->Cells()->Item(2, 2)->MergeCells());
    EXPECT_TRUE(b.sheet->Cells()->Item(1, 2)->Value().IsNull()); // gave its value up
    EXPECT_EQ(b.sheet->Cells()->Item(1, 1)->Value(), Variant::Utf8("merged"));
    const auto area = b.sheet->Cells()->Item(2, 2)->MergeArea();
    EXPECT_EQ(area->LastRow(), 1);
    EXPECT_EQ(area->FirstCol(), 0);

    b.sheet->Cells()->Item(2, 2)->Select(); // widens over the area
    EXPECT_EQ(b.sheet->Selection()->FirstRow(), 0);
    EXPECT_EQ(b.sheet->Selection()->LastCol(), 1);

    const auto saved = SaveInMemory(*b.book);
    const auto* merged = saved.Find(0x00E5);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->body, Body({1, 0, 0, 0, 1, 0, 0, 0, 1, 0}));

    b.sheet->Cells()->Item(1, 1)->Unmerge();
    EXPECT_FALSE(b.sheet->Cells()->Item(2, 2)->MergeCells());
    EXPECT_EQ(SaveInMemory(*b.book).CountOf(0x00E5), 0u);

    b.sheet->Range(u"C3", u"C3")->Merge(); // one cell: nothing to merge
    EXPECT_FALSE(b.sheet->Range(u"C3", u"C3")->MergeCells());
}

TEST(CellRecords, RangeValuesAndArrays)
{
    Book b;
    // A 1-D array repeats on every row; missing positions read "#N/D".
    b.sheet->Range(u"A1", u"C2")->SetValue(Variant::Array({Variant::Integer(1), Variant::Integer(2)}));
    EXPECT_EQ(b.sheet->Cells()->Item(2, 2)->Value(), Variant::Double(2));
    EXPECT_EQ(b.sheet->Cells()->Item(2, 3)->Value(), Variant::Utf8("#N/D"));
    // A 2-D array with a single column repeats across.
    b.sheet->Range(u"E1", u"F2")->SetValue(
        Variant::Array2D(2, 1, {Variant::Utf8("a"), Variant::Utf8("b")}));
    EXPECT_EQ(b.sheet->Cells()->Item(2, 6)->Value(), Variant::Utf8("b"));
    const uint32_t before = b.book->ChangeID();
    b.sheet->Range(u"A1", u"A1")->SetValue(Variant::ArrayN({{0, 1}, {0, 1}, {0, 1}}, {Variant::Integer(9)}));
    EXPECT_EQ(b.sheet->Cells()->Item(1, 1)->Value(), Variant::Double(1)); // 3-D ignored
    EXPECT_EQ(b.book->ChangeID(), before);

    const Variant block = b.sheet->Range(u"A1", u"B2")->Value();
    ASSERT_EQ(block.DimCount(), 2);
    EXPECT_EQ(block.At(1, 1), Variant::Double(2));
    EXPECT_TRUE(b.sheet->Range(u"Z9", u"Z9")->Value().IsNull());

    b.sheet->Range(u"A1", u"B1")->ClearContents();
    EXPECT_TRUE(b.sheet->Cells()->Item(1, 1)->Value().IsNull());
    EXPECT_EQ(b.sheet->UsedRange()->LastCol(), 5);
}

TEST(CellRecords, NumbersInDateFormatsReadAsDates)
{
    Book b;
    b.Set(1, 1, Variant::Double(45000));
    b.Set(1, 2, Variant::Double(30));
    b.Set(1, 3, Variant::Date(60.5)); // stored as 59.5, read back as given
    b.sheet->Range(u"A1", u"C1")->SetNumberFormat(Variant::Utf8("dd/mm/yyyy"));
    EXPECT_EQ(b.sheet->Cells()->Item(1, 1)->Value(), Variant::Date(45000));
    EXPECT_EQ(b.sheet->Cells()->Item(1, 2)->Value(), Variant::Date(31)); // 1900 calendar shift
    EXPECT_EQ(b.sheet->Cells()->Item(1, 3)->Value(), Variant::Date(60.5));
    b.Set(2, 1, Variant::Double(45000));
    EXPECT_EQ(b.sheet->Cells()->Item(2, 1)->Value(), Variant::Double(45000));
}

TEST(CellRecords, CornerCellsAndWidths)
{
    Book b;
    b.Set(65536, 256, Variant::Integer(7));
    b.sheet->_ColumnInfo().SetWidth(0, 8.43f);
    EXPECT_DOUBLE_EQ(b.sheet->Cells()->Item(1, 1)->ColumnWidth().AsDouble(), 8.43f);
    const auto saved = SaveInMemory(*b.book);
    ASSERT_EQ(saved.result, 1);
    EXPECT_EQ(saved.Find(0x0200)->body, Body({0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0xFF, 0, 0, 1, 0, 0}));
}

} // namespace
} // namespace vandrilo
