#pragma once

#include <cstdint>
#include <string_view>

namespace vandrilo {

class TXLSBlob;

// Record types (fbt) of the Office Drawing records this library writes.
inline constexpr uint16_t msofbtDggContainer = 0xF000;
inline constexpr uint16_t msofbtBstoreContainer = 0xF001;
inline constexpr uint16_t msofbtDgContainer = 0xF002;
inline constexpr uint16_t msofbtSpgrContainer = 0xF003;
inline constexpr uint16_t msofbtSpContainer = 0xF004;
inline constexpr uint16_t msofbtSolverContainer = 0xF005;
inline constexpr uint16_t msofbtDgg = 0xF006;
inline constexpr uint16_t msofbtBSE = 0xF007;
inline constexpr uint16_t msofbtDg = 0xF008;
inline constexpr uint16_t msofbtSpgr = 0xF009;
inline constexpr uint16_t msofbtSp = 0xF00A;
inline constexpr uint16_t msofbtOPT = 0xF00B;
inline constexpr uint16_t msofbtTextbox = 0xF00C;
inline constexpr uint16_t msofbtClientTextbox = 0xF00D;
inline constexpr uint16_t msofbtClientAnchor = 0xF010;
inline constexpr uint16_t msofbtClientData = 0xF011;
// A BLIP record's type is this plus its picture kind (0xF01A to 0xF01F).
inline constexpr uint16_t msofbtBlipFirst = 0xF018;
inline constexpr uint16_t msofbtSplitMenuColors = 0xF11E;

// The version that marks a container record.
inline constexpr uint8_t msoContainerVersion = 0x0F;

// The 8-byte header that starts every Office Drawing record: a 32-bit word
// packing version (bits 0-3), instance (bits 4-15) and record type (bits
// 16-31), then the 32-bit length of what follows the header.
class TMSOHeader {
public:
    static constexpr uint32_t HeaderSize = 8;

    TMSOHeader() = default;
    TMSOHeader(uint8_t ver, uint16_t inst, uint16_t fbt, uint32_t length);

    // Version; only the low 4 bits are kept.
    uint8_t ver() const { return static_cast<uint8_t>(FRecordType & 0x0F); }
    void Setver(uint8_t value);
    // Instance; only the low 12 bits are kept.
    uint16_t inst() const { return static_cast<uint16_t>((FRecordType >> 4) & 0x0FFF); }
    void Setinst(uint16_t value);
    // Record type.
    uint16_t fbt() const { return static_cast<uint16_t>(FRecordType >> 16); }
    void Setfbt(uint16_t value);
    // Bytes that follow the header.
    uint32_t Length() const { return FRecordLength; }
    void SetLength(uint32_t value) { FRecordLength = value; }
    // A container record (version 15).
    bool isFolder() const { return ver() == msoContainerVersion; }
    // The packed first word as it is written.
    uint32_t RecordType() const { return FRecordType; }

    // Appends the 8 header bytes; xlsFailed, writing nothing, when Data is
    // missing or has fewer than 8 free bytes of capacity.
    [[nodiscard]] int32_t AddHeader(TXLSBlob* Data) const;

private:
    uint32_t FRecordType = 0;
    uint32_t FRecordLength = 0;
};

// Appends the header made of the four values to Data (growing it if a
// writer did not size it). Containers, ClientData and the atom records'
// headers are all written through here.
void AddMsoHeader(TXLSBlob& Data, uint8_t ver, uint16_t inst, uint32_t length, uint16_t fbt);

// The diagnostic name of a record type ("msofbtDgg", "msoblipPNG", ...);
// "Unknown" for types the drawing layer does not know.
std::string_view MsoFbtName(uint16_t fbt);

} // namespace vandrilo
