// Encrypting the workbook stream of a save with a password.
#include "model/encrypting_stream.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>

namespace vandrilo {

namespace {

constexpr uint32_t kKeyBits = 128;

// Fills bytes from the kernel's random source, retrying interrupted and
// short reads; false when it cannot give them.
bool FillRandom(std::span<uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t got = getrandom(bytes.data(), bytes.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes = bytes.subspan(static_cast<size_t>(got));
    }
    return true;
}

} // namespace

uint32_t TEncryptingStream::Write(const void* data, uint32_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t done = 0;
    while (done < count) {
        const uint32_t left = count - done;
        const uint32_t step =
            FBodyLeft == 0 ? WriteHeader(bytes + done, left) : WriteBody(bytes + done, left);
        if (step == 0)
            break;
        done += step;
    }
    return done;
}

// A record header passes in the clear; once whole, it tells how long the
// body is and how much of it stays clear.
uint32_t TEncryptingStream::WriteHeader(const uint8_t* data, uint32_t count)
{
    const uint32_t take = std::min<uint32_t>(count, 4 - FHeaderFill);
    const uint32_t written = FTarget.Write(data, take);
    std::copy(data, data + written, FHeader.begin() + FHeaderFill);
    FHeaderFill += written;
    if (FHeaderFill == 4) {
        const auto id = static_cast<uint16_t>(FHeader[0] | FHeader[1] << 8);
        FBodyLeft = static_cast<uint32_t>(FHeader[2] | FHeader[3] << 8);
        FClearLeft = static_cast<uint32_t>(ClearBodyBytes(id, FBodyLeft));
        FHeaderFill = 0;
    }
    return written;
}

uint32_t TEncryptingStream::WriteBody(const uint8_t* data, uint32_t count)
{
    const uint32_t take = std::min(count, FBodyLeft);
    const uint32_t clear = std::min(take, FClearLeft);
    uint32_t written = 0;
    if (clear > 0) {
        written = FTarget.Write(data, clear);
    } else {
        FScratch.assign(data, data + take);
        FKeys.Apply(FScratch, FTarget.Position());
        written = FTarget.Write(FScratch.data(), take);
    }
    FClearLeft -= std::min(written, FClearLeft);
    FBodyLeft -= written;
    return written;
}

TSaveEncryption NewSaveEncryption(std::u16string_view password)
{
    std::array<uint8_t, 32> random{};
    if (!FillRandom(random))
        return {};
    std::array<uint8_t, 16> salt{}, verifier{};
    std::copy(random.begin(), random.begin() + 16, salt.begin());
    std::copy(random.begin() + 16, random.end(), verifier.begin());
    const TRC4Verifier stored = CryptoApiVerifier(password, salt, verifier, kKeyBits);
    TSaveEncryption encryption;
    encryption.Cipher = MakeCryptoApiRC4(stored, kKeyBits);
    // The cipher must open its own verifier: a check of the derivation.
    if (!encryption.Cipher->SetPassword(password))
        return {};
    encryption.FilePassBody = CryptoApiFilePassBody(stored, kKeyBits);
    return encryption;
}

} // namespace vandrilo
