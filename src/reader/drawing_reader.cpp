#include "reader/drawing_reader.h"

#include "base/code_page.h"
#include "chart/chart_shape.h"
#include "drawing/comment_shape.h"
#include "drawing/dropdown_shape.h"
#include "drawing/mso_header.h"
#include "drawing/mso_picture.h"
#include "drawing/picture_frame.h"
#include "drawing/sheet_drawing.h"
#include "reader/byte_reader.h"
#include "reader/read_report.h"
#include <vandrilo/shapes.h>
#include <vandrilo/xls_error.h>

#include <zlib.h>

#include <algorithm>
#include <map>

namespace vandrilo {

namespace {

constexpr uint32_t kHeaderSize = TMSOHeader::HeaderSize;
constexpr uint32_t kFbseSize = 36;
constexpr uint16_t msofbtBlipJpegCmyk = 0xF02A;
// Shape property: the 1-based store index of a picture frame's picture.
constexpr uint16_t pidPib = 0x0104;
constexpr uint16_t kPidMask = 0x3FFF;
// OBJ's common part and a NOTE's "shown" flag.
constexpr uint16_t ftCmo = 0x0015;
constexpr uint16_t NoteShown = 0x0002;
constexpr uint16_t Biff5NoteContinued = 0xFFFF;
// The BITMAPFILEHEADER a stored DIB lacks.
constexpr uint32_t kBmpFileHeaderSize = 14;

// One Office Drawing record inside a container: its header and body,
// the body checked to lie inside the container.
struct TMsoRecord {
    TMSOHeader Header;
    std::span<const uint8_t> Body;
    uint32_t Start = 0; // offset of the header in the data walked
};

// Walks the records of one container body.
class TMsoWalker {
public:
    TMsoWalker(std::span<const uint8_t> data, uint32_t base = 0) : FData(data), FBase(base) {}

