/*
 * Packs version, instance and record type into the first word of a drawing record's header, writes
 * the header, and names record types for diagnostics. AddHeader refuses a buffer without room,
 * while AddMsoHeader makes no such check and relies on the blob to grow.
 */
#include "drawing/mso_header.h"

#include <vandrilo/xls_error.h>
#include "biff/xls_blob.h"

namespace vandrilo {

TMSOHeader::TMSOHeader(uint8_t ver, uint16_t inst, uint16_t fbt, uint32_t length)
    : FRecordLength(length)
{
    // Each setter replaces only its own bits, so their order does not matter: version 3, instance
    // 2 and type 0xF00B give 0xF00B0023.
    Setver(ver);
    Setinst(inst);
    Setfbt(fbt);
}

void TMSOHeader::Setver(uint8_t value)
{
    FRecordType = (FRecordType & ~0x0000000Fu) | (value & 0x0Fu);
}

void TMSOHeader::Setinst(uint16_t value)
{
    // Masking before the shift keeps a large instance out of the record type: 0x1234 is stored as
    // 0x234.
    FRecordType = (FRecordType & ~0x0000FFF0u) | ((value & 0x0FFFu) << 4);
}

void TMSOHeader::Setfbt(uint16_t value)
{
    FRecordType = (FRecordType & 0x0000FFFFu) | (uint32_t{value} << 16);
}

int32_t TMSOHeader::AddHeader(TXLSBlob* Data) const
{
    // Room for both words is checked before the first is written, so a refusal leaves no half
    // header.
    if (Data == nullptr || Data->BuffSize() - Data->DataLength() < HeaderSize)
        return xlsFailed;
    Data->AddLong(FRecordType);
    Data->AddLong(FRecordLength);
    return xlsOK;
}

void AddMsoHeader(TXLSBlob& Data, uint8_t ver, uint16_t inst, uint32_t length, uint16_t fbt)
{
    // The constructor takes the type before the length, the reverse of this function's parameters.
    const TMSOHeader header(ver, inst, fbt, length);
    Data.AddLong(header.RecordType());
    Data.AddLong(header.Length());
}

std::string_view MsoFbtName(uint16_t fbt)
{
    switch (fbt) {
    case msofbtDggContainer: return "msofbtDggContainer";
    case msofbtBstoreContainer: return "msofbtBstoreContainer";
    case msofbtDgContainer: return "msofbtDgContainer";
    case msofbtSpgrContainer: return "msofbtSpgrContainer";
    case msofbtSpContainer: return "msofbtSpContainer";
    case msofbtSolverContainer: return "msofbtSolverContainer";
    case msofbtDgg: return "msofbtDgg";
    case msofbtBSE: return "msofbtBSE";
    case msofbtDg: return "msofbtDg";
    case msofbtSpgr: return "msofbtSpgr";
    case msofbtSp: return "msofbtSp";
    case msofbtOPT: return "msofbtOPT";
    case msofbtTextbox: return "msofbtTextbox";
    case msofbtClientTextbox: return "msofbtClientTextbox";
    case msofbtClientAnchor: return "msofbtClientAnchor";
    case msofbtClientData: return "msofbtClientData";
    // BLIP labels are the base plus the picture kind, as TMSOPicture writes them: PNG is 0xF018 +
    // 6 = 0xF01E.
    case msofbtBlipFirst + 2: return "msoblipEMF";
    case msofbtBlipFirst + 3: return "msoblipWMF";
    case msofbtBlipFirst + 4: return "msoblipPICT";
    case msofbtBlipFirst + 5: return "msoblipJPEG";
    case msofbtBlipFirst + 6: return "msoblipPNG";
    case msofbtBlipFirst + 7: return "msoblipDIB";
    case msofbtSplitMenuColors: return "msofbtSplitMenuColors";
    default: return "Unknown";
    }
}

} // namespace vandrilo
