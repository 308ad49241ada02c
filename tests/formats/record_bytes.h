/*
 * Helpers that turn a written record into plain bytes and build the expected bytes by hand. Record
 * lengths and character counts are not worked out here; a test writes them itself, so a wrong
 * length in the tested code shows up.
 */
#pragma once

#include "biff/xls_blob.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace vandrilo::testing {

using Bytes = std::vector<uint8_t>;

// The used bytes of a record; empty for no record.
inline Bytes Used(const std::unique_ptr<TXLSBlob>& record)
{
    if (!record) return {};
    return {record->Bytes().begin(), record->Bytes().end()};
}

// Expected record bytes, written out field by field.
class TExpected {
public:
    TExpected& Byte(uint8_t value)
    {
        FBytes.push_back(value);
        return *this;
    }
    // Low byte first, as BIFF stores numbers: 0x00E0 becomes E0 00.
    TExpected& Word(uint16_t value) { return Byte(value & 0xFF).Byte(value >> 8); }
    TExpected& Long(uint32_t value) { return Word(value & 0xFFFF).Word(value >> 16); }
    TExpected& Wide(std::u16string_view text)
    {
        for (char16_t c : text) Word(c);
        return *this;
    }
    TExpected& Ansi(std::string_view text)
    {
        for (char c : text) Byte(static_cast<uint8_t>(c));
        return *this;
    }
    // Lets a finished chain initialise a Bytes, which copies the vector. A reference bound to the
    // result instead would dangle once the temporary builder is gone.
    operator const Bytes&() const { return FBytes; }
    const Bytes& bytes() const { return FBytes; }

private:
    Bytes FBytes;
};

} // namespace vandrilo::testing
