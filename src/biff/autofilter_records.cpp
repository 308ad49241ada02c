#include "biff/autofilter_records.h"

#include "base/code_page.h"
#include "biff/biff_record.h"
#include "biff/record_ids.h"
#include "biff/rk_number.h"

#include <algorithm>
#include <bit>

namespace vandrilo {

namespace {

// AUTOFILTER options: wJoin (bits 0-1, 1 = or), fSimple1/fSimple2 (a plain
// equality), fTopN, fTop, fPercent, and the top 10 count in bits 7-15.
constexpr uint16_t kJoinOr = 0x0001;
constexpr uint16_t kSimple1 = 0x0004;
constexpr uint16_t kSimple2 = 0x0008;
constexpr uint16_t kTopN = 0x0010;
constexpr uint16_t kTop = 0x0020;
constexpr uint16_t kPercent = 0x0040;
constexpr int kTopCountShift = 7;

// AFDOper value types.
constexpr uint8_t vtNone = 0x00;
constexpr uint8_t vtRk = 0x02;
constexpr uint8_t vtNumber = 0x04;
constexpr uint8_t vtText = 0x06;
constexpr uint8_t vtBoolErr = 0x08;
constexpr uint8_t vtBlanks = 0x0C;
constexpr uint8_t vtNonBlanks = 0x0E;

constexpr size_t kDoperSize = 10;
constexpr size_t kMaxText = 255;

bool HasWildcard(std::u16string_view text)
{
    return text.find_first_of(u"*?") != std::u16string_view::npos;
}

bool Simple(const TFilterCondition& c)
{
    return c.Sign == kSignEqual && (c.Kind == TFilterValue::Number ||
                                    (c.Kind == TFilterValue::Text && !HasWildcard(c.Text)));
}

uint8_t ValueType(TFilterValue kind)
{
    switch (kind) {
    case TFilterValue::Number:
        return vtNumber;
    case TFilterValue::Text:
        return vtText;
    case TFilterValue::BoolErr:
        return vtBoolErr;
    case TFilterValue::Blanks:
        return vtBlanks;
    case TFilterValue::NonBlanks:
        return vtNonBlanks;
    default:
        return vtNone;
    }
}

// The 10-byte AFDOper; a text's characters follow both comparisons.
void AddDoper(TRecordBody& body, const TFilterCondition& c)
{
    body.Byte(ValueType(c.Kind)).Byte(c.Kind == TFilterValue::None ? 0 : c.Sign);
    switch (c.Kind) {
    case TFilterValue::Number:
        body.Double(c.Number);
        break;
    case TFilterValue::Text:
        // Unused, the length, whether the text has no wildcards, reserved.
        body.Long(0).Byte(static_cast<uint8_t>(c.Text.size()));
        body.Byte(HasWildcard(c.Text) ? 0 : 1).Word(0);
        break;
    case TFilterValue::BoolErr:
        body.Byte(c.BoolErr).Byte(c.IsError ? 1 : 0).Zeros(6);
        break;
    default:
        body.Zeros(8);
    }
}

void AddText(TRecordBody& body, std::u16string_view text, bool biff5, uint16_t codePage)
{
    if (biff5) {
        const std::string bytes = ToCodePage(text, text.size(), codePage);
        body.Bytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        return;
    }
    const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
    body.Byte(wide ? 1 : 0);
    for (const char16_t c : text)
        wide ? body.Word(c) : body.Byte(static_cast<uint8_t>(c));
}

// A little bounds-checked reader over the record body.
struct TBodyReader {
    std::span<const uint8_t> Data;
    size_t At = 0;
    bool Ok = true;

