#pragma once

#include <vandrilo/hyperlinks.h>

#include <cstdint>
#include <optional>
#include <span>

namespace vandrilo {

// The hyperlink an HLINK record body holds: its cells, the text it shows,
// the target (a URL or a file path, with the "../" steps a relative file
// path climbs) and the place within it. Nothing when the body is damaged or
// names its target by a moniker kind the model cannot express (composite,
// item or anti monikers).
std::optional<TXLSHyperlink> ReadHyperlink(std::span<const uint8_t> body);

// The screen tip an HLINKTOOLTIP body gives, with the cells it belongs to
// (in FirstRow..LastCol; the texts are left empty). Nothing when damaged.
std::optional<TXLSHyperlink> ReadHyperlinkTooltip(std::span<const uint8_t> body);

} // namespace vandrilo
