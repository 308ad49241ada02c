// FILEPASS: the RC4 ciphers of encrypted BIFF8 workbooks and the
// decryption of their workbook stream.
#include "reader/decryption.h"

#include "biff/record_ids.h"
#include "reader/byte_reader.h"
#include <vandrilo/xls_error.h>

#include <nettle/sha1.h>

#include <algorithm>

namespace vandrilo {

namespace {

constexpr uint16_t kStandardMajor = 1, kStandardMinor = 1;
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
    if (!reader.Ok() || saltSize != 16 || hashSize != SHA1_DIGEST_SIZE ||
        algorithm != filepass::AlgRC4 || (hash != filepass::AlgSHA1 && hash != 0) || keyBits < 40 ||
        keyBits > 128 || keyBits % 8 != 0)
        return nullptr;
    std::copy(salt.begin(), salt.end(), verifier.Salt.begin());
    std::copy(encrypted.begin(), encrypted.end(), verifier.EncryptedVerifier.begin());
    verifier.EncryptedHash.assign(encryptedHash.begin(), encryptedHash.end());
    return MakeCryptoApiRC4(verifier, keyBits);
}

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
    while (RecordAt(stream, position, record) && record.Id != rt::Eof) {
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
        const size_t skip = ClearBodyBytes(record.Id, record.Length);
        keys.Apply(std::span(stream).subspan(record.Body + skip, record.Length - skip),
                   record.Body + skip);
        position = record.Body + record.Length;
    }
}

} // namespace

std::unique_ptr<TStreamCipher> CipherFromFilePass(std::span<const uint8_t> body)
{
    TByteReader reader(body);
    if (reader.Word() != filepass::EncryptionRC4)
        return nullptr;
    const uint16_t major = reader.Word(), minor = reader.Word();
    if (major >= 2 && major <= 4 && minor == filepass::CryptoApiMinor)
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
                              bool& decrypted, std::u16string_view defaultPassword)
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
                        (!defaultPassword.empty() && cipher->SetPassword(defaultPassword));
    if (!opened)
        return password.empty() ? xlsEncrypted : xlsWrongPassword;
    DecryptRecords(stream, filePass.Body + filePass.Length, *cipher);
    decrypted = true;
    return xlsOK;
}

} // namespace vandrilo
