// The RC4 ciphers of FILEPASS: key derivation from a password, the
// verifier, and the key stream by stream position.
#include "biff/rc4_cipher.h"

#include "biff/record_ids.h"

#include <nettle/md5.h>
#include <nettle/nettle-meta.h>
#include <nettle/sha1.h>

#include <algorithm>

namespace vandrilo {

namespace {

constexpr uint32_t kBlockSize = 1024;
constexpr uint16_t kInterfaceHdr = 0x00E1;
// Passwords longer than this are cut, as the spreadsheet programs do.
constexpr size_t kMaxPasswordChars = 255;

std::vector<uint8_t> PasswordBytes(std::u16string_view password)
{
    std::vector<uint8_t> bytes;
    for (const char16_t c : password.substr(0, kMaxPasswordChars)) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

std::array<uint8_t, 4> LittleEndian(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// One digest (MD5 or SHA-1) of the parts one after the other.
std::vector<uint8_t> Digest(const nettle_hash& hash,
                            std::initializer_list<std::span<const uint8_t>> parts)
{
    std::vector<uint8_t> context(hash.context_size);
    hash.init(context.data());
    for (const auto part : parts)
        hash.update(context.data(), part.size(), part.data());
    std::vector<uint8_t> digest(hash.digest_size);
    hash.digest(context.data(), digest.size(), digest.data());
    return digest;
}

std::vector<uint8_t> MD5(std::initializer_list<std::span<const uint8_t>> parts)
{
    return Digest(nettle_md5, parts);
}
std::vector<uint8_t> SHA1(std::initializer_list<std::span<const uint8_t>> parts)
{
    return Digest(nettle_sha1, parts);
}

// RC4 of block 0's key over the verifier and, going on, over its hash:
// the same run encrypts a new verifier and decrypts a stored one.
void CryptVerifier(const TStreamCipher& cipher, std::span<uint8_t> verifier,
                   std::span<uint8_t> hash)
{
    TKeyStream keys(cipher);
    keys.Apply(verifier, 0);
    keys.Apply(hash, verifier.size());
}

template <class Hash>
bool VerifierMatches(const TStreamCipher& cipher, const TRC4Verifier& verifier, Hash hash)
{
    std::array<uint8_t, 16> plain = verifier.EncryptedVerifier;
    std::vector<uint8_t> plainHash = verifier.EncryptedHash;
    CryptVerifier(cipher, plain, plainHash);
    return hash(plain) == plainHash;
}

class TStandardRC4 final : public TStreamCipher {
public:
    explicit TStandardRC4(const TRC4Verifier& verifier) : FVerifier(verifier) {}

    bool SetPassword(std::u16string_view password) override
    {
        const std::vector<uint8_t> h0 = MD5({PasswordBytes(password)});
        std::vector<uint8_t> intermediate;
        for (int k = 0; k < 16; ++k) {
            intermediate.insert(intermediate.end(), h0.begin(), h0.begin() + 5);
            intermediate.insert(intermediate.end(), FVerifier.Salt.begin(), FVerifier.Salt.end());
        }
        FBaseKey = MD5({intermediate});
        FBaseKey.resize(5);
        return VerifierMatches(*this, FVerifier,
                               [](std::span<const uint8_t> v) { return MD5({v}); });
    }

    std::vector<uint8_t> BlockKey(uint32_t block) const override
    {
        return MD5({FBaseKey, LittleEndian(block)});
    }

private:
    TRC4Verifier FVerifier;
    std::vector<uint8_t> FBaseKey;
};

class TCryptoApiRC4 final : public TStreamCipher {
public:
    TCryptoApiRC4(const TRC4Verifier& verifier, uint32_t keyBits)
        : FVerifier(verifier), FKeyBytes(keyBits / 8)
    {
    }

    bool SetPassword(std::u16string_view password) override
    {
        SetKeys(password);
        return VerifierMatches(*this, FVerifier,
                               [](std::span<const uint8_t> v) { return SHA1({v}); });
    }

    void SetKeys(std::u16string_view password)
    {
        FBaseHash = SHA1({FVerifier.Salt, PasswordBytes(password)});
    }

    // A 40-bit key is its five bytes and eleven zeros.
    std::vector<uint8_t> BlockKey(uint32_t block) const override
    {
        std::vector<uint8_t> key = SHA1({FBaseHash, LittleEndian(block)});
        key.resize(FKeyBytes);
        if (FKeyBytes == 5)
            key.resize(16, 0);
        return key;
    }

private:
    TRC4Verifier FVerifier;
    size_t FKeyBytes;
    std::vector<uint8_t> FBaseHash;
};

} // namespace

std::unique_ptr<TStreamCipher> MakeStandardRC4(const TRC4Verifier& verifier)
{
    return std::make_unique<TStandardRC4>(verifier);
}

std::unique_ptr<TStreamCipher> MakeCryptoApiRC4(const TRC4Verifier& verifier, uint32_t keyBits)
{
    return std::make_unique<TCryptoApiRC4>(verifier, keyBits);
}

TRC4Verifier CryptoApiVerifier(std::u16string_view password, const std::array<uint8_t, 16>& salt,
                               const std::array<uint8_t, 16>& verifier, uint32_t keyBits)
{
    TRC4Verifier result;
    result.Salt = salt;
    TCryptoApiRC4 cipher(result, keyBits);
    cipher.SetKeys(password);
    result.EncryptedVerifier = verifier;
    result.EncryptedHash = SHA1({verifier});
    CryptVerifier(cipher, result.EncryptedVerifier, result.EncryptedHash);
    return result;
}

namespace {

void PutLong(std::vector<uint8_t>& body, uint32_t value)
{
    const auto bytes = LittleEndian(value);
    body.insert(body.end(), bytes.begin(), bytes.end());
}

// The provider's name closes the EncryptionHeader, as UTF-16 with its
// terminating zero; readers take it as given.
constexpr std::u16string_view kProviderName = u"Microsoft Enhanced Cryptographic Provider v1.0";

} // namespace

// wEncryptionType, version, flags and the header's size; the
// EncryptionHeader (flags, extra size, algorithm, hash, key bits, provider
// type, two reserved, provider name); the EncryptionVerifier (salt size,
// salt, verifier, hash size, hash).
std::vector<uint8_t> CryptoApiFilePassBody(const TRC4Verifier& verifier, uint32_t keyBits)
{
    std::vector<uint8_t> body = {filepass::EncryptionRC4, 0, 4, 0, filepass::CryptoApiMinor, 0};
    PutLong(body, filepass::CryptoApiFlag);
    PutLong(body, static_cast<uint32_t>(32 + 2 * (kProviderName.size() + 1)));
    for (const uint32_t field : {filepass::CryptoApiFlag, 0u, filepass::AlgRC4, filepass::AlgSHA1,
                                 keyBits, filepass::ProviderRsaFull, 0u, 0u})
        PutLong(body, field);
    for (const char16_t c : kProviderName) {
        body.push_back(static_cast<uint8_t>(c));
        body.push_back(static_cast<uint8_t>(c >> 8));
    }
    body.insert(body.end(), {0, 0});
    PutLong(body, static_cast<uint32_t>(verifier.Salt.size()));
    body.insert(body.end(), verifier.Salt.begin(), verifier.Salt.end());
    body.insert(body.end(), verifier.EncryptedVerifier.begin(), verifier.EncryptedVerifier.end());
    PutLong(body, static_cast<uint32_t>(verifier.EncryptedHash.size()));
    body.insert(body.end(), verifier.EncryptedHash.begin(), verifier.EncryptedHash.end());
    return body;
}

void TKeyStream::Apply(std::span<uint8_t> bytes, uint64_t position)
{
    while (!bytes.empty()) {
        const uint64_t block = position / kBlockSize;
        if (!FStarted || block != FBlock || position < FPosition)
            Rekey(block);
        Discard(position - FPosition);
        const size_t count = std::min<uint64_t>(bytes.size(), (block + 1) * kBlockSize - position);
        arcfour_crypt(&FRC4, count, bytes.data(), bytes.data());
        FPosition = position + count;
        position += count;
        bytes = bytes.subspan(count);
    }
}

void TKeyStream::Rekey(uint64_t block)
{
    const std::vector<uint8_t> key = FCipher.BlockKey(static_cast<uint32_t>(block));
    arcfour_set_key(&FRC4, key.size(), key.data());
    FBlock = block;
    FPosition = block * kBlockSize;
    FStarted = true;
}

void TKeyStream::Discard(uint64_t count)
{
    std::array<uint8_t, kBlockSize> scratch{};
    arcfour_crypt(&FRC4, count, scratch.data(), scratch.data());
}

size_t ClearBodyBytes(uint16_t recordId, size_t bodyLength)
{
    if (recordId == rt::BOF || recordId == rt::FilePass || recordId == kInterfaceHdr)
        return bodyLength;
    if (recordId == rt::BoundSheet)
        return std::min<size_t>(4, bodyLength);
    return 0;
}

} // namespace vandrilo