    bool Need(size_t n)
    {
        Ok = Ok && Data.size() - At >= n && At <= Data.size();
        return Ok;
    }
    uint8_t Byte() { return Need(1) ? Data[At++] : 0; }
    uint16_t Word()
    {
        const uint8_t lo = Byte();
        return static_cast<uint16_t>(lo | Byte() << 8);
    }
    uint32_t Long()
    {
        const uint16_t lo = Word();
        return lo | uint32_t{Word()} << 16;
    }
};

// Reads one AFDOper; a text's length is left in Number until its
// characters are read.
bool ReadDoper(TBodyReader& r, TFilterCondition& c, size_t& textLength)
{
    const uint8_t vt = r.Byte();
    c.Sign = r.Byte();
    textLength = 0;
    switch (vt) {
    case vtNone:
        c.Kind = TFilterValue::None;
        r.Long(), r.Long();
        break;
    case vtRk:
        c.Kind = TFilterValue::Number;
        c.Number = DecodeRK(r.Long());
        r.Long();
        break;
    case vtNumber: {
        c.Kind = TFilterValue::Number;
        const uint32_t lo = r.Long();
        c.Number = std::bit_cast<double>(lo | uint64_t{r.Long()} << 32);
        break;
    }
    case vtText:
        c.Kind = TFilterValue::Text;
        r.Long();
        textLength = r.Byte();
        r.Byte(), r.Word();
        break;
    case vtBoolErr:
        c.Kind = TFilterValue::BoolErr;
        c.BoolErr = r.Byte();
        c.IsError = r.Byte() != 0;
        r.Word(), r.Long();
        break;
    case vtBlanks:
        c.Kind = TFilterValue::Blanks;
        r.Long(), r.Long();
        break;
    case vtNonBlanks:
        c.Kind = TFilterValue::NonBlanks;
        r.Long(), r.Long();
        break;
    default:
        return false;
    }
    return r.Ok &&
           (c.Kind == TFilterValue::None || (c.Sign >= kSignLess && c.Sign <= kSignGreaterEqual));
}

bool ReadText(TBodyReader& r, size_t length, bool biff5, uint16_t codePage, std::u16string& text)
{
    if (biff5) {
        if (!r.Need(length))
            return false;
        text = FromCodePage(std::string_view(reinterpret_cast<const char*>(&r.Data[r.At]), length),
                            codePage);
        r.At += length;
        return true;
    }
    const bool wide = (r.Byte() & 0x01) != 0;
    if (!r.Need(length * (wide ? 2 : 1)))
        return false;
    text.clear();
    for (size_t k = 0; k < length; ++k)
        text += wide ? static_cast<char16_t>(r.Word()) : static_cast<char16_t>(r.Byte());
    return r.Ok;
}

} // namespace

const TFilterColumn* TSheetAutoFilter::Find(int32_t entry) const
{
    const auto found = std::find_if(Columns.begin(), Columns.end(),
                                    [entry](const TFilterColumn& c) { return c.Entry == entry; });
    return found != Columns.end() ? &*found : nullptr;
}

std::unique_ptr<TXLSBlob> AutoFilterInfoRecord(uint16_t columns)
{
    return WordRecord(rt::AutoFilterInfo, columns);
}

std::unique_ptr<TXLSBlob> AutoFilterRecord(const TFilterColumn& column, bool biff5,
                                           uint16_t codePage)
{
    const TFilterCondition& c1 = column.Cond1;
    const TFilterCondition& c2 = column.Cond2;
    if (c1.Text.size() > kMaxText || c2.Text.size() > kMaxText)
        return nullptr;
    uint16_t options = column.Or ? kJoinOr : 0;
    if (column.Top10) {
        options |= kTopN | (column.Top ? kTop : 0) | (column.Percent ? kPercent : 0);
        options |= static_cast<uint16_t>(std::min(column.TopCount, kMaxTopCount) << kTopCountShift);
    } else {
        options |= (Simple(c1) ? kSimple1 : 0) | (Simple(c2) ? kSimple2 : 0);
    }
    TRecordBody body;
    body.Word(column.Entry).Word(options);
    AddDoper(body, c1);
    AddDoper(body, c2);
    for (const TFilterCondition* c : {&c1, &c2})
        if (c->Kind == TFilterValue::Text)
            AddText(body, c->Text, biff5, codePage);
    return body.Record(rt::AutoFilter);
}

bool ParseAutoFilterRecord(std::span<const uint8_t> body, bool biff5, uint16_t codePage,
                           TFilterColumn& column)
{
    TBodyReader r{body};
    column = TFilterColumn{};
    column.Entry = r.Word();
    const uint16_t options = r.Word();
    column.Or = (options & 0x0003) == kJoinOr;
    column.Top10 = (options & kTopN) != 0;
    column.Top = (options & kTop) != 0;
    column.Percent = (options & kPercent) != 0;
    column.TopCount = static_cast<uint16_t>(options >> kTopCountShift);
    size_t length1 = 0, length2 = 0;
    if (!r.Ok || !ReadDoper(r, column.Cond1, length1) || !ReadDoper(r, column.Cond2, length2))
        return false;
    if (column.Cond1.Kind == TFilterValue::Text &&
        !ReadText(r, length1, biff5, codePage, column.Cond1.Text))
        return false;
    if (column.Cond2.Kind == TFilterValue::Text &&
        !ReadText(r, length2, biff5, codePage, column.Cond2.Text))
        return false;
    return r.Ok;
}

} // namespace vandrilo
