#pragma once

#include "biff/rc4_cipher.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace vandrilo {

// The password a workbook that is only write-protected is encrypted with:
// such files open without asking.
inline constexpr std::u16string_view kDefaultPassword = u"VelvetSweatshop";

// Reads FILEPASS's body into its cipher; nullptr for an encryption this
// reader does not decrypt (XOR obfuscation, unknown versions, a damaged
// header).
std::unique_ptr<TStreamCipher> CipherFromFilePass(std::span<const uint8_t> body);

// Whether a BIFF8 workbook stream's globals hold FILEPASS: the stream must
// be decrypted before it is read.
bool HoldsFilePass(std::span<const uint8_t> stream);

// Decrypts a BIFF8 workbook stream in place when its globals hold FILEPASS.
// Records stay where they are: the 4-byte record headers are never
// encrypted, nor are the bodies of BOF, FILEPASS and INTERFACEHDR and the
// stream position that opens each BOUNDSHEET; every other byte after
// FILEPASS is decrypted with the key stream of its stream position.
//
// The default password (unless empty) is tried when the one given (if any)
// does not open the stream. Answers xlsOK (no
// FILEPASS, or decrypted; decrypted tells which), xlsEncrypted (no password
// given and the default one does not open it, or an encryption not read
// here), or xlsWrongPassword.
[[nodiscard]] int32_t DecryptWorkbookStream(std::vector<uint8_t>& stream,
                                            std::u16string_view password, bool& decrypted,
                                            std::u16string_view defaultPassword = kDefaultPassword);

} // namespace vandrilo
