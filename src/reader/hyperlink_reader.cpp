// HLINK holds a hyperlink object as the Windows hyperlink component saves
// it: a version, flags, then the optional parts the flags announce, in this
// order: the text shown, a target frame, the target (as a string or as a
// moniker), the place within the target, a GUID and a creation time. Only
// URL and file monikers name targets the model can hold.
#include "reader/hyperlink_reader.h"

#include "biff/hyperlink_record.h"
#include "reader/byte_reader.h"

#include <algorithm>

namespace vandrilo {

namespace {

using hlink::kFileMoniker;
using hlink::kUrlMoniker;
namespace flag = hlink;

// Characters up to (not including) the first NUL of a run of UTF-16 units.
std::u16string Wide(std::span<const uint8_t> bytes)
{
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto c = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        if (c == 0)
            break;
        text.push_back(c);
    }
    return text;
}

// A length in characters (the terminating NUL counted), then the
// characters.
std::u16string CountedString(TByteReader& reader)
{
    const uint32_t count = reader.Long();
    if (count > reader.Left() / 2) {
        reader.Fail();
        return {};
    }
    return Wide(reader.Bytes(2 * size_t{count}));
}

// A URL moniker: a byte length, the URL with its NUL, and possibly a
// serial GUID, version and flags inside that length.
std::u16string UrlMoniker(TByteReader& reader)
{
    const uint32_t length = reader.Long();
    if (length > reader.Left()) {
        reader.Fail();
        return {};
    }
    return Wide(reader.Bytes(length));
}

// A file moniker: the "..\" steps, the path in 8-bit characters and, when
// it has characters outside them, again in UTF-16.
std::u16string FileMoniker(TByteReader& reader)
{
    const uint16_t up = reader.Word();
    const uint32_t ansiLength = reader.Long();
    if (ansiLength > reader.Left()) {
        reader.Fail();
        return {};
    }
    std::u16string path;
    for (const uint8_t c : reader.Bytes(ansiLength)) {
        if (c == 0)
            break;
        path.push_back(c);
    }
    reader.Skip(2 + 2 + 16 + 4); // end of server, version, reserved
    if (const uint32_t extra = reader.Long(); extra > 0) {
        const uint32_t bytes = reader.Long();
        reader.Skip(2); // key value
        if (bytes > extra || bytes > reader.Left()) {
            reader.Fail();
            return {};
        }
        path = Wide(reader.Bytes(bytes));
    }
    std::u16string steps;
    for (uint16_t i = 0; i < std::min<uint16_t>(up, 64); ++i)
        steps += u"../";
    return steps + path;
}

// The target a moniker names; false for moniker kinds the model does not
// hold.
bool Moniker(TByteReader& reader, std::u16string& address)
{
    const auto id = reader.Bytes(16);
    if (!reader.Ok())
        return false;
    if (std::ranges::equal(id, kUrlMoniker)) {
        address = UrlMoniker(reader);
        return true;
    }
    if (std::ranges::equal(id, kFileMoniker)) {
        address = FileMoniker(reader);
        return true;
    }
    return false;
}

void ReadCells(TByteReader& reader, TXLSHyperlink& link)
{
    link.FirstRow = reader.Word();
    link.LastRow = reader.Word();
    link.FirstCol = reader.Word();
    link.LastCol = reader.Word();
}

bool ValidCells(const TXLSHyperlink& link)
{
    return link.FirstRow <= link.LastRow && link.FirstCol <= link.LastCol && link.LastCol < 256;
}

} // namespace

std::optional<TXLSHyperlink> ReadHyperlink(std::span<const uint8_t> body)
{
    TByteReader reader(body);
    TXLSHyperlink link;
    ReadCells(reader, link);
    reader.Skip(16); // the hyperlink component's class id
    reader.Skip(4);  // stream version
    const uint32_t flags = reader.Long();
    if (flags & flag::HasDisplayName)
        link.TextToDisplay = CountedString(reader);
    if (flags & flag::HasFrameName)
        (void)CountedString(reader);
    if (flags & flag::HasMoniker) {
        if (flags & flag::MonikerSavedAsString)
            link.Address = CountedString(reader);
        else if (!Moniker(reader, link.Address))
            return std::nullopt;
    }
    if (flags & flag::HasLocation)
        link.SubAddress = CountedString(reader);
    if (flags & flag::HasGuid)
        reader.Skip(16);
    if (flags & flag::HasCreationTime)
        reader.Skip(8);
    if (!reader.Ok() || !ValidCells(link) || (link.Address.empty() && link.SubAddress.empty()))
        return std::nullopt;
    return link;
}

std::optional<TXLSHyperlink> ReadHyperlinkTooltip(std::span<const uint8_t> body)
{
    TByteReader reader(body);
    reader.Skip(2); // the record type repeated
    TXLSHyperlink link;
    ReadCells(reader, link);
    if (!reader.Ok() || !ValidCells(link))
        return std::nullopt;
    link.ScreenTip = Wide(reader.Bytes(reader.Left()));
    return link;
}

} // namespace vandrilo
