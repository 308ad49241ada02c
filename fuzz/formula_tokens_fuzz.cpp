// Feeds arbitrary bytes to the reader as the parsed expression of a
// formula in a real workbook stream, so that the whole path a file's
// tokens take is exercised: the token reader, the file-to-engine mapping of
// sheets and names, shared and array expansion, printing, calculation and
// saving again. The workbook has two sheets, an external sheet reference
// and a defined name for the tokens to point at.
//
// The first input byte picks the form: a cell's own FORMULA, a shared
// formula (SHRFMLA over A1:B2 with the cell's tExp) or an array formula
// (ARRAY over A1:B2); the rest are the tokens.

#include "cfb/compound_reader.h"
#include "reader/workbook_reader.h"
#include <vandrilo/names.h>
#include <vandrilo/range.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include <vandrilo/xls_error.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <vector>

namespace {

using namespace vandrilo;

constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kShrFmla = 0x04BC;
constexpr uint16_t kArray = 0x0221;
constexpr size_t kFormulaFixed = 20; // FORMULA body bytes before the token length

void PutWord(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutRecord(std::vector<uint8_t>& out, uint16_t id, std::span<const uint8_t> body)
{
    PutWord(out, id);
    PutWord(out, static_cast<uint16_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

// The workbook stream of a small saved workbook with one formula cell.
std::vector<uint8_t> Template()
{
    auto book = std::make_shared<TXLSWorkbook>();
    IXLSWorksheet& first = *book->WorkSheets().Add();
    book->WorkSheets().Add();
    first.RCRange(3, 1, 3, 1)->SetValue(Variant::Double(2.5));
    (void)book->Names().Add(u"Rate", u"=Sheet1!$A$3");
    first.RCRange(1, 1, 1, 1)->SetFormula(Variant::String(u"=Sheet2!A1+Rate"));
    std::ostringstream out;
    if (book->SaveAs(out) != xlsOK)
        __builtin_trap();
    const std::string file = out.str();
    auto opened = TCompoundReader::Open(
        std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    std::vector<uint8_t> stream;
    if (!opened.reader || !opened.reader->ReadStream(u"Workbook", stream).Ok())
        __builtin_trap();
    return stream;
}

// The template with its FORMULA record's tokens replaced, and the shared
// or array record the form asks for placed after it.
std::vector<uint8_t> WithTokens(const std::vector<uint8_t>& stream, uint8_t form,
                                std::span<const uint8_t> tokens)
{
    tokens = tokens.first(std::min<size_t>(tokens.size(), 4000));
    std::vector<uint8_t> out;
    out.reserve(stream.size() + tokens.size() + 64);
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t id = static_cast<uint16_t>(stream[at] | stream[at + 1] << 8);
        const size_t size = static_cast<size_t>(stream[at + 2] | stream[at + 3] << 8);
        const auto body = std::span(stream).subspan(at + 4, size);
        at += 4 + size;
        if (id != kFormula || size < kFormulaFixed) {
            PutRecord(out, id, body);
            continue;
        }
        std::vector<uint8_t> cell(body.begin(), body.begin() + kFormulaFixed);
        const uint8_t exp[] = {0x01, 0, 0, 0, 0}; // tExp to A1
        const auto own = form % 3 == 0 ? tokens : std::span<const uint8_t>(exp);
        PutWord(cell, static_cast<uint16_t>(own.size()));
        cell.insert(cell.end(), own.begin(), own.end());
        PutRecord(out, kFormula, cell);
        if (form % 3 == 0)
            continue;
        std::vector<uint8_t> area = {0, 0, 1, 0, 0, 1};    // rows 0-1, columns 0-1
        area.insert(area.end(), form % 3 == 1 ? 2 : 6, 0); // reserved / options + chn
        PutWord(area, static_cast<uint16_t>(tokens.size()));
        area.insert(area.end(), tokens.begin(), tokens.end());
        PutRecord(out, form % 3 == 1 ? kShrFmla : kArray, area);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> stream = Template();
    if (size == 0)
        return 0;
    const std::vector<uint8_t> input = WithTokens(stream, data[0], std::span(data + 1, size - 1));
    TXLSWorkbook book;
    TReadReport report;
    const int32_t result = ReadWorkbookStream(input, book, report);
    if (result != xlsOK && result != xlsBadFile)
        __builtin_trap();
    if (result != xlsOK)
        return 0;
    book.Calculate();
    for (int32_t sheet = 1; sheet <= book.WorkSheets().Count(); ++sheet)
        (void)book.WorkSheets().Get(sheet)->RCRange(1, 1, 2, 2)->Formula();
    std::ostringstream out;
    if (book.SaveAs(out) != xlsOK)
        __builtin_trap();
    return 0;
}
