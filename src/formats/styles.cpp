#include "formats/styles.h"

#include "base/code_page.h"
#include "biff/biff_record.h"
#include "biff/record_ids.h"
#include "biff/record_options.h"
#include "containers/xls_key_list.h"
#include "formats/hex_key.h"
#include "formats/record_text.h"

namespace vandrilo {

namespace {

constexpr std::u16string_view kUserPrefix = u"XX";
constexpr TKeyField kBuiltinNumber{1, 2};

} // namespace

void TXLSStyles::AddBuiltinStyle(int32_t code, int32_t xfIndex)
{
    std::u16string key;
    WriteKeyField(key, kBuiltinNumber, static_cast<uint32_t>(code));
    AddItem(std::make_unique<TXLSStyleEntry>(std::move(key), xfIndex));
}

void TXLSStyles::AddStyle(std::u16string_view name, int32_t xfIndex)
{
    std::u16string key(kUserPrefix);
    key.append(name);
    AddItem(std::make_unique<TXLSStyleEntry>(std::move(key), xfIndex));
}

const TXLSStyleEntry* TXLSStyles::Style(int32_t index) const
{
    return dynamic_cast<const TXLSStyleEntry*>(GetItem(index));
}

int32_t TXLSStyles::GetXFIndex(int32_t index) const
{
    const TXLSStyleEntry* style = Style(index);
    return style ? style->FXFIndex : 0;
}

std::unique_ptr<TXLSBlob> TXLSStyles::GetStyleBlob(int32_t index, int32_t fileFormat,
                                                   uint16_t codePage) const
{
    const TXLSStyleEntry* style = Style(index);
    if (!style) return nullptr;
    const auto xf = static_cast<uint16_t>((FXFList.GetSaveIndex(style->FXFIndex) - 1) & 0x0FFF);
    const std::u16string_view key = style->FKey;

    if (!key.starts_with(kUserPrefix)) {
        auto record = NewRecord(rt::Style, 4);
        record->AddWord(static_cast<uint16_t>(xf | opt::style::BuiltIn));
        record->AddByte(static_cast<uint8_t>(ReadKeyField(key, kBuiltinNumber)));
        record->AddByte(0xFF); // outline level: not an outline style
        return record;
    }
    const std::u16string name = RecordText(key.substr(kUserPrefix.size()));
    if (fileFormat == 1) {
        const std::string ansi = ToCodePage(name, kMaxRecordText, codePage);
        auto record = NewRecord(rt::Style, static_cast<uint16_t>(3 + ansi.size()));
        record->AddWord(xf);
        record->AddByte(static_cast<uint8_t>(ansi.size()));
        record->AddString(ansi);
        return record;
    }
    auto record = NewRecord(rt::Style, static_cast<uint16_t>(5 + 2 * name.size()));
    record->AddWord(xf);
    record->AddWord(static_cast<uint16_t>(name.size()));
    record->AddByte(1); // uncompressed UTF-16
    record->AddWideString(name);
    return record;
}

} // namespace vandrilo