    // The next record; false at the end or at a record running past it.
    bool Next(TMsoRecord& record)
    {
        if (FData.size() - FAt < kHeaderSize)
            return false;
        TByteReader reader(FData.subspan(FAt, kHeaderSize));
        const uint32_t type = reader.Long();
        const uint32_t length = reader.Long();
        if (length > FData.size() - FAt - kHeaderSize)
            return false;
        record.Header =
            TMSOHeader(static_cast<uint8_t>(type & 0x0F), static_cast<uint16_t>(type >> 4 & 0x0FFF),
                       static_cast<uint16_t>(type >> 16), length);
        record.Body = FData.subspan(FAt + kHeaderSize, length);
        record.Start = FBase + static_cast<uint32_t>(FAt);
        FAt += kHeaderSize + length;
        return true;
    }

private:
    std::span<const uint8_t> FData;
    uint32_t FBase;
    size_t FAt = 0;
};

// The bytes of a BLIP record after its identifiers (and a bitmap's tag
// byte, a metafile's header). An instance with the low bit set after the
// kind's base has a second identifier.
TReadBlip ParseBlip(const TMsoRecord& blip)
{
    TReadBlip result;
    const uint16_t fbt = blip.Header.fbt();
    if (fbt < msofbtBlipFirst + msoblipEMF ||
        (fbt > msofbtBlipFirst + msoblipDIB && fbt != msofbtBlipJpegCmyk))
        return result;
    const auto kind =
        static_cast<TMsoBlipType>(fbt == msofbtBlipJpegCmyk ? msoblipJPEG : fbt - msofbtBlipFirst);
    const bool twoIds = (blip.Header.inst() ^ MsoBlipInstance(kind)) == 1;
    const bool metafile = kind == msoblipEMF || kind == msoblipWMF || kind == msoblipPICT;
    TByteReader reader(blip.Body);
    reader.Skip(twoIds ? 32 : 16);
    if (metafile) {
        result.MetafileSize = reader.Long();
        result.Left = static_cast<int32_t>(reader.Long());
        result.Top = static_cast<int32_t>(reader.Long());
        result.Right = static_cast<int32_t>(reader.Long());
        result.Bottom = static_cast<int32_t>(reader.Long());
        result.WidthEmu = static_cast<int32_t>(reader.Long());
        result.HeightEmu = static_cast<int32_t>(reader.Long());
        reader.Skip(4); // saved size
        result.Compressed = reader.Byte() == 0;
        reader.Skip(1);
    } else {
        reader.Skip(1); // tag
    }
    if (!reader.Ok())
        return result;
    result.Kind = kind;
    result.Data = blip.Body.subspan(reader.Position());
    return result;
}

TReadBlip ParseBse(const TMsoRecord& bse)
{
    if (bse.Body.size() < kFbseSize)
        return {};
    const uint8_t nameLength = bse.Body[33];
    if (kFbseSize + nameLength > bse.Body.size())
        return {};
    TMsoWalker walker(bse.Body.subspan(kFbseSize + nameLength));
    TMsoRecord blip;
    return walker.Next(blip) ? ParseBlip(blip) : TReadBlip{};
}

// A picture file the store takes: the bytes as they are for JPEG and PNG, a
// DIB behind its file header, a metafile inflated.
std::vector<uint8_t> PictureFile(const TReadBlip& blip)
{
    if (blip.Kind == msoblipDIB) {
        std::vector<uint8_t> file(kBmpFileHeaderSize, 0);
        const uint32_t size = kBmpFileHeaderSize + static_cast<uint32_t>(blip.Data.size());
        TByteReader header(blip.Data);
        const uint32_t infoSize = header.Long();
        header.Skip(10);
        const uint16_t bits = header.Word();
        header.Skip(16);
        const uint32_t used = header.Long();
        const uint32_t colors = used != 0 ? used : bits <= 8 ? 1u << bits : 0;
        const uint32_t offset = kBmpFileHeaderSize + infoSize + 4 * std::min(colors, 256u);
        file[0] = 'B';
        file[1] = 'M';
        for (int k = 0; k < 4; ++k) {
            file[2 + k] = static_cast<uint8_t>(size >> (8 * k));
            file[10 + k] = static_cast<uint8_t>(offset >> (8 * k));
        }
        file.insert(file.end(), blip.Data.begin(), blip.Data.end());
        return file;
    }
    if ((blip.Kind == msoblipEMF || blip.Kind == msoblipWMF) && blip.Compressed) {
        if (blip.MetafileSize == 0 || blip.MetafileSize > TMSOPicture::MaxFileSize)
            return {};
        std::vector<uint8_t> file(blip.MetafileSize);
        uLongf length = static_cast<uLongf>(file.size());
        if (uncompress(file.data(), &length, blip.Data.data(),
                       static_cast<uLong>(blip.Data.size())) != Z_OK)
            return {};
        file.resize(length);
        return file;
    }
    return {blip.Data.begin(), blip.Data.end()};
}

// A Windows metafile's placeable header from the BLIP's bounds and size:
// the units per inch are the bounds' width over the width in inches (1440
// when the size is missing). A metafile that has one already keeps it.
void AddPlaceableHeader(const TReadBlip& blip, std::vector<uint8_t>& file)
{
    constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
    constexpr double kEmuPerInch = 914400;
    if (file.size() >= 4 && TByteReader(file).Long() == kPlaceableKey)
        return;
    const double width = double(blip.Right) - blip.Left;
    const double perInch = blip.WidthEmu > 0 ? width * kEmuPerInch / blip.WidthEmu : 1440;
    const auto inch = static_cast<uint16_t>(std::clamp(perInch, 1.0, 65535.0));
    const auto clampWord = [](int32_t v) {
        return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768, 32767)));
    };
    const uint16_t words[10] = {uint16_t(kPlaceableKey & 0xFFFF),
                                uint16_t(kPlaceableKey >> 16),
                                0,
                                clampWord(blip.Left),
                                clampWord(blip.Top),
                                clampWord(blip.Right),
                                clampWord(blip.Bottom),
                                inch,
                                0,
                                0};
    std::vector<uint8_t> header;
    uint16_t checksum = 0;
    for (const uint16_t word : words) {
        checksum ^= word;
        header.push_back(static_cast<uint8_t>(word));
        header.push_back(static_cast<uint8_t>(word >> 8));
    }
    header.push_back(static_cast<uint8_t>(checksum));
    header.push_back(static_cast<uint8_t>(checksum >> 8));
    file.insert(file.begin(), header.begin(), header.end());
}

