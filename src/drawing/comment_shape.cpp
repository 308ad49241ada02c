#include "drawing/comment_shape.h"

#include "base/code_page.h"
#include "biff/record_ids.h"
#include "biff/xls_blob_list.h"
#include "drawing/mso_header.h"
#include <vandrilo/xls_error.h>

#include <algorithm>

namespace vandrilo {

namespace {

// Shape properties of a comment box: its text id, a filled box in the
// palette's tooltip colours (80 background, 81 text and line) with a shadow.
constexpr uint16_t pidTextId = 0x0080;
constexpr uint16_t pidFillColor = 0x0181;
constexpr uint16_t pidFillBackColor = 0x0183;
constexpr uint16_t pidFillBooleans = 0x01BF;
constexpr uint16_t pidLineColor = 0x01C0;
constexpr uint16_t pidShadowColor = 0x0201;
constexpr uint16_t pidShadowBooleans = 0x023F;
constexpr uint32_t TooltipBackground = 0x08000050;
constexpr uint32_t TooltipText = 0x08000051;
constexpr uint32_t Filled = 0x00100010;
constexpr uint32_t ShadowShown = 0x00030003;
// Group booleans of a comment box: "is button" and "hidden" in use.
constexpr uint32_t CommentGroupBooleans = 0x000A0002;
// A comment box neither moves nor sizes with the cells.
constexpr uint16_t AnchorFreeFloating = 3;

// OBJ sub-records of a note: FtCmo, FtNts (a null identifier, not shared),
// FtEnd.
constexpr uint16_t ftCmoNoteFlags = 0x4011; // locked, print, autofill
constexpr uint16_t ftNts = 0x000D;
constexpr uint16_t ftNtsSize = 0x0016;

// TXO options: text aligned left (1 << 1) and top (1 << 4), locked (0x200).
constexpr uint16_t TxoOptions = 0x0212;
// A formatting run and the closing run: 8 bytes each.
constexpr uint16_t TxoRunSize = 8;

// NOTE options: the comment is shown at all times.
constexpr uint16_t NoteShown = 0x0002;
// BIFF5 NOTE: at most this many characters per record; the records after
// the first carry row 0xFFFF.
constexpr size_t Biff5NoteChunk = 2048;
constexpr uint16_t Biff5NoteContinued = 0xFFFF;

bool FitsEightBits(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
}

// Cuts a text after count code units, never between the halves of a
// surrogate pair.
std::u16string_view Cut(std::u16string_view text, size_t count)
{
    if (text.size() <= count)
        return text;
    if (count > 0 && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF)
        --count;
    return text.substr(0, count);
}

} // namespace

TMSOShapeComment::TMSOShapeComment(TMsoDrawing& ADrawing, uint16_t ARow, uint16_t ACol)
    : TMsoShapeContainer(ADrawing, msoTextBoxFlags, msosptTextBox, msoTextBoxVersion), FRow(ARow),
      FCol(ACol)
{
    FObjectType = xlsObjectTypeNote;
    SetWidth(DefaultWidth);
    SetHeight(DefaultHeight);
    ClientAnchor().SetOption(AnchorFreeFloating);
    TMsoFbtOpt& opt = Opt();
    opt.SetLongValue(pidTextId, 0);
    opt.SetLongValue(pidFillColor, TooltipBackground);
    opt.SetLongValue(pidFillBackColor, TooltipBackground);
    opt.SetLongValue(pidFillBooleans, Filled);
    opt.SetLongValue(pidLineColor, TooltipText);
    opt.SetLongValue(pidShadowColor, 0);
    opt.SetLongValue(pidShadowBooleans, ShadowShown);
    opt.SetLongValue(msopidGroupBooleans, CommentGroupBooleans);
}

void TMSOShapeComment::SetText(std::u16string_view value)
{
    std::u16string text;
    text.reserve(std::min(value.size(), MaxTextLength));
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == u'\r') {
            text += u'\n';
            if (i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
        } else {
            text += value[i];
        }
    }
    FText = std::u16string(Cut(text, MaxTextLength));
}

void TMSOShapeComment::SetAuthor(std::u16string_view value)
{
    FAuthor = std::u16string(Cut(value, MaxAuthorLength));
}

void TMSOShapeComment::SetVisible(bool value)
{
    SetGroupVisible(value, CommentGroupBooleans);
}

uint32_t TMSOShapeComment::Size() const
{
    return TMsoShapeContainer::Size() + TMSOHeader::HeaderSize;
}

void TMSOShapeComment::CompleteAnchor(const TGetShapeRect2& /*GetShapeRect2*/)
{
    const TGetShapeRect& rect = Drawing().GetShapeRect();
    if (!rect || AnchorKept())
        return;
    uint16_t row1 = 0, row1Offs = 0, row2 = 0, row2Offs = 0;
    uint16_t col1 = 0, col1Offs = 0, col2 = 0, col2Offs = 0;
    rect(FRow, FCol, Height(), Width(), row1, row1Offs, row2, row2Offs, col1, col1Offs, col2,
         col2Offs);
    ClientAnchor().SetClientAnchor(row1, row1Offs, col1, col1Offs, row2, row2Offs, col2, col2Offs);
}

