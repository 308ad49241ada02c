// HLINK holds a hyperlink object as the Windows hyperlink component saves
// it: a version, flags, then the optional parts the flags announce (the
// text shown, a moniker naming the target, the place within the target).
#include "biff/hyperlink_record.h"

#include "biff/record_ids.h"

#include <array>

namespace vandrilo {

namespace {

constexpr uint32_t kMaxBody = 8224;

using namespace hlink;
namespace flag = hlink;

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// "scheme:" of at least two letters (so that C:\ stays a drive).
bool HasScheme(std::u16string_view address)
{
    const std::size_t colon = address.find(u':');
    if (colon == std::u16string_view::npos || colon < 2 || !IsAsciiLetter(address[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char16_t c = address[i];
        if (!IsAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

bool IsAbsolutePath(std::u16string_view path)
{
    return path.starts_with(u"/") || path.starts_with(u"\\") ||
           (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == u':');
}

void AddClassId(TXLSBlob& record, const TClassId& id)
{
    record.AddBytes(id);
}

// A length in characters, the terminating NUL counted, then the characters
// and the NUL.
void AddCountedString(TXLSBlob& record, std::u16string_view text)
{
    record.AddLong(static_cast<uint32_t>(text.size() + 1));
    record.AddWideString(text);
    record.AddWord(0);
}

void AddUrlMoniker(TXLSBlob& record, std::u16string_view url)
{
    AddClassId(record, kUrlMoniker);
    record.AddLong(static_cast<uint32_t>(2 * (url.size() + 1)));
    record.AddWideString(url);
    record.AddWord(0);
}

// A file path as given: the "../" or "..\" it starts with counted apart,
// the rest in 8-bit characters (a '?' for any other) and, when it has any
// other, again in UTF-16.
void AddFileMoniker(TXLSBlob& record, std::u16string_view path)
{
    std::u16string_view rest = path;
    uint16_t up = 0;
    while (rest.starts_with(u"../") || rest.starts_with(u"..\\")) {
        rest.remove_prefix(3);
        ++up;
    }
    bool wide = false;
    std::string narrow;
    for (const char16_t c : rest) {
        wide = wide || c > 0x7F;
        narrow.push_back(c > 0x7F ? '?' : static_cast<char>(c));
    }
    AddClassId(record, kFileMoniker);
    record.AddWord(up);
    record.AddLong(static_cast<uint32_t>(narrow.size() + 1));
    record.AddString(narrow);
    record.AddByte(0);
    record.AddWord(0xFFFF); // end of server
    record.AddWord(0xDEAD); // version
    for (int i = 0; i < 5; ++i) record.AddLong(0);
    if (!wide) {
        record.AddLong(0);
        return;
    }
    record.AddLong(static_cast<uint32_t>(6 + 2 * rest.size()));
    record.AddLong(static_cast<uint32_t>(2 * rest.size()));
    record.AddWord(3);
    record.AddWideString(rest);
}

void AddRef8(TXLSBlob& record, const TXLSHyperlink& link)
{
    record.AddWord(static_cast<uint16_t>(link.FirstRow));
    record.AddWord(static_cast<uint16_t>(link.LastRow));
    record.AddWord(static_cast<uint16_t>(link.FirstCol));
    record.AddWord(static_cast<uint16_t>(link.LastCol));
}

// Fills in the body length of the record; nullptr when it is past the
// limit.
std::unique_ptr<TXLSBlob> Closed(std::unique_ptr<TXLSBlob> record)
{
    const uint32_t body = record->DataLength() - 4;
    if (body > kMaxBody) return nullptr;
    record->SetWord(static_cast<uint16_t>(body), 2);
    return record;
}

std::unique_ptr<TXLSBlob> StartRecord(uint16_t id)
{
    auto record = std::make_unique<TXLSBlob>(256);
    record->AddWord(id);
    record->AddWord(0);
    return record;
}

} // namespace

std::unique_ptr<TXLSBlob> HyperlinkRecord(const TXLSHyperlink& link)
{
    const std::u16string_view address = link.Address;
    const std::u16string_view display =
        !link.TextToDisplay.empty() ? std::u16string_view(link.TextToDisplay)
        : !address.empty()          ? address
                                    : std::u16string_view(link.SubAddress);
    const bool url = HasScheme(address);
    uint32_t flags = flag::SiteGaveDisplayName | flag::HasDisplayName;
    if (!address.empty()) flags |= flag::HasMoniker;
    if (url || IsAbsolutePath(address)) flags |= flag::IsAbsolute;
    if (!link.SubAddress.empty()) flags |= flag::HasLocation;

    auto record = StartRecord(rt::HLink);
    AddRef8(*record, link);
    AddClassId(*record, kHyperlinkClass);
    record->AddLong(2); // stream version
    record->AddLong(flags);
    AddCountedString(*record, display);
    if (url)
        AddUrlMoniker(*record, address);
    else if (!address.empty())
        AddFileMoniker(*record, address);
    if (!link.SubAddress.empty()) AddCountedString(*record, link.SubAddress);
    return Closed(std::move(record));
}

std::unique_ptr<TXLSBlob> HyperlinkTooltipRecord(const TXLSHyperlink& link)
{
    if (link.ScreenTip.empty()) return nullptr;
    auto record = StartRecord(rt::HLinkTooltip);
    record->AddWord(rt::HLinkTooltip); // the header of a future record type
    AddRef8(*record, link);
    record->AddWideString(link.ScreenTip);
    record->AddWord(0);
    return Closed(std::move(record));
}

} // namespace vandrilo