uint32_t LoadPicture(const TReadBlip& blip, TMSOPictureList& store)
{
    if (blip.Kind == msoblipERROR || blip.Kind == msoblipPICT)
        return 0;
    std::vector<uint8_t> file = PictureFile(blip);
    if (file.empty())
        return 0;
    if (blip.Kind == msoblipWMF)
        AddPlaceableHeader(blip, file);
    try {
        const TMSOPicture* picture = store.LoadFromMemory(file);
        return picture ? picture->BlipID() + 1 : 0;
    } catch (const EXLSError&) {
        return 0;
    }
}

void ReadAnchor(std::span<const uint8_t> body, TReadShape& shape)
{
    TByteReader reader(body);
    const uint16_t flags = reader.Word();
    const uint16_t col1 = reader.Word(), col1Offs = reader.Word();
    const uint16_t row1 = reader.Word(), row1Offs = reader.Word();
    const uint16_t col2 = reader.Word(), col2Offs = reader.Word();
    const uint16_t row2 = reader.Word(), row2Offs = reader.Word();
    if (!reader.Ok())
        return;
    shape.HasAnchor = true;
    shape.AnchorFlags = flags;
    shape.Col1 = col1, shape.Col1Offs = col1Offs, shape.Row1 = row1, shape.Row1Offs = row1Offs;
    shape.Col2 = col2, shape.Col2Offs = col2Offs, shape.Row2 = row2, shape.Row2Offs = row2Offs;
}

// The property table: instance properties of six bytes each, then the
// extra data of the complex ones in the same order.
void ReadProperties(const TMsoRecord& opt, TReadShape& shape)
{
    const uint32_t count = opt.Header.inst();
    if (uint64_t{count} * 6 > opt.Body.size())
        return;
    TByteReader fixed(opt.Body.first(count * 6));
    size_t extraAt = count * 6;
    for (uint32_t k = 0; k < count; ++k) {
        TReadProperty property;
        property.Option = fixed.Word();
        property.Value = fixed.Long();
        if ((property.Option & TMsoFbtOptItem::ComplexFlag) != 0) {
            if (property.Value > opt.Body.size() - extraAt)
                return; // the extra data runs past the table: the rest is lost
            property.Extra = opt.Body.subspan(extraAt, property.Value);
            extraAt += property.Value;
        }
        shape.Properties.push_back(property);
    }
}

TReadShape ParseShape(const TMsoRecord& container)
{
    TReadShape shape;
    shape.Start = container.Start;
    TMsoWalker walker(container.Body);
    TMsoRecord record;
    while (walker.Next(record)) {
        switch (record.Header.fbt()) {
        case msofbtSp: {
            TByteReader reader(record.Body);
            shape.ShapeType = record.Header.inst();
            shape.ShapeId = reader.Long();
            shape.Flags = reader.Long();
            break;
        }
        case msofbtOPT:
            ReadProperties(record, shape);
            break;
        case msofbtClientAnchor:
            ReadAnchor(record.Body, shape);
            break;
        case msofbtClientTextbox:
            shape.HasTextbox = true;
            break;
        default:
            break;
        }
    }
    return shape;
}

