// Workbooks with the texts readers used to refuse or misread, each written
// with what a reader must find in it (a JSON file beside the workbook):
// surrogate pairs across record boundaries, NUL and unpaired surrogates,
// texts past the spreadsheet programs' length limit, and BIFF5 texts in the
// code page the file declares.
#include "sample_registry.h"
#include <vandrilo/range.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vandrilo;

const std::u16string kPair = u"\U0001F600";
const std::u16string kNul(1, u'\0');
const std::u16string kHigh(1, char16_t(0xD83D));
const std::u16string kLow(1, char16_t(0xDE00));

// A JSON string with every unit outside printable ASCII escaped as \uXXXX,
// so that surrogate pairs come through as pairs of escapes.
std::string JsonUtf16(const std::u16string& text)
{
    std::string out = "\"";
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\') {
            out += static_cast<char>(unit);
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
        out += escaped;
    }
    return out + "\"";
}

// A text cell of column A: what is written and what a reader must find.
struct TextCell {
    std::u16string written;
    std::u16string expected;
};

struct TextBook {
    std::string file;
    int32_t format = 2;
    uint16_t codePage = 1252;
    std::u16string sheetName;
    std::u16string expectedSheetName;
    std::vector<TextCell> cells;
};

void WriteExpected(const std::filesystem::path& path, const TextBook& spec)
{
    std::ofstream json(path, std::ios::binary);
    json << "{\"format\":" << spec.format << ",\"codepage\":" << spec.codePage
         << ",\"sheet\":" << JsonUtf16(spec.expectedSheetName) << ",\"cells\":[";
    for (size_t k = 0; k < spec.cells.size(); ++k)
        json << (k ? "," : "") << JsonUtf16(spec.cells[k].expected);
    json << "]}";
}

void WriteTextBook(const std::filesystem::path& dir, const TextBook& spec)
{
    TXLSWorkbook book;
    if (book.SetCodePage(spec.codePage) != 1)
        throw std::runtime_error("code page refused");
    IXLSWorksheet* sheet = book.WorkSheets().Add();
    sheet->SetName(spec.sheetName);
    for (size_t k = 0; k < spec.cells.size(); ++k)
        sheet->Cells()->Item(static_cast<int32_t>(k) + 1, 1)->SetValue(spec.cells[k].written);
    const auto path = dir / (spec.file + ".xls");
    if (book.SaveAs(path.string(), spec.format) != 1)
        throw std::runtime_error("save failed");
    WriteExpected(dir / (spec.file + ".json"), spec);
}

std::u16string Repeat(const std::u16string& piece, size_t count)
{
    std::u16string out;
    for (size_t k = 0; k < count; ++k)
        out += piece;
    return out;
}

// Pairs at every distance from the SST's record boundaries: the first
// string puts a high half on the last character place of the SST record;
// the following ones, made of pairs after 0 to 2 letters, cross the
// boundaries of the CONTINUE records at every alignment.
std::vector<TextCell> PairCells()
{
    std::vector<TextCell> cells;
    const std::u16string first = std::u16string(4105, u'a') + kPair + std::u16string(20, u'b');
    cells.push_back({first, first});
    for (size_t k = 0; k < 24; ++k) {
        const std::u16string text = std::u16string(k % 3, u'x') + Repeat(kPair, 2000 + 173 * k);
        cells.push_back({text, text});
    }
    return cells;
}

std::vector<TextCell> UnreadableCells()
{
    const std::u16string longest(32767, u'L');
    const std::u16string nearly(32766, u'P');
    return {
        {u"a" + kNul + u"b", u"a\uFFFDb"},
        {u"end" + kHigh, u"end\uFFFD"},
        {kLow + u"start", u"\uFFFDstart"},
        {kLow + kHigh, u"\uFFFD\uFFFD"},
        {longest, longest},
        {longest + u"cut", longest},
        {std::u16string(40000, u'L'), longest},
        {nearly + kPair + u"z", nearly},
    };
}

} // namespace

VANDRILO_SAMPLE(texts_astral)
{
    TextBook spec{"texts_astral", 2, 1252, u"Pairs \U0001F600", u"Pairs \U0001F600", PairCells()};
    for (const TextCell& cell : UnreadableCells())
        spec.cells.push_back(cell);
    WriteTextBook(dir, spec);
}

VANDRILO_SAMPLE(texts_code_pages)
{
    const std::u16string mixed = u"caf\u00E9 \u0416";
    WriteTextBook(dir, {"texts_cp1251",
                        1,
                        1251,
                        u"\u041B\u0438\u0441\u0442",
                        u"\u041B\u0438\u0441\u0442",
                        {{mixed, u"caf? \u0416"},
                         {u"\u041F\u0440\u0438\u0432\u0435\u0442",
                          u"\u041F\u0440\u0438\u0432\u0435\u0442"}}});
    WriteTextBook(dir, {"texts_cp1252",
                        1,
                        1252,
                        u"Feuille \u00E9",
                        u"Feuille \u00E9",
                        {{mixed, u"caf\u00E9 ?"},
                         {u"\u20AC \u0153", u"\u20AC \u0153"},
                         {u"a" + kNul + u"b" + kHigh, u"a?b?"}}});
    WriteTextBook(dir, {"texts_cp1250",
                        1,
                        1250,
                        u"P\u0159\u00EDli\u0161",
                        u"P\u0159\u00EDli\u0161",
                        {{u"\u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148",
                          u"\u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148"},
                         {mixed, u"caf\u00E9 ?"}}});
    WriteTextBook(dir, {"texts_cp874",
                        1,
                        874,
                        u"Thai",
                        u"Thai",
                        {{u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22",
                          u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"},
                         {mixed, u"caf? ?"}}});
}
