#pragma once

#include "base/code_page.h"
#include "containers/hash.h"
#include "containers/xls_string_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vandrilo {

class TXLSBlob;

// Number formats by format index, the number cell formats store and the
// file uses. The file format's built-in formats keep their fixed indices and
// are not written, but for the currency and accounting ones (5-8, 41-44)
// once a cell uses them, since readers would otherwise show their own
// locale's; every other format text is numbered from 164 upward and written
// as a FORMAT record. Also remembers which formats show a date
// or time.
class TXLSNumFormatList : public TXLSStringList {
public:
    // The index of the first custom format.
    static constexpr int32_t kFirstCustomFormat = 164;

    TXLSNumFormatList();

    // The index of a format text: one of this table's own formats, else a
    // built-in one (nothing added), else a new custom format.
    int32_t AddValue(std::u16string_view value) override;
    // The text of index: the table's own, else the built-in one below 164.
    const std::u16string& GetItem(int32_t index) const override;
    // Stores a format at an explicit index (a loaded file's FORMAT record).
    void SetItem(int32_t index, std::u16string_view value) override;

    bool IsDateFormat(int32_t index) const { return FDateFlags.GetValue(index); }
    // Whether a format text shows a date or time: it holds one of DD, MM,
    // YY, HH, SS in any letter case.
    static bool IsDateFormatValue(std::u16string_view format);

    // The FORMAT record of index, for the table's own formats only;
    // nullptr for a built-in or empty index. fileFormat 1 gives the BIFF5
    // form, its text in codePage, anything else BIFF8.
    std::unique_ptr<TXLSBlob> GetNumFormatBlob(int32_t index, int32_t fileFormat,
                                               uint16_t codePage = kDefaultCodePage) const;

private:
    TXLSStringList FBuiltin;
    TBoolArray FDateFlags;
};

} // namespace vandrilo