// A container's body as the walker of its children, at its place in data.
TMsoWalker Children(const TMsoRecord& container)
{
    return TMsoWalker(container.Body, container.Start + kHeaderSize);
}

} // namespace

namespace {

// Calls visit(record, first) for every record of each container of type
// inner found inside the containers of type outer of data; first marks the
// first record of its container.
template <class Visit>
void ForEachInside(std::span<const uint8_t> data, uint16_t outer, uint16_t inner, Visit visit)
{
    TMsoWalker top(data);
    TMsoRecord container;
    while (top.Next(container)) {
        if (container.Header.fbt() != outer)
            continue;
        TMsoWalker inside = Children(container);
        TMsoRecord list;
        while (inside.Next(list)) {
            if (list.Header.fbt() != inner)
                continue;
            TMsoWalker members = Children(list);
            TMsoRecord member;
            for (bool first = true; members.Next(member); first = false)
                visit(member, first);
        }
    }
}

} // namespace

std::vector<TReadBlip> ParseDrawingGroup(std::span<const uint8_t> data)
{
    std::vector<TReadBlip> blips;
    ForEachInside(data, msofbtDggContainer, msofbtBstoreContainer,
                  [&](const TMsoRecord& bse, bool) {
                      blips.push_back(bse.Header.fbt() == msofbtBSE ? ParseBse(bse) : TReadBlip{});
                  });
    return blips;
}

// An SpContainer's records may stop where its MSODRAWING record does: the
// ClientTextbox of a comment follows in a later record, after the OBJ
// record. The container's length counts it, so the walk over the joined
// bytes finds it where it is. The first shape of the group is the group's
// own; nested groups are left out.
std::vector<TReadShape> ParseSheetDrawing(std::span<const uint8_t> data)
{
    std::vector<TReadShape> shapes;
    ForEachInside(data, msofbtDgContainer, msofbtSpgrContainer,
                  [&](const TMsoRecord& member, bool first) {
                      if (member.Header.fbt() == msofbtSpContainer && !first)
                          shapes.push_back(ParseShape(member));
                  });
    return shapes;
}

std::u16string ReadTxoText(std::span<const uint8_t> body, std::span<const uint32_t> splits)
{
    TByteReader head(body);
    head.Skip(10);
    const uint16_t count = head.Word();
    std::u16string text;
    if (!head.Ok())
        return text;
    for (size_t k = 0; k < splits.size() && text.size() < count; ++k) {
        const size_t end = k + 1 < splits.size() ? splits[k + 1] : body.size();
        if (splits[k] >= end || end > body.size())
            break;
        TByteReader part(body.subspan(splits[k], end - splits[k]));
        const bool wide = (part.Byte() & 1) != 0;
        while (part.Left() >= (wide ? 2u : 1u) && text.size() < count)
            text += wide ? static_cast<char16_t>(part.Word()) : static_cast<char16_t>(part.Byte());
    }
    return text;
}

std::vector<uint32_t> LoadPictures(const std::vector<TReadBlip>& blips, TMSOPictureList& store,
                                   TReadReport& report)
{
    std::vector<uint32_t> indexes;
    indexes.reserve(blips.size());
    for (const TReadBlip& blip : blips) {
        indexes.push_back(LoadPicture(blip, store));
        if (indexes.back() == 0 && blip.Kind != msoblipERROR)
            ++report.Repairs;
    }
    return indexes;
}

// ---- TSheetDrawingReader ----

void TSheetDrawingReader::Drawing(std::span<const uint8_t> body)
{
    FBytes.insert(FBytes.end(), body.begin(), body.end());
}

void TSheetDrawingReader::Obj(std::span<const uint8_t> body)
{
    TByteReader reader(body);
    if (reader.Word() != ftCmo)
        return;
    reader.Skip(2);
    TObjectAt object;
    object.Position = static_cast<uint32_t>(FBytes.size());
    object.Type = reader.Word();
    object.Id = reader.Word();
    if (reader.Ok())
        FObjects.push_back(std::move(object));
}

