#pragma once

#include "base/code_page.h"
#include "containers/xls_obj_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vandrilo {

class TXLSBlob;
class TXLSKeyList;

// A named cell style and the style XF it uses. FKey is the built-in style
// number as two hex digits, or "XX" and the name of a user-defined style.
struct TXLSStyleEntry : TXLSObjEntry {
    TXLSStyleEntry(std::u16string key, int32_t xfIndex) : TXLSObjEntry(std::move(key)), FXFIndex(xfIndex) {}

    int32_t FXFIndex;
};

// The workbook's cell styles in list order (zero-based), each written as a
// STYLE record that names its style XF by the XF's number in the file.
class TXLSStyles : public TXLSObjList {
public:
    // Built-in style numbers.
    enum : int32_t { Normal = 0, Comma = 3, Currency = 4, Percent = 5, Comma0 = 6, Currency0 = 7 };

    // xfList: the cell-format table the style XFs belong to; it must
    // outlive this list.
    explicit TXLSStyles(const TXLSKeyList& xfList) : TXLSObjList(0), FXFList(xfList) {}

    // Adds a built-in style (code: its number, low 8 bits), or replaces
    // the one with the same number in its place.
    void AddBuiltinStyle(int32_t code, int32_t xfIndex);
    // The same for a user-defined style.
    void AddStyle(std::u16string_view name, int32_t xfIndex);

    // The style XF of the style at position index, or 0.
    int32_t GetXFIndex(int32_t index) const;
    // The STYLE record of the style at position index, or nullptr outside
    // the list. Valid after the cell-format table has been compacted.
    // fileFormat 1 gives the BIFF5 form, its name in codePage, anything
    // else BIFF8.
    std::unique_ptr<TXLSBlob> GetStyleBlob(int32_t index, int32_t fileFormat,
                                           uint16_t codePage = kDefaultCodePage) const;

private:
    const TXLSStyleEntry* Style(int32_t index) const;

    const TXLSKeyList& FXFList;
};

} // namespace vandrilo
