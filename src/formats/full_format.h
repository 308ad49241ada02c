#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vandrilo {

class TlxFormatList;

// Copying a cell format between workbooks, whose font, number-format and
// XF tables number their entries differently.
//
// GetFullFormat gives a self-contained text form of XF index (0 read as
// 15): every group resolved against the parent style and marked as the
// XF's own, the font spelled out as its font key and the number format as
// its index when it is one of the built-in formats below 50 (the same in
// every workbook), otherwise as its format text. A style XF is turned into
// a cell format of the Normal style.
//
// SetFullFormat re-creates such a format in this table, adding the font and
// the number format when they are new, and returns its XF index, or -1 for
// a text that is not such a form. The index is not counted as used: the
// cell, row or column that stores it takes its use (IXLSWorksheet::_SetXF,
// TXLSRowInfoList::SetXF, TXLSColumnInfoList::SetXF).
std::u16string GetFullFormat(const TlxFormatList& formats, int32_t index);
int32_t SetFullFormat(TlxFormatList& formats, std::u16string_view text);

} // namespace vandrilo