void TSheetDrawingReader::Txo(std::span<const uint8_t> body, std::span<const uint32_t> splits)
{
    if (!FObjects.empty())
        FObjects.back().Text = ReadTxoText(body, splits);
}

void TSheetDrawingReader::Chart(TChartModel chart)
{
    if (!FObjects.empty() && FObjects.back().Type == xlsObjectTypeChart && !FObjects.back().Chart)
        FObjects.back().Chart = std::move(chart);
}

void TSheetDrawingReader::Note(std::span<const uint8_t> body, bool biff8, uint16_t codePage)
{
    TByteReader reader(body);
    TNote note;
    note.Row = reader.Word();
    note.Col = reader.Word();
    if (!biff8) {
        const uint16_t count = reader.Word();
        const auto bytes = reader.Bytes(std::min<size_t>(count, reader.Left()));
        const std::u16string text = FromCodePage(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), codePage);
        if (!reader.Ok())
            return;
        if (note.Row == Biff5NoteContinued) {
            if (!FNotes.empty())
                FNotes.back().Text += text;
            return;
        }
        note.Text = text;
        FNotes.push_back(std::move(note));
        return;
    }
    note.Flags = reader.Word();
    note.ObjectId = reader.Word();
    const uint16_t count = reader.Word();
    const bool wide = (reader.Byte() & 1) != 0;
    for (uint16_t k = 0; k < count && reader.Ok(); ++k)
        note.Author +=
            wide ? static_cast<char16_t>(reader.Word()) : static_cast<char16_t>(reader.Byte());
    if (reader.Ok())
        FNotes.push_back(std::move(note));
}

void TSheetDrawingReader::AddComment(TMsoDrawing& drawing, const TNote& note,
                                     const TReadShape* shape, const std::u16string& text,
                                     TReadReport& report) const
{
    constexpr uint16_t kLastCol = 255;
    TMSOShapeComment* comment =
        note.Col <= kLastCol ? drawing.AddComment(note.Row, note.Col) : nullptr;
    if (!comment) {
        ++report.ShapesNotTaken; // off the sheet, or a second comment on one cell
        return;
    }
    comment->SetText(text);
    comment->SetAuthor(note.Author);
    comment->SetVisible((note.Flags & NoteShown) != 0);
    if (shape && shape->HasAnchor && drawing.GetShapeSize()) {
        double width = 0, height = 0;
        drawing.GetShapeSize()(shape->Row1, shape->Row1Offs, shape->Row2, shape->Row2Offs,
                               shape->Col1, shape->Col1Offs, shape->Col2, shape->Col2Offs, width,
                               height);
        comment->SetWidth(width);
        comment->SetHeight(height);
        // The box stays where the file has it until its size changes.
        comment->ClientAnchor().SetOption(shape->AnchorFlags);
        comment->ClientAnchor().SetClientAnchor(shape->Row1, shape->Row1Offs, shape->Col1,
                                                shape->Col1Offs, shape->Row2, shape->Row2Offs,
                                                shape->Col2, shape->Col2Offs);
        comment->KeepAnchor();
    }
}