int32_t TMSOShapeComment::Store(TMsoDrawingWriter& Writer)
{
    int32_t result = StoreWithObj(Writer, [this](TXLSBlob& Data) { WriteObj(Data); });
    if (result != xlsOK)
        return result;
    Writer.BeginDrawingRecord();
    AddMsoHeader(Writer.Data(), 0, 0, 0, msofbtClientTextbox);
    result = Writer.Close();
    return result == xlsOK ? StoreTxo(Writer) : result;
}

void TMSOShapeComment::WriteObj(TXLSBlob& Data) const
{
    AddObjHeader(Data, ObjRecordSize - 4, ftCmoNoteFlags);
    Data.AddWord(ftNts);
    Data.AddWord(ftNtsSize);
    for (int i = 0; i < 4; ++i)
        Data.AddLong(0); // no identifier
    Data.AddWord(0);     // not a shared note
    Data.AddLong(0);     // unused
    Data.AddLong(0);     // ftEnd
}

// TXO holds the text's length and the runs' size; the text follows in
// CONTINUE records, each starting with its own "two bytes per character"
// flag and holding whole characters, and then the formatting runs in one
// CONTINUE record: one run in font 0 from the first character and the
// closing run at the text's end. An empty text has neither.
int32_t TMSOShapeComment::StoreTxo(TMsoDrawingWriter& Writer) const
{
    const auto count = static_cast<uint16_t>(FText.size());
    const uint16_t runs = count == 0 ? 0 : 2 * TxoRunSize;
    TXLSBlob& data = Writer.Data();
    data.AddWord(rt::Txo);
    data.AddWord(TxoBodySize);
    data.AddWord(TxoOptions);
    data.AddWord(0); // no rotation
    for (int i = 0; i < 3; ++i)
        data.AddWord(0); // reserved
    data.AddWord(count);
    data.AddWord(runs);
    data.AddLong(0); // empty text's font, no formula
    int32_t result = Writer.Close();

    const bool wide = !FitsEightBits(FText);
    const size_t perRecord = (Writer.Limit() - 1u) / (wide ? 2u : 1u);
    for (size_t at = 0; result == xlsOK && at < FText.size(); at += perRecord) {
        const std::u16string_view part = std::u16string_view(FText).substr(at, perRecord);
        data.AddWord(rt::Continue);
        data.AddWord(0);
        data.AddByte(wide ? 1 : 0);
        for (const char16_t c : part)
            wide ? data.AddWord(c) : data.AddByte(static_cast<uint8_t>(c));
        result = Writer.Close();
    }
    if (result != xlsOK || runs == 0)
        return result;
    data.AddWord(rt::Continue);
    data.AddWord(0);
    for (const uint16_t at : {uint16_t{0}, count}) {
        data.AddWord(at);
        data.AddWord(0); // font 0
        data.AddLong(0);
    }
    return Writer.Close();
}

int32_t TMSOShapeComment::StoreNote(TXLSBlobList& DataList, uint16_t BiffVersion,
                                    uint16_t CodePage) const
{
    if (BiffVersion != 0x0600)
        return StoreNoteBiff5(DataList, CodePage);
    const bool wide = !FitsEightBits(FAuthor);
    const auto body = static_cast<uint16_t>(8 + 3 + FAuthor.size() * (wide ? 2 : 1) + 1);
    TXLSBlob record(4u + body);
    record.AddWord(rt::Note);
    record.AddWord(body);
    record.AddWord(FRow);
    record.AddWord(FCol);
    record.AddWord(Visible() ? NoteShown : 0);
    record.AddWord(ObjectID());
    record.AddWord(static_cast<uint16_t>(FAuthor.size()));
    record.AddByte(wide ? 1 : 0);
    for (const char16_t c : FAuthor)
        wide ? record.AddWord(c) : record.AddByte(static_cast<uint8_t>(c));
    record.AddByte(0); // unused
    return DataList.AppendRecord(record);
}

int32_t TMSOShapeComment::StoreNoteBiff5(TXLSBlobList& DataList, uint16_t CodePage) const
{
    const std::string text = ToCodePage(FText, FText.size(), CodePage);
    int32_t result = xlsOK;
    size_t at = 0;
    do {
        const std::string_view part = std::string_view(text).substr(at, Biff5NoteChunk);
        const auto body = static_cast<uint16_t>(6 + part.size());
        TXLSBlob record(4u + body);
        record.AddWord(rt::Note);
        record.AddWord(body);
        record.AddWord(at == 0 ? FRow : Biff5NoteContinued);
        record.AddWord(at == 0 ? FCol : 0);
        // The first record counts the whole text, the others their own part.
        record.AddWord(static_cast<uint16_t>(at == 0 ? text.size() : part.size()));
        record.AddString(part);
        result = DataList.AppendRecord(record);
        at += Biff5NoteChunk;
    } while (result == xlsOK && at < text.size());
    return result;
}

} // namespace vandrilo
