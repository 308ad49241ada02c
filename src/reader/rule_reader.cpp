// A worksheet's data validations (DVAL, DV) and conditional formats
// (CONDFMT, then its CF records) read into the sheet's rules. A record that
// is damaged, names cells off the sheet or holds formulas the engine cannot
// take is skipped and counted; the rules read before it stay.
#include "reader/sheet_reader.h"

#include "biff/record_ids.h"
#include "biff/record_options.h"
#include "biff/sheet_rules.h"
#include <vandrilo/worksheet.h>

namespace vandrilo {

namespace {

constexpr uint16_t kMaxCol = 255;
constexpr uint32_t kNoColor = 0xFFFFFFFF;
constexpr std::size_t kFontBlock = 118;

// The area list (count, then rectangles of four words); false when it runs
// past the record, is empty, or names columns off the sheet.
bool ReadAreas(TByteReader& reader, std::vector<TRuleArea>& areas)
{
    const uint16_t count = reader.Word();
    if (count == 0 || count > reader.Left() / 8)
        return false;
    for (uint16_t k = 0; k < count; ++k) {
        const uint16_t row1 = reader.Word(), row2 = reader.Word(), col1 = reader.Word(),
                       col2 = reader.Word();
        if (row1 > row2 || col1 > col2 || col2 > kMaxCol)
            return false;
        areas.push_back({row1, row2, static_cast<uint8_t>(col1), static_cast<uint8_t>(col2)});
    }
    return reader.Ok();
}

// A DV text; the single NUL the spreadsheet writes for an empty one reads as empty.
std::u16string ReadDvText(TByteReader& reader, const TTextReader& text)
{
    std::u16string value = text.Read(reader, false);
    return value == std::u16string_view(u"\0", 1) ? std::u16string() : value;
}

void ReadFont(TByteReader reader, TConditionStyle& style)
{
    using namespace opt::dxfn;
    reader.Skip(68);
    const uint32_t ts = reader.Long();
    const uint16_t bls = reader.Word();
    reader.Skip(2);
    const uint8_t uls = reader.Byte();
    reader.Skip(3);
    const uint32_t color = reader.Long();
    reader.Skip(4);
    const uint32_t tsNinch = reader.Long();
    reader.Skip(4);
    const uint32_t ulsNinch = reader.Long(), blsNinch = reader.Long();
    if (color != kNoColor && color < 0x80)
        style.FontColor = static_cast<uint8_t>(color);
    if (!(tsNinch & FtsItalic))
        style.Italic = (ts & FtsItalic) != 0;
    if (!(tsNinch & FtsStrikeout))
        style.Strikeout = (ts & FtsStrikeout) != 0;
    if (blsNinch == 0)
        style.Bold = bls >= 700;
    if (ulsNinch == 0)
        style.Underline = uls;
}

void ReadBorders(TByteReader& reader, uint32_t flags, TConditionStyle& style)
{
    const uint32_t lines = reader.Long(), colors = reader.Long();
    const uint8_t icv[4] = {
        static_cast<uint8_t>(lines >> 16 & 0x7F), static_cast<uint8_t>(lines >> 23 & 0x7F),
        static_cast<uint8_t>(colors & 0x7F), static_cast<uint8_t>(colors >> 7 & 0x7F)};
    for (uint32_t side = 0; side < 4; ++side)
        if (!(flags & (opt::dxfn::GlLeftNinch << side))) {
            style.BorderStyle[side] = static_cast<uint8_t>(lines >> (4 * side) & 0x0F);
            style.BorderColor[side] = icv[side];
        }
}

void ReadFill(TByteReader& reader, uint32_t flags, TConditionStyle& style)
{
    using namespace opt::dxfn;
    const uint16_t pattern = reader.Word(), colors = reader.Word();
    if (!(flags & FlsNinch))
        style.Pattern = static_cast<uint8_t>(pattern >> 10 & 0x3F);
    if (!(flags & IcvFNinch))
        style.PatternColor = static_cast<uint8_t>(colors & 0x7F);
    if (!(flags & IcvBNinch))
        style.FillColor = static_cast<uint8_t>(colors >> 7 & 0x7F);
}

// DXFN: the flags, then the blocks they announce in their fixed order.
bool ReadDxfn(TByteReader& reader, TConditionStyle& style)
{
    using namespace opt::dxfn;
    const uint32_t flags = reader.Long();
    const uint16_t more = reader.Word();
    if (flags & AtrNum) {
        if (more & 0x0001) { // a number format of its own: its size first
            const uint16_t size = reader.Word();
            reader.Skip(size >= 2 ? size - 2u : 0u);
        } else {
            reader.Skip(2);
        }
    }
    if (flags & AtrFnt)
        ReadFont(TByteReader(reader.Bytes(kFontBlock)), style);
    if (flags & AtrAlc)
        reader.Skip(8);
    if (flags & AtrBdr)
        ReadBorders(reader, flags, style);
    if (flags & AtrPat)
        ReadFill(reader, flags, style);
    if (flags & AtrProt)
        reader.Skip(2);
    return reader.Ok();
}

} // namespace

bool TSheetReader::DispatchRules(const TBiffRecord& record)
{
    if (!FBiff8)
        return false;
    TByteReader reader(record.Body);
    bool taken = true;
    switch (record.Id) {
    case rt::DVal:
        return true; // the DV records that follow carry everything
    case rt::Dv:
        taken = Dv(reader);
        break;
    case rt::CondFmt:
        taken = CondFmt(reader);
        break;
    case rt::CF:
        taken = Cf(reader);
        break;
    default:
        return false;
    }
    if (!taken)
        Skip(record.Id);
    return true;
}

// A formula of a rule in the engine's form: cell-relative tokens count from
// the rule's first cell, as its other relative references do.
bool TSheetReader::RuleFormula(TByteReader& reader, uint16_t size, const TRuleArea& base,
                               TCompiledFormula& stored)
{
    const auto tokens = reader.Bytes(size);
    if (!reader.Ok() || size == 0)
        return reader.Ok();
    const TCompiledFormula file{{tokens.begin(), tokens.end()}, size};
    TCompiledFormula own;
    return ExpandSharedFormula(file, base.Row1, base.Col1, own) &&
           FormulaFromFile(own, FContext, stored);
}

bool TSheetReader::Dv(TByteReader reader)
{
    using namespace opt::dv;
    TValidationRule rule;
    const uint32_t options = reader.Long();
    rule.InputTitle = ReadDvText(reader, FContext.Text);
    rule.ErrorTitle = ReadDvText(reader, FContext.Text);
    rule.InputMessage = ReadDvText(reader, FContext.Text);
    rule.ErrorMessage = ReadDvText(reader, FContext.Text);
    const uint16_t size1 = reader.Word();
    reader.Skip(2);
    const auto tokens1 = reader.Bytes(size1);
    const uint16_t size2 = reader.Word();
    reader.Skip(2);
    const auto tokens2 = reader.Bytes(size2);
    if (!reader.Ok() || !ReadAreas(reader, rule.Areas))
        return false;
    rule.Type = static_cast<uint8_t>(options & 0x0F);
    rule.ErrorStyle = static_cast<uint8_t>(options >> ErrStyleShift & 0x07);
    rule.Operator = static_cast<uint8_t>(options >> OperatorShift & 0x0F);
    if (rule.Type > 7 || rule.ErrorStyle > 2 || rule.Operator > 7)
        return false;
    rule.ExplicitList = (options & StrLookup) != 0;
    rule.IgnoreBlank = (options & AllowBlank) != 0;
    rule.InCellDropdown = (options & SuppressCombo) == 0;
    rule.ShowInput = (options & ShowInputMsg) != 0;
    rule.ShowError = (options & ShowErrorMsg) != 0;
    TByteReader formulas1(tokens1), formulas2(tokens2);
    if (!RuleFormula(formulas1, size1, rule.Areas.front(), rule.Formula1) ||
        !RuleFormula(formulas2, size2, rule.Areas.front(), rule.Formula2))
        return false;
    FSheet._Rules().Validations.push_back(std::move(rule));
    return true;
}

bool TSheetReader::CondFmt(TByteReader reader)
{
    FConditionOpen = false;
    reader.Skip(12); // rule count, options, bounding area: the areas tell it all
    TConditionalFormat format;
    if (!ReadAreas(reader, format.Areas))
        return false;
    FSheet._Rules().Conditions.push_back(std::move(format));
    FConditionOpen = true;
    return true;
}

bool TSheetReader::Cf(TByteReader reader)
{
    auto& formats = FSheet._Rules().Conditions;
    if (!FConditionOpen || formats.back().Rules.size() >= TConditionalFormat::kMaxRules)
        return false;
    TConditionRule rule;
    rule.Type = reader.Byte();
    rule.Operator = reader.Byte();
    const uint16_t size1 = reader.Word(), size2 = reader.Word();
    if ((rule.Type != 1 && rule.Type != 2) ||
        (rule.Type == 1 && (rule.Operator < 1 || rule.Operator > 8)) ||
        !ReadDxfn(reader, rule.Style))
        return false;
    if (rule.Type == 2)
        rule.Operator = 0;
    const TRuleArea base = formats.back().Areas.front();
    if (!RuleFormula(reader, size1, base, rule.Formula1) ||
        !RuleFormula(reader, size2, base, rule.Formula2) || rule.Formula1.Bytes.empty())
        return false;
    formats.back().Rules.push_back(std::move(rule));
    return true;
}

} // namespace vandrilo
