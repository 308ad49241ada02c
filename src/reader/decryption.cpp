// FILEPASS: the RC4 ciphers of encrypted BIFF8 workbooks and the
// decryption of their workbook stream.
#include "reader/decryption.h"

#include "biff/record_ids.h"
#include "reader/byte_reader.h"
#include <vandrilo/xls_error.h>

#include <nettle/arcfour.h>
#include <nettle/nettle-meta.h>
#include <nettle/sha1.h>

#include <algorithm>

namespace vandrilo {

namespace {

constexpr uint32_t kBlockSize = 1024;
constexpr uint16_t kInterfaceHdr = 0x00E1;
constexpr uint16_t kEof = 0x000A;
// FILEPASS: wEncryptionType 1 is RC4, its version word telling which.
constexpr uint16_t kEncryptionRC4 = 0x0001;
constexpr uint16_t kStandardMajor = 1, kStandardMinor = 1;
constexpr uint16_t kCryptoApiMinor = 2;
// CryptoAPI EncryptionHeader: RC4 with SHA-1.
constexpr uint32_t kAlgRC4 = 0x6801;
constexpr uint32_t kAlgSHA1 = 0x8004;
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

// The verifier check both ciphers share: key(0) decrypts the verifier and,
// going on, its hash.
template <class Hash>
bool VerifierMatches(const TStreamCipher& cipher, const TRC4Verifier& verifier, Hash hash)
{
    const std::vector<uint8_t> key = cipher.BlockKey(0);
    arcfour_ctx rc4;
    arcfour_set_key(&rc4, key.size(), key.data());
    std::array<uint8_t, 16> plain{};
    arcfour_crypt(&rc4, plain.size(), plain.data(), verifier.EncryptedVerifier.data());
    std::vector<uint8_t> plainHash(verifier.EncryptedHash.size());
    arcfour_crypt(&rc4, plainHash.size(), plainHash.data(), verifier.EncryptedHash.data());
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
        FBaseHash = SHA1({FVerifier.Salt, PasswordBytes(password)});
        return VerifierMatches(*this, FVerifier,
                               [](std::span<const uint8_t> v) { return SHA1({v}); });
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

// RC4 CryptoAPI's FILEPASS after its version: flags, the header's size,
// the EncryptionHeader (flags, extra size, algorithm, hash algorithm, key
// bits, ...), then the EncryptionVerifier (salt size, salt, verifier, hash
// size, hash).
std::unique_ptr<TStreamCipher> CryptoApiFromFilePass(TByteReader reader)
{
    reader.Skip(4);
    const uint32_t headerSize = reader.Long();
    const size_t headerStart = reader.Position();
    reader.Skip(8);
    const uint32_t algorithm = reader.Long(), hash = reader.Long();
    uint32_t keyBits = reader.Long();
    if (keyBits == 0)
        keyBits = 40;
    reader.Seek(headerStart + headerSize);
    TRC4Verifier verifier;
    const uint32_t saltSize = reader.Long();
    const auto salt = reader.Bytes(16);
    const auto encrypted = reader.Bytes(16);
    const uint32_t hashSize = reader.Long();
    const auto encryptedHash = reader.Bytes(hashSize == SHA1_DIGEST_SIZE ? hashSize : 0);
    if (!reader.Ok() || saltSize != 16 || hashSize != SHA1_DIGEST_SIZE || algorithm != kAlgRC4 ||
        (hash != kAlgSHA1 && hash != 0) || keyBits < 40 || keyBits > 128 || keyBits % 8 != 0)
        return nullptr;
    std::copy(salt.begin(), salt.end(), verifier.Salt.begin());
    std::copy(encrypted.begin(), encrypted.end(), verifier.EncryptedVerifier.begin());
    verifier.EncryptedHash.assign(encryptedHash.begin(), encryptedHash.end());
    return MakeCryptoApiRC4(verifier, keyBits);
}

// The key stream of the stream's positions: RC4 of the block's key, set up
// again at a new block or a position behind the last one.
class TKeyStream {
public:
    explicit TKeyStream(const TStreamCipher& cipher) : FCipher(cipher) {}

    void Decrypt(std::span<uint8_t> bytes, uint64_t position)
    {
        while (!bytes.empty()) {
            const uint64_t block = position / kBlockSize;
            if (!FStarted || block != FBlock || position < FPosition)
                Rekey(block);
            Discard(position - FPosition);
            const size_t count =
                std::min<uint64_t>(bytes.size(), (block + 1) * kBlockSize - position);
            arcfour_crypt(&FRC4, count, bytes.data(), bytes.data());
            FPosition = position + count;
            position += count;
            bytes = bytes.subspan(count);
        }
    }

private:
    void Rekey(uint64_t block)
    {
        const std::vector<uint8_t> key = FCipher.BlockKey(static_cast<uint32_t>(block));
        arcfour_set_key(&FRC4, key.size(), key.data());
        FBlock = block;
        FPosition = block * kBlockSize;
        FStarted = true;
    }

    void Discard(uint64_t count)
    {
        std::array<uint8_t, kBlockSize> scratch{};
        arcfour_crypt(&FRC4, count, scratch.data(), scratch.data());
    }

    const TStreamCipher& FCipher;
    arcfour_ctx FRC4{};
    uint64_t FBlock = 0;
    uint64_t FPosition = 0;
    bool FStarted = false;
};

struct TRecordAt {
    uint16_t Id = 0;
    size_t Body = 0; // position of the body
    size_t Length = 0;
};

bool RecordAt(std::span<const uint8_t> stream, size_t position, TRecordAt& record)
{
    if (stream.size() < 4 || position > stream.size() - 4)
        return false;
    record.Id = static_cast<uint16_t>(stream[position] | stream[position + 1] << 8);
    record.Length = static_cast<size_t>(stream[position + 2] | stream[position + 3] << 8);
    record.Body = position + 4;
    return record.Length <= stream.size() - record.Body;
}

// FILEPASS among the globals (before their EOF); false when there is none.
bool FindFilePass(std::span<const uint8_t> stream, TRecordAt& filePass)
{
    size_t position = 0;
    TRecordAt record;
    while (RecordAt(stream, position, record) && record.Id != kEof) {
        if (record.Id == rt::FilePass) {
            filePass = record;
            return true;
        }
        position = record.Body + record.Length;
    }
    return false;
}

void DecryptRecords(std::vector<uint8_t>& stream, size_t position, const TStreamCipher& cipher)
{
    TKeyStream keys(cipher);
    TRecordAt record;
    while (RecordAt(stream, position, record)) {
        size_t skip = 0;
        if (record.Id == rt::BOF || record.Id == rt::FilePass || record.Id == kInterfaceHdr)
            skip = record.Length;
        else if (record.Id == rt::BoundSheet)
            skip = std::min<size_t>(4, record.Length);
        keys.Decrypt(std::span(stream).subspan(record.Body + skip, record.Length - skip),
                     record.Body + skip);
        position = record.Body + record.Length;
    }
}

} // namespace

std::unique_ptr<TStreamCipher> MakeStandardRC4(const TRC4Verifier& verifier)
{
    return std::make_unique<TStandardRC4>(verifier);
}

std::unique_ptr<TStreamCipher> MakeCryptoApiRC4(const TRC4Verifier& verifier, uint32_t keyBits)
{
    return std::make_unique<TCryptoApiRC4>(verifier, keyBits);
}

std::unique_ptr<TStreamCipher> CipherFromFilePass(std::span<const uint8_t> body)
{
    TByteReader reader(body);
    if (reader.Word() != kEncryptionRC4)
        return nullptr;
    const uint16_t major = reader.Word(), minor = reader.Word();
    if (major >= 2 && major <= 4 && minor == kCryptoApiMinor)
        return CryptoApiFromFilePass(reader);
    if (major != kStandardMajor || minor != kStandardMinor)
        return nullptr;
    TRC4Verifier verifier;
    const auto salt = reader.Bytes(16), encrypted = reader.Bytes(16), hash = reader.Bytes(16);
    if (!reader.Ok())
        return nullptr;
    std::copy(salt.begin(), salt.end(), verifier.Salt.begin());
    std::copy(encrypted.begin(), encrypted.end(), verifier.EncryptedVerifier.begin());
    verifier.EncryptedHash.assign(hash.begin(), hash.end());
    return MakeStandardRC4(verifier);
}

bool HoldsFilePass(std::span<const uint8_t> stream)
{
    TRecordAt filePass;
    return FindFilePass(stream, filePass);
}

int32_t DecryptWorkbookStream(std::vector<uint8_t>& stream, std::u16string_view password,
                              bool& decrypted)
{
    decrypted = false;
    TRecordAt filePass;
    if (!FindFilePass(stream, filePass))
        return xlsOK;
    const auto cipher =
        CipherFromFilePass(std::span(stream).subspan(filePass.Body, filePass.Length));
    if (!cipher)
        return xlsEncrypted;
    // A file only protected against writing opens with the default
    // password, whatever password was given.
    const bool opened = (!password.empty() && cipher->SetPassword(password)) ||
                        cipher->SetPassword(kDefaultPassword);
    if (!opened)
        return password.empty() ? xlsEncrypted : xlsWrongPassword;
    DecryptRecords(stream, filePass.Body + filePass.Length, *cipher);
    decrypted = true;
    return xlsOK;
}

} // namespace vandrilo
