// Workbooks full of values, written together with what a reader must find
// in them (a JSON file beside the workbook).
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>
#include "base/wide_string.h"
#include "sample_registry.h"

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace {

using namespace vandrilo;

std::string JsonString(const std::u16string& text)
{
    std::string out = "\"";
    for (const unsigned char c : WideToUtf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string JsonNumber(double value)
{
    if (value == 0 && std::signbit(value)) return "-0.0";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// A random value of a random kind, and its JSON form as the reader sees it:
// ["n", number], ["b", 0/1], ["s", text]; empty texts leave the cell empty.
struct RandomValue {
    Variant value;
    std::string json;
};

class ValueMaker {
public:
    explicit ValueMaker(uint32_t seed) : FRandom(seed) {}

    RandomValue Next()
    {
        switch (Pick(10)) {
        case 0: {
            const auto n = static_cast<int64_t>(Pick(2000001)) - 1000000;
            return {Variant::Integer(n), "[\"n\"," + JsonNumber(static_cast<double>(n)) + "]"};
        }
        case 1: {
            const double d = std::uniform_real_distribution<double>(-1e6, 1e6)(FRandom);
            return {Variant::Double(d), "[\"n\"," + JsonNumber(d) + "]"};
        }
        case 2: {
            const double d = std::ldexp(std::uniform_real_distribution<double>(1, 2)(FRandom),
                                        static_cast<int>(Pick(1200)) - 600);
            return {Variant::Double(d), "[\"n\"," + JsonNumber(d) + "]"};
        }
        case 3: return {Variant::Double(-0.0), "[\"n\",-0.0]"};
        case 4: {
            const bool b = Pick(2) == 1;
            return {Variant::Boolean(b), std::string("[\"b\",") + (b ? "1" : "0") + "]"};
        }
        case 5: return {Variant::String(u""), "null"};
        case 6: {
            std::u16string text = u"non-BMP \U0001F600 \U00020000 text ";
            text += UIntToWide(Pick(100000));
            return {Variant::String(text), "[\"s\"," + JsonString(text) + "]"};
        }
        case 7: {
            std::u16string text = u"line one\nline two\nthree";
            return {Variant::String(text), "[\"s\"," + JsonString(text) + "]"};
        }
        case 8: {
            if (Pick(50) != 0) return Next();
            // Longer than a cell holds: readers find the first 32,767 characters.
            std::u16string text(40000, u'a');
            for (auto& c : text) c = static_cast<char16_t>(u'a' + Pick(26));
            return {Variant::String(text), "[\"s\"," + JsonString(text.substr(0, 32767)) + "]"};
        }
        default: {
            std::u16string text = u"text " + UIntToWide(Pick(1000)); // repeats share a string
            return {Variant::String(text), "[\"s\"," + JsonString(text) + "]"};
        }
        }
    }

    uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(FRandom); }

private:
    std::mt19937 FRandom;
};

} // namespace

VANDRILO_SAMPLE(random_cells)
{
    auto book = std::make_shared<TXLSWorkbook>();
    ValueMaker maker(20261215);
    std::ostringstream json;
    json << "{\"sheets\":[";
    int32_t cellsLeft = 20000;
    for (int sheetIndex = 0; sheetIndex < 3; ++sheetIndex) {
        IXLSWorksheet* sheet = book->WorkSheets().Add();
        sheet->SetName(u"Values " + UIntToWide(static_cast<uint32_t>(sheetIndex + 1)));
        json << (sheetIndex ? "," : "") << "{\"name\":" << JsonString(sheet->Name()) << ",\"cells\":[";
        bool first = true;
        int32_t row = 1;
        const int32_t cellsHere = sheetIndex < 2 ? 8000 : cellsLeft;
        for (int32_t n = 0; n < cellsHere;) {
            // Gaps of rows between runs of filled rows.
            if (maker.Pick(20) == 0) row += 1 + static_cast<int32_t>(maker.Pick(200));
            const int32_t width = 1 + static_cast<int32_t>(maker.Pick(12));
            for (int32_t col = 1; col <= width && n < cellsHere; ++col, ++n) {
                const RandomValue v = maker.Next();
                sheet->Cells()->Item(row, col)->SetValue(v.value);
                json << (first ? "" : ",") << "[" << row - 1 << "," << col - 1 << "," << v.json << "]";
                first = false;
            }
            ++row;
        }
        cellsLeft -= cellsHere;
        // A merged area on each sheet, over values written above.
        sheet->Range(u"A1", u"C2")->Merge();
        json << "],\"merged\":[[0,2,0,3]]}";
    }
    IXLSWorksheet* corner = book->WorkSheets().Add();
    corner->SetName(u"Corner");
    corner->Cells()->Item(65536, 256)->SetValue(Variant::Integer(42));
    corner->Cells()->Item(1, 1)->SetValue(Variant::Utf8("first"));
    json << ",{\"name\":\"Corner\",\"cells\":[[0,0,[\"s\",\"first\"]],[65535,255,[\"n\",42]]],\"merged\":[]}]}";

    const int32_t result = book->SaveAs((dir / "random_cells.xls").string());
    if (result != 1) throw std::runtime_error("SaveAs failed with " + std::to_string(result));
    std::ofstream(dir / "random_cells.json") << json.str();
}
