#pragma once

// The RC4 ciphers of encrypted BIFF8 workbook streams, shared by the reader
// (which decrypts) and the save (which encrypts): the keys a password
// derives, the key stream of stream positions, and which record bytes stay
// in the clear.

#include <array>
#include <cstdint>
#include <memory>
#include <nettle/arcfour.h>
#include <span>
#include <string_view>
#include <vector>

namespace vandrilo {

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

// The RC4 CryptoAPI verifier of a new encrypted stream: the salt and the
// verifier (both random) with the verifier and its SHA-1 encrypted by the
// password's key of block 0, so that MakeCryptoApiRC4 of the result
// accepts exactly that password.
TRC4Verifier CryptoApiVerifier(std::u16string_view password, const std::array<uint8_t, 16>& salt,
                               const std::array<uint8_t, 16>& verifier, uint32_t keyBits);

// FILEPASS's fields: wEncryptionType 1 is RC4, its version telling which
// (1.1 standard, 2.2 to 4.2 CryptoAPI); the CryptoAPI header names RC4
// with SHA-1.
namespace filepass {
inline constexpr uint16_t EncryptionRC4 = 0x0001;
inline constexpr uint16_t CryptoApiMinor = 2;
inline constexpr uint32_t CryptoApiFlag = 0x00000004; // fCryptoAPI
inline constexpr uint32_t AlgRC4 = 0x6801;
inline constexpr uint32_t AlgSHA1 = 0x8004;
inline constexpr uint32_t ProviderRsaFull = 1;
} // namespace filepass

// The FILEPASS body of an RC4 CryptoAPI stream (version 4.2) with the
// verifier of CryptoApiVerifier and keys of keyBits.
std::vector<uint8_t> CryptoApiFilePassBody(const TRC4Verifier& verifier, uint32_t keyBits);

// The key stream of the stream's positions: RC4 of the block's key, set up
// again at a new block or a position behind the last one. RC4 is its own
// inverse, so the same call encrypts and decrypts.
class TKeyStream {
public:
    explicit TKeyStream(const TStreamCipher& cipher) : FCipher(cipher) {}

    // Combines bytes, standing at stream position, with the key stream.
    void Apply(std::span<uint8_t> bytes, uint64_t position);

private:
    void Rekey(uint64_t block);
    void Discard(uint64_t count);

    const TStreamCipher& FCipher;
    arcfour_ctx FRC4{};
    uint64_t FBlock = 0;
    uint64_t FPosition = 0;
    bool FStarted = false;
};

// How many leading bytes of a record body stay in the clear in an
// encrypted stream: the 4-byte record headers are never encrypted, nor are
// the bodies of BOF, FILEPASS and INTERFACEHDR, nor the stream position
// that opens each BOUNDSHEET (readers find the sheets before decrypting).
size_t ClearBodyBytes(uint16_t recordId, size_t bodyLength);

} // namespace vandrilo
