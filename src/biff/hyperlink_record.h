#pragma once

#include "biff/xls_blob.h"

#include <vandrilo/hyperlinks.h>

#include <array>
#include <cstdint>
#include <memory>

namespace vandrilo {

// The class ids and option flags of the hyperlink object HLINK holds.
namespace hlink {
using TClassId = std::array<uint8_t, 16>;
// The hyperlink component, and the URL and file monikers.
inline constexpr TClassId kHyperlinkClass = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                             0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
inline constexpr TClassId kUrlMoniker = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                         0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
inline constexpr TClassId kFileMoniker = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

inline constexpr uint32_t HasMoniker = 0x01;
inline constexpr uint32_t IsAbsolute = 0x02;
inline constexpr uint32_t SiteGaveDisplayName = 0x04;
inline constexpr uint32_t HasLocation = 0x08;
inline constexpr uint32_t HasDisplayName = 0x10;
inline constexpr uint32_t HasGuid = 0x20;
inline constexpr uint32_t HasCreationTime = 0x40;
inline constexpr uint32_t HasFrameName = 0x80;
inline constexpr uint32_t MonikerSavedAsString = 0x100;
} // namespace hlink

// The HLINK record of a hyperlink. The target is told from the address: one with a
// scheme ("https:", "mailto:", "file:") is a URL, any other non-empty one a
// file path (relative unless it begins with a drive, "\\" or "/"), and an
// empty one leaves only the place in this workbook. nullptr when the record
// would not fit the 8,224 bytes a BIFF8 record holds.
std::unique_ptr<TXLSBlob> HyperlinkRecord(const TXLSHyperlink& link);

// The HLINKTOOLTIP record that follows the HLINK record of a link with a
// screen tip; nullptr for a link without one, or a tip past the limit.
std::unique_ptr<TXLSBlob> HyperlinkTooltipRecord(const TXLSHyperlink& link);

} // namespace vandrilo
