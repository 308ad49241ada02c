/*
 * Checks the eight bytes that start a drawing record: version in 4 bits, instance in 12, type in
 * 16 and length in 32, all little-endian. AddMsoHeader and TMSOHeader::AddHeader have to produce
 * the same bytes, so one table of cases drives both.
 */
#include <vandrilo/xls_error.h>
#include "biff/xls_blob.h"
#include "drawing/mso_header.h"

#include <gtest/gtest.h>
#include <vector>

namespace vandrilo {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Used(const TXLSBlob& blob)
{
    return {blob.Bytes().begin(), blob.Bytes().end()};
}

TEST(MSOHeader, PacksVersionInstanceAndTypeLittleEndian)
{
    struct Case {
        uint8_t ver;
        uint16_t inst;
        uint16_t fbt;
        uint32_t length;
        Bytes bytes;
    };
    // Version 2 and instance 75 pack to 75 << 4 | 2 = 0x04B2, written as B2 04. The last row
    // oversteps both fields: 0x1F is cut to 0xF and 0xF46A to 0x46A, giving 0x46AF.
    const Case cases[] = {
        {2, 75, msofbtSp, 8, {0xB2, 0x04, 0x0A, 0xF0, 8, 0, 0, 0}},
        {3, 2, msofbtOPT, 12, {0x23, 0x00, 0x0B, 0xF0, 12, 0, 0, 0}},
        {15, 0, msofbtDgContainer, 150, {0x0F, 0x00, 0x02, 0xF0, 150, 0, 0, 0}},
        {2, 5, msofbtBSE, 0x01020304, {0x52, 0x00, 0x07, 0xF0, 4, 3, 2, 1}},
        {0x1F, 0xF46A, msofbtBlipFirst + 5, 17, {0xAF, 0x46, 0x1D, 0xF0, 17, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MsoFbtName(c.fbt));
        TXLSBlob viaFunction;
        // Takes the length before the type, the reverse of the constructor below.
        AddMsoHeader(viaFunction, c.ver, c.inst, c.length, c.fbt);
        EXPECT_EQ(Used(viaFunction), c.bytes);

        const TMSOHeader header(c.ver, c.inst, c.fbt, c.length);
        // Has room for exactly one header, which AddHeader insists on; the function above gets an
        // unsized blob and lets it grow.
        TXLSBlob viaHeader(8);
        EXPECT_EQ(header.AddHeader(&viaHeader), xlsOK);
        EXPECT_EQ(Used(viaHeader), c.bytes);
        EXPECT_EQ(header.ver(), c.ver & 0x0F);
        EXPECT_EQ(header.inst(), c.inst & 0x0FFF);
        EXPECT_EQ(header.fbt(), c.fbt);
        EXPECT_EQ(header.Length(), c.length);
    }
}

TEST(MSOHeader, SettersChangeOnlyTheirField)
{
    TMSOHeader header(2, 75, msofbtSp, 8);
    header.Setver(0xFF);
    // The type sits in the high word; the low word is 75 << 4 | 15 = 0x04BF. Version 15 is what
    // makes isFolder true.
    EXPECT_EQ(header.RecordType(), 0xF00A04BFu);
    EXPECT_TRUE(header.isFolder());
    header.Setinst(0xFFFF);
    EXPECT_EQ(header.RecordType(), 0xF00AFFFFu);
    header.Setfbt(msofbtOPT);
    header.Setver(3);
    EXPECT_EQ(header.RecordType(), 0xF00BFFF3u);
    EXPECT_FALSE(header.isFolder());
    header.SetLength(20);

    const TMSOHeader copy(header);
    EXPECT_EQ(copy.RecordType(), header.RecordType());
    EXPECT_EQ(copy.Length(), 20u);
    EXPECT_EQ(TMSOHeader().RecordType(), 0u);
}

TEST(MSOHeader, AddHeaderNeedsEightFreeBytes)
{
    const TMSOHeader header(0, 0, msofbtClientData, 0);
    EXPECT_EQ(header.AddHeader(nullptr), xlsFailed);

    // Two of nine bytes are used, which leaves seven, one too few. AddHeader must then neither
    // write a part nor enlarge the blob.
    TXLSBlob tight(9);
    tight.AddWord(0xAAAA);
    EXPECT_EQ(header.AddHeader(&tight), xlsFailed);
    EXPECT_EQ(Used(tight), (Bytes{0xAA, 0xAA})) << "nothing written";
    EXPECT_EQ(tight.BuffSize(), 9u);

    TXLSBlob exact(10);
    exact.AddWord(0xAAAA);
    EXPECT_EQ(header.AddHeader(&exact), xlsOK);
    EXPECT_EQ(Used(exact), (Bytes{0xAA, 0xAA, 0, 0, 0x11, 0xF0, 0, 0, 0, 0}));
}

TEST(MSOHeader, DiagnosticNames)
{
    EXPECT_EQ(MsoFbtName(msofbtDggContainer), "msofbtDggContainer");
    EXPECT_EQ(MsoFbtName(msofbtSplitMenuColors), "msofbtSplitMenuColors");
    EXPECT_EQ(MsoFbtName(0xF01E), "msoblipPNG");
    // 0xF018 is msofbtBlipFirst itself, which starts the BLIP range but has no name of its own.
    EXPECT_EQ(MsoFbtName(0xF018), "Unknown");
    EXPECT_EQ(MsoFbtName(0xF00E), "Unknown");
}

} // namespace
} // namespace vandrilo
