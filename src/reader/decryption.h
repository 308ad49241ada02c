#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace vandrilo {

// The password a workbook that is only write-protected is encrypted with:
// such files open without asking.
inline constexpr std::u16string_view kDefaultPassword = u"VelvetSweatshop";

// The RC4 keys of an encrypted BIFF8 workbook stream. The key changes every
// 1024 bytes of the stream: block b of the stream (its bytes 1024 b to
// 1024 b + 1023) is encrypted by the RC4 stream of key b from its start,
// so a byte's key stream position is its stream position modulo 1024.
class TStreamCipher {
public:
    virtual ~TStreamCipher() = default;
    // Whether password opens the stream (the FILEPASS verifier matches);
    // on true the cipher keeps the password's keys.
    [[nodiscard]] virtual bool SetPassword(std::u16string_view password) = 0;
    // The RC4 key of block b.
    virtual std::vector<uint8_t> BlockKey(uint32_t block) const = 0;
};

// The two RC4 ciphers of FILEPASS, as the Office binary formats define
// them: "Standard" RC4 (version 1.1, MD5, a 40-bit intermediate key) and
// RC4 CryptoAPI (versions 2-4.2, SHA-1, 40 to 128-bit keys).
//
// Standard:  H0 = MD5(password); I = 16 x (H0[0..4] + salt); H1 = MD5(I)[0..4];
//            key(b) = MD5(H1 + b as 4 bytes little-endian), 16 bytes.
// CryptoAPI: H0 = SHA1(salt + password); key(b) = SHA1(H0 + b)[0..keyBits/8],
//            a 40-bit key padded with zeros to 128 bits.
// The password is its UTF-16LE bytes. The verifier: RC4 of key(0) decrypts
// the encrypted verifier and then, going on, the encrypted hash of it; the
// password is right when the hash (MD5 or SHA-1) of the verifier matches.
struct TRC4Verifier {
    std::array<uint8_t, 16> Salt{};
    std::array<uint8_t, 16> EncryptedVerifier{};
    std::vector<uint8_t> EncryptedHash; // 16 bytes (MD5) or 20 (SHA-1)
};
std::unique_ptr<TStreamCipher> MakeStandardRC4(const TRC4Verifier& verifier);
std::unique_ptr<TStreamCipher> MakeCryptoApiRC4(const TRC4Verifier& verifier, uint32_t keyBits);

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
// The default password is tried when the one given (if any) does not
// open the stream. Answers xlsOK (no
// FILEPASS, or decrypted; decrypted tells which), xlsEncrypted (no password
// given and the default one does not open it, or an encryption not read
// here), or xlsWrongPassword.
[[nodiscard]] int32_t DecryptWorkbookStream(std::vector<uint8_t>& stream,
                                            std::u16string_view password, bool& decrypted);

} // namespace vandrilo
