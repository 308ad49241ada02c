#pragma once

#include "biff/rc4_cipher.h"
#include "cfb/compound_file.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vandrilo {

// Sits between the record writers and the document's workbook stream and
// encrypts a BIFF8 stream on its way through: it follows the record
// headers as they go by, passes them (and the bodies ClearBodyBytes names)
// in the clear, and encrypts every other body byte with the key stream of
// its stream position. The record writers stay unaware of encryption; the
// FILEPASS record is theirs to write, right after the globals' BOF.
class TEncryptingStream final : public TStorageStream {
public:
    TEncryptingStream(TStorageStream& target, const TStreamCipher& cipher)
        : FTarget(target), FKeys(cipher)
    {
    }

    uint32_t Write(const void* data, uint32_t count) override;
    uint64_t Position() const override { return FTarget.Position(); }

private:
    uint32_t WriteHeader(const uint8_t* data, uint32_t count);
    uint32_t WriteBody(const uint8_t* data, uint32_t count);

    TStorageStream& FTarget;
    TKeyStream FKeys;
    std::array<uint8_t, 4> FHeader{};
    uint32_t FHeaderFill = 0;
    uint32_t FBodyLeft = 0;  // body bytes still to come of the current record
    uint32_t FClearLeft = 0; // of those, the ones passed in the clear
    std::vector<uint8_t> FScratch;
};

// The cipher and FILEPASS body of one encrypted save: RC4 CryptoAPI with
// 128-bit keys, its salt and verifier from the system's random source.
struct TSaveEncryption {
    std::unique_ptr<TStreamCipher> Cipher;
    std::vector<uint8_t> FilePassBody;
};

// The encryption of a save with password; without a cipher when the
// random source fails, in which case nothing may be saved.
TSaveEncryption NewSaveEncryption(std::u16string_view password);

} // namespace vandrilo
