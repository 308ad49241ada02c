#pragma once

#include <cstdint>
#include <optional>

namespace vandrilo {

// The file's codes of the object model's underline styles and fill
// patterns, shared by cell formats and conditional formats; nullopt for a
// value that is neither.
std::optional<uint8_t> UnderlineCode(int32_t style);
int32_t UnderlineStyle(uint8_t code);
std::optional<uint8_t> PatternCode(int32_t pattern);

} // namespace vandrilo
