#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vandrilo {

// A fixed-width field of a formatting key: upper-case hexadecimal digits,
// zero-padded, at a one-based position (the positions the key layouts are
// described in).
struct TKeyField {
    std::size_t Pos;
    std::size_t Width;
};

// The field's value. Characters beyond the key or that are no hex digits
// read as 0, so a damaged key never reads outside its text.
uint32_t ReadKeyField(std::u16string_view key, TKeyField field);

// Writes value into the field, keeping only the low bits that fit its
// width, so that a key never changes length; a key too short for the field
// is padded with zeros first.
void WriteKeyField(std::u16string& key, TKeyField field, uint32_t value);

} // namespace vandrilo
