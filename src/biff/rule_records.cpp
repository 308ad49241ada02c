// DVAL and DV carry a sheet's data validations, CONDFMT and CF its
// conditional formats. Their formulas hold the file's token form and no
// trailing constants; their areas are lists of 8-byte rectangles.
#include "biff/rule_records.h"

#include "biff/biff_record.h"
#include "biff/record_ids.h"
#include "biff/record_options.h"

#include <algorithm>

namespace vandrilo {

namespace {

constexpr uint16_t kMaxAreas = 1000;

// A DV text: count, option byte, characters (8-bit when they all fit). An
// empty text is written as one NUL, as the spreadsheet writes it.
void AddText(TRecordBody& body, std::u16string_view text)
{
    if (text.empty())
        text = std::u16string_view(u"\0", 1);
    const bool wide = std::ranges::any_of(text, [](char16_t c) { return c > 0xFF; });
    body.Word(static_cast<uint16_t>(text.size())).Byte(wide ? 1 : 0);
    for (const char16_t c : text)
        wide ? body.Word(c) : body.Byte(static_cast<uint8_t>(c));
}

void AddAreas(TRecordBody& body, const std::vector<TRuleArea>& areas)
{
    body.Word(static_cast<uint16_t>(areas.size()));
    for (const TRuleArea& area : areas)
        body.Word(area.Row1).Word(area.Row2).Word(area.Col1).Word(area.Col2);
}

bool FileForm(const TCompiledFormula& kept, const TRuleArea& base, const TRuleFormulaToFile& toFile,
              TCompiledFormula& file)
{
    if (kept.Bytes.empty()) {
        file = {};
        return true;
    }
    return toFile(kept, base, file) && file.Extra().empty();
}

uint32_t DvOptions(const TValidationRule& rule)
{
    using namespace opt::dv;
    uint32_t options = rule.Type | static_cast<uint32_t>(rule.ErrorStyle) << ErrStyleShift |
                       static_cast<uint32_t>(rule.Operator) << OperatorShift;
    if (rule.ExplicitList)
        options |= StrLookup;
    if (rule.IgnoreBlank)
        options |= AllowBlank;
    if (!rule.InCellDropdown)
        options |= SuppressCombo;
    if (rule.ShowInput)
        options |= ShowInputMsg;
    if (rule.ShowError)
        options |= ShowErrorMsg;
    return options;
}

// DXFFntD: no font name or height, the colour and the styles asked for;
// each part not asked for is marked as left alone.
void AddFontBlock(TRecordBody& body, const TConditionStyle& style)
{
    using namespace opt::dxfn;
    uint32_t ts = 0, tsNinch = FtsItalic | FtsStrikeout;
    if (style.Italic || style.Bold)
        tsNinch &= ~FtsItalic;
    if (style.Italic.value_or(false))
        ts |= FtsItalic;
    if (style.Strikeout)
        tsNinch &= ~FtsStrikeout;
    if (style.Strikeout.value_or(false))
        ts |= FtsStrikeout;
    body.Zeros(64).Long(0xFFFFFFFF).Long(ts);
    body.Word(style.Bold.value_or(false) ? 700 : 400).Word(0);
    body.Byte(style.Underline.value_or(0)).Byte(0).Word(0);
    body.Long(style.FontColor ? *style.FontColor : 0xFFFFFFFF).Long(0);
    body.Long(tsNinch).Long(1).Long(style.Underline ? 0 : 1).Long(style.Bold ? 0 : 1);
    body.Long(0).Long(0).Long(0).Word(1);
}

// DXFBdr: four line styles of 4 bits, then the colours of 7 bits.
void AddBorderBlock(TRecordBody& body, const TConditionStyle& style)
{
    uint32_t lines = 0;
    for (int side = 0; side < 4; ++side)
        lines |= static_cast<uint32_t>(style.BorderStyle[side].value_or(0) & 0x0F) << (4 * side);
    lines |= static_cast<uint32_t>(style.BorderColor[0] & 0x7F) << 16;
    lines |= static_cast<uint32_t>(style.BorderColor[1] & 0x7F) << 23;
    const uint32_t colours = (style.BorderColor[2] & 0x7Fu) | (style.BorderColor[3] & 0x7Fu) << 7;
    body.Long(lines).Long(colours);
}

// DXFPat: the pattern in bits 10-15, then pattern and fill colours.
void AddFillBlock(TRecordBody& body, const TConditionStyle& style)
{
    body.Word(static_cast<uint16_t>(style.Pattern.value_or(1) << 10));
    body.Word(static_cast<uint16_t>((style.PatternColor.value_or(64) & 0x7F) |
                                    (style.FillColor.value_or(65) & 0x7F) << 7));
}

void AddDxfn(TRecordBody& body, const TConditionStyle& style)
{
    using namespace opt::dxfn;
    uint32_t flags = AllNinch;
    if (style.HasFont())
        flags |= AtrFnt;
    if (style.HasBorder())
        flags |= AtrBdr;
    for (uint32_t side = 0; side < 4; ++side)
        if (style.BorderStyle[side])
            flags &= ~(GlLeftNinch << side);
    if (style.HasFill())
        flags = (flags | AtrPat) & ~FlsNinch;
    if (style.PatternColor)
        flags &= ~IcvFNinch;
    if (style.FillColor)
        flags &= ~IcvBNinch;
    body.Long(flags).Word(0);
    if (style.HasFont())
        AddFontBlock(body, style);
    if (style.HasBorder())
        AddBorderBlock(body, style);
    if (style.HasFill())
        AddFillBlock(body, style);
}

TRuleArea Bounds(const std::vector<TRuleArea>& areas)
{
    TRuleArea bounds = areas.empty() ? TRuleArea{} : areas.front();
    for (const TRuleArea& a : areas) {
        bounds.Row1 = std::min(bounds.Row1, a.Row1);
        bounds.Row2 = std::max(bounds.Row2, a.Row2);
        bounds.Col1 = std::min(bounds.Col1, a.Col1);
        bounds.Col2 = std::max(bounds.Col2, a.Col2);
    }
    return bounds;
}

} // namespace

std::vector<TRuleArea> CutArea(const std::vector<TRuleArea>& areas, const TRuleArea& cut)
{
    std::vector<TRuleArea> kept;
    for (const TRuleArea& a : areas) {
        if (!a.Overlaps(cut)) {
            kept.push_back(a);
            continue;
        }
        // Rows above and below the cut span the whole width; the columns
        // beside it only the rows the cut shares.
        const uint16_t top = std::max(a.Row1, cut.Row1), bottom = std::min(a.Row2, cut.Row2);
        if (a.Row1 < cut.Row1)
            kept.push_back({a.Row1, static_cast<uint16_t>(cut.Row1 - 1), a.Col1, a.Col2});
        if (a.Row2 > cut.Row2)
            kept.push_back({static_cast<uint16_t>(cut.Row2 + 1), a.Row2, a.Col1, a.Col2});
        if (a.Col1 < cut.Col1)
            kept.push_back({top, bottom, a.Col1, static_cast<uint8_t>(cut.Col1 - 1)});
        if (a.Col2 > cut.Col2)
            kept.push_back({top, bottom, static_cast<uint8_t>(cut.Col2 + 1), a.Col2});
    }
    return kept;
}

std::unique_ptr<TXLSBlob> DValRecord(uint32_t count)
{
    auto record = NewRecord(rt::DVal, 18);
    record->AddWord(0);
    record->AddLong(0);
    record->AddLong(0);
    record->AddLong(0xFFFFFFFF);
    record->AddLong(count);
    return record;
}

std::unique_ptr<TXLSBlob> DvRecord(const TValidationRule& rule, const TRuleFormulaToFile& toFile)
{
    TCompiledFormula f1, f2;
    if (rule.Areas.empty() || rule.Areas.size() > kMaxAreas ||
        !FileForm(rule.Formula1, rule.Areas.front(), toFile, f1) ||
        !FileForm(rule.Formula2, rule.Areas.front(), toFile, f2))
        return nullptr;
    TRecordBody body;
    body.Long(DvOptions(rule));
    AddText(body, rule.InputTitle);
    AddText(body, rule.ErrorTitle);
    AddText(body, rule.InputMessage);
    AddText(body, rule.ErrorMessage);
    body.Word(f1.TokenSize).Word(0).Bytes(f1.Tokens());
    body.Word(f2.TokenSize).Word(0).Bytes(f2.Tokens());
    AddAreas(body, rule.Areas);
    return body.Record(rt::Dv);
}

std::unique_ptr<TXLSBlob> CondFmtRecord(const TConditionalFormat& format, uint16_t id)
{
    if (format.Areas.empty() || format.Areas.size() > kMaxAreas)
        return nullptr;
    const TRuleArea bounds = Bounds(format.Areas);
    TRecordBody body;
    body.Word(static_cast<uint16_t>(format.Rules.size())).Word(static_cast<uint16_t>(id << 1));
    body.Word(bounds.Row1).Word(bounds.Row2).Word(bounds.Col1).Word(bounds.Col2);
    AddAreas(body, format.Areas);
    return body.Record(rt::CondFmt);
}

std::unique_ptr<TXLSBlob> CfRecord(const TConditionRule& rule, const TRuleArea& base,
                                   const TRuleFormulaToFile& toFile)
{
    TCompiledFormula f1, f2;
    if (!FileForm(rule.Formula1, base, toFile, f1) || !FileForm(rule.Formula2, base, toFile, f2))
        return nullptr;
    TRecordBody body;
    body.Byte(rule.Type).Byte(rule.Operator).Word(f1.TokenSize).Word(f2.TokenSize);
    AddDxfn(body, rule.Style);
    body.Bytes(f1.Tokens()).Bytes(f2.Tokens());
    return body.Record(rt::CF);
}

} // namespace vandrilo
