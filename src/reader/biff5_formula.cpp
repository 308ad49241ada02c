// BIFF5 formula tokens in the BIFF8 form.
#include "reader/biff5_formula.h"

#include "formula/formula_tokens.h"
#include "reader/biff_text.h"

#include <string>
#include <vector>

namespace vandrilo {

namespace {

// BIFF5 row words: the row in bits 0-13, the column's relative bit in bit
// 14 and the row's in bit 15, where BIFF8 keeps both bits in the column
// word.
constexpr uint16_t kBiff5RowMask = 0x3FFF;
constexpr uint16_t kBiff5RelativeBits = 0xC000;
// The bytes of BIFF5's 3-D references before their cells: the extern sheet
// index, 8 unused bytes, the first and the last sheet.
constexpr size_t kBiff5SheetsUnused = 8;
// The unused bytes after the name index of a BIFF5 tName.
constexpr size_t kBiff5NameUnused = 12;

// A jump counted in bytes from a token's data (tAttrIf, tAttrSkip, the
// table of tAttrChoose, a tMem size): the word at NewAt of the new tokens
// holds Value, which counts from OldBase (NewBase in the new tokens), less
// Less.
struct TJump {
    size_t OldBase = 0, NewBase = 0, NewAt = 0;
    uint16_t Value = 0, Less = 0;
};

class TConverter {
public:
    TConverter(std::span<const uint8_t> tokens, std::span<const uint8_t> extra,
               const TTextReader& text, const TBiff5SheetPosition& sheets)
        : FIn(tokens), FExtra(extra), FText(text), FSheets(sheets),
          FNewAt(tokens.size() + 1, kNoPosition)
    {
    }

    bool Run(TCompiledFormula& out)
    {
        while (FIn.Left() > 0) {
            FNewAt[FIn.Position()] = FTokens.size();
            if (!Token() || !FIn.Ok() || !FExtra.Ok())
                return false;
        }
        FNewAt[FIn.Size()] = FTokens.size();
        if (FTokens.size() > kMaxFormulaTokenBytes || !PatchJumps())
            return false;
        out.Bytes = std::move(FTokens);
        out.TokenSize = static_cast<uint16_t>(out.Bytes.size());
        out.Bytes.insert(out.Bytes.end(), FExtraOut.begin(), FExtraOut.end());
        return true;
    }

private:
    static constexpr size_t kNoPosition = SIZE_MAX;

    bool Token()
    {
        const uint8_t id = FIn.Byte();
        const uint8_t base = ptg::Base(id);
        FTokens.push_back(id);
        switch (base) {
        case ptg::Exp:
        case ptg::Tbl:
            Copy(4);
            return true;
        case ptg::Str:
            Text(FTokens, FText.ReadChars(FIn, FIn.Byte()), false);
            return true;
        case ptg::Attr:
            return Attr();
        case ptg::Err:
        case ptg::Bool:
            Copy(1);
            return true;
        case ptg::Int:
        case ptg::Func:
            Copy(2);
            return true;
        case ptg::FuncVar:
            Copy(3);
            return true;
        case ptg::Num:
            Copy(8);
            return true;
        case ptg::Array:
            Copy(7);
            return ArrayValues();
        case ptg::Name:
            Word(FTokens, FIn.Word());
            FIn.Skip(kBiff5NameUnused);
            Word(FTokens, 0);
            return true;
        case ptg::Ref:
        case ptg::RefErr:
        case ptg::RefN:
            Cell(base == ptg::RefN);
            return true;
        case ptg::Area:
        case ptg::AreaErr:
        case ptg::AreaN:
            Area(FTokens, FIn, base == ptg::AreaN);
            return true;
        case ptg::MemArea:
        case ptg::MemErr:
        case ptg::MemNoMem:
            Copy(4);
            Size();
            return base != ptg::MemArea || MemAreas();
        case ptg::MemFunc:
            Size();
            return true;
        case ptg::Ref3d:
        case ptg::RefErr3d:
            Sheets();
            Cell(false);
            return true;
        case ptg::Area3d:
        case ptg::AreaErr3d:
            Sheets();
            Area(FTokens, FIn, false);
            return true;
        default:
            // The operators have no data; anything else (tNameX, the ids
            // BIFF5 lacks, unknown ids) is not taken.
            return id >= ptg::Add && id <= ptg::MissArg;
        }
    }

    void Copy(size_t count)
    {
        const auto bytes = FIn.Bytes(count);
        FTokens.insert(FTokens.end(), bytes.begin(), bytes.end());
    }

    static void Word(std::vector<uint8_t>& out, uint16_t value)
    {
        out.push_back(static_cast<uint8_t>(value));
        out.push_back(static_cast<uint8_t>(value >> 8));
    }

    // A BIFF8 text: its count (a byte or a word), an option byte, and its
    // characters, 8-bit where every one fits.
    static void Text(std::vector<uint8_t>& out, const std::u16string& text, bool wordCount)
    {
        if (wordCount)
            Word(out, static_cast<uint16_t>(text.size()));
        else
            out.push_back(static_cast<uint8_t>(text.size()));
        bool wide = false;
        for (const char16_t unit : text)
            wide = wide || unit > 0xFF;
        out.push_back(wide ? TTextReader::kHighByte : 0);
        for (const char16_t unit : text) {
            if (wide)
                Word(out, unit);
            else
                out.push_back(static_cast<uint8_t>(unit));
        }
    }