namespace {

void AddPicture(TMsoDrawing& drawing, const TReadShape& shape, uint32_t storeIndex)
{
    auto frame = std::make_shared<TMSOShapePictureFrame>(drawing);
    frame->InitAnchor(shape.Row1, shape.Col1);
    for (const TReadProperty& property : shape.Properties) {
        const uint16_t pid = property.Option & kPidMask;
        auto item = std::make_unique<TMsoFbtOptItem>(pid, property.Value);
        item->SetisBlipID((property.Option & TMsoFbtOptItem::BlipIdFlag) != 0);
        if ((property.Option & TMsoFbtOptItem::ComplexFlag) != 0) {
            item->SetisComplex(true);
            auto extra = std::make_unique<TXLSBlob>(static_cast<uint32_t>(property.Extra.size()));
            extra->AddBytes(property.Extra);
            item->SetExtraData(std::move(extra));
        }
        frame->Opt().SetItem(pid, std::move(item));
    }
    frame->SetPictureId(storeIndex);
    frame->ClientAnchor().SetOption(shape.AnchorFlags);
    frame->ClientAnchor().SetClientAnchor(shape.Row1, shape.Row1Offs, shape.Col1, shape.Col1Offs,
                                          shape.Row2, shape.Row2Offs, shape.Col2, shape.Col2Offs);
    if (drawing.GetShapeSize()) {
        double width = 0, height = 0;
        drawing.GetShapeSize()(shape.Row1, shape.Row1Offs, shape.Row2, shape.Row2Offs, shape.Col1,
                               shape.Col1Offs, shape.Col2, shape.Col2Offs, width, height);
        frame->SetWidth(width);
        frame->SetHeight(height);
    }
    frame->KeepAnchor();
    TMSOShapePictureFrame& placed = *frame;
    drawing.Shapes().AddItem(std::move(frame));
    drawing.Pictures().RegisterPicture(placed);
}

uint32_t PictureIndexOf(const TReadShape& shape, const std::vector<uint32_t>& blipIndexes)
{
    for (const TReadProperty& property : shape.Properties)
        if ((property.Option & kPidMask) == pidPib && property.Value >= 1 &&
            property.Value <= blipIndexes.size())
            return blipIndexes[property.Value - 1];
    return 0;
}

} // namespace

void TSheetDrawingReader::Finish(TMsoDrawing& drawing, const std::vector<uint32_t>& blipIndexes,
                                 const TChartPlacer& placeChart, TReadReport& report)
{
    const std::vector<TReadShape> shapes = ParseSheetDrawing(FBytes);
    std::map<uint16_t, const TNote*> notes;
    for (const TNote& note : FNotes)
        notes.emplace(note.ObjectId, &note);
    // A shape's OBJ record is the first one after the shape's start and not
    // after the next shape's; both lists are in stream order.
    size_t next = 0;
    for (size_t k = 0; k < shapes.size(); ++k) {
        const TReadShape& shape = shapes[k];
        const uint32_t end = k + 1 < shapes.size() ? shapes[k + 1].Start : UINT32_MAX;
        while (next < FObjects.size() && FObjects[next].Position <= shape.Start)
            ++next;
        TObjectAt* object =
            next < FObjects.size() && FObjects[next].Position <= end ? &FObjects[next] : nullptr;
        const uint32_t picture = PictureIndexOf(shape, blipIndexes);
        if (shape.ShapeType == msosptPictureFrame && shape.HasAnchor && picture != 0 &&
            (!object || object->Type == xlsObjectTypePicture)) {
            AddPicture(drawing, shape, picture);
            continue;
        }
        if (shape.ShapeType == msosptHostControl && shape.HasAnchor && object &&
            object->Type == xlsObjectTypeChart && object->Chart && placeChart) {
            placeChart(shape, std::move(*object->Chart));
            object->Chart.reset();
            continue;
        }
        // Drop-down arrows (autofilter, list validation) are made again by
        // whatever shows them: they are neither pictures nor comments.
        if (object && object->Type == xlsObjectTypeDropDown && shape.ShapeType == msosptHostControl)
            continue;
        const auto note = object && object->Type == xlsObjectTypeNote && object->Id != 0
                              ? notes.find(object->Id)
                              : notes.end();
        if (note == notes.end()) {
            ++report.ShapesNotTaken;
            continue;
        }
        AddComment(drawing, *note->second, &shape, object->Text, report);
    }
    // BIFF5 notes hold their own text and name no object.
    for (const TNote& note : FNotes)
        if (note.ObjectId == 0)
            AddComment(drawing, note, nullptr, note.Text, report);
}

} // namespace vandrilo