    // A cell: BIFF5's row word and column byte as BIFF8's row word and
    // column word. A relative row of a tRefN is a 14-bit offset, widened
    // with its sign; a relative column is a signed byte in both forms.
    static uint16_t RowWord(uint16_t rowWord, bool offsets)
    {
        uint16_t row = rowWord & kBiff5RowMask;
        if (offsets && (rowWord & ptg::RowRelative) && (row & 0x2000))
            row |= static_cast<uint16_t>(~kBiff5RowMask);
        return row;
    }
    static uint16_t ColumnWord(uint16_t rowWord, uint8_t col)
    {
        return static_cast<uint16_t>(col | (rowWord & kBiff5RelativeBits));
    }

    void Cell(bool offsets)
    {
        const uint16_t rowWord = FIn.Word();
        Word(FTokens, RowWord(rowWord, offsets));
        Word(FTokens, ColumnWord(rowWord, FIn.Byte()));
    }

    // An area: BIFF5 gives both row words, then both column bytes; BIFF8
    // both rows, then both column words.
    static void Area(std::vector<uint8_t>& out, TByteReader& in, bool offsets)
    {
        const uint16_t first = in.Word(), last = in.Word();
        const uint8_t firstCol = in.Byte(), lastCol = in.Byte();
        Word(out, RowWord(first, offsets));
        Word(out, RowWord(last, offsets));
        Word(out, ColumnWord(first, firstCol));
        Word(out, ColumnWord(last, lastCol));
    }

    // The sheets of a 3-D reference: a negative extern sheet index names
    // sheets of this workbook, which the first and last sheet give.
    void Sheets()
    {
        const auto index = static_cast<int16_t>(FIn.Word());
        FIn.Skip(kBiff5SheetsUnused);
        const uint16_t first = FIn.Word(), last = FIn.Word();
        Word(FTokens, FIn.Ok() ? FSheets(index < 0, first, last) : 0);
    }

    bool Attr()
    {
        const uint8_t options = FIn.Byte();
        const uint16_t data = FIn.Word();
        FTokens.push_back(options);
        Word(FTokens, data);
        if (options & attr::Choose) {
            const size_t oldTable = FIn.Position(), newTable = FTokens.size();
            for (uint32_t k = 0; k <= data && FIn.Ok(); ++k) {
                const uint16_t offset = FIn.Word();
                FJumps.push_back({oldTable, newTable, FTokens.size(), offset, 0});
                Word(FTokens, offset);
            }
        } else if (options & (attr::If | attr::Skip)) {
            const uint16_t less = (options & attr::Skip) ? 1 : 0;
            FJumps.push_back({FIn.Position(), FTokens.size(), FTokens.size() - 2, data, less});
        }
        return true;
    }

    // The size word of a tMem token: the bytes of the tokens it covers.
    void Size()
    {
        const uint16_t size = FIn.Word();
        FJumps.push_back({FIn.Position(), FTokens.size() + 2, FTokens.size(), size, 0});
        Word(FTokens, size);
    }

    // Each jump counted again over the new tokens; false for one that does
    // not land on a token.
    bool PatchJumps()
    {
        for (const TJump& jump : FJumps) {
            const size_t target = jump.OldBase + jump.Value + jump.Less;
            if (target >= FNewAt.size() || FNewAt[target] == kNoPosition ||
                FNewAt[target] < jump.NewBase + jump.Less)
                return false;
            const size_t value = FNewAt[target] - jump.NewBase - jump.Less;
            FTokens[jump.NewAt] = static_cast<uint8_t>(value);
            FTokens[jump.NewAt + 1] = static_cast<uint8_t>(value >> 8);
        }
        return true;
    }

    // The values of a tArray. BIFF5 counts the columns in a byte (0 for
    // 256) and the rows in a word, BIFF8 both less one; BIFF5 texts are a
    // count byte and code-page bytes.
    bool ArrayValues()
    {
        const uint8_t cols = FExtra.Byte();
        const uint16_t rows = FExtra.Word();
        const uint32_t width = cols == 0 ? 256 : cols;
        if (rows == 0 || !FExtra.Ok())
            return false;
        FExtraOut.push_back(static_cast<uint8_t>(width - 1));
        Word(FExtraOut, static_cast<uint16_t>(rows - 1));
        const uint64_t count = uint64_t{width} * rows;
        if (count > FExtra.Left())
            return false; // every value takes at least two bytes
        for (uint64_t k = 0; k < count && FExtra.Ok(); ++k) {
            const uint8_t kind = FExtra.Byte();
            FExtraOut.push_back(kind);
            if (kind == array_value::Text) {
                Text(FExtraOut, FText.ReadChars(FExtra, FExtra.Byte()), true);
            } else if (kind == array_value::Empty || kind == array_value::Number ||
                       kind == array_value::Boolean || kind == array_value::Error) {
                const auto bytes = FExtra.Bytes(8);
                FExtraOut.insert(FExtraOut.end(), bytes.begin(), bytes.end());
            } else {
                return false;
            }
        }
        return FExtra.Ok();
    }

    // The areas a tMemArea keeps after the tokens: a count, then areas.
    bool MemAreas()
    {
        const uint16_t count = FExtra.Word();
        Word(FExtraOut, count);
        for (uint32_t k = 0; k < count && FExtra.Ok(); ++k)
            Area(FExtraOut, FExtra, false);
        return FExtra.Ok();
    }

    TByteReader FIn, FExtra;
    const TTextReader& FText;
    const TBiff5SheetPosition& FSheets;
    std::vector<uint8_t> FTokens, FExtraOut;
    std::vector<size_t> FNewAt; // each old token's start in the new tokens
    std::vector<TJump> FJumps;
};

} // namespace

bool Biff5FormulaToBiff8(std::span<const uint8_t> tokens, std::span<const uint8_t> extra,
                         const TTextReader& text, const TBiff5SheetPosition& sheets,
                         TCompiledFormula& out)
{
    out = {};
    TConverter converter(tokens, extra, text, sheets);
    if (converter.Run(out))
        return true;
    out = {};
    return false;
}

} // namespace vandrilo
