#include "drawing/mso_anchor.h"

namespace vandrilo {

void TMsoFbtClientAnchor::SetClientAnchor(uint16_t Row1, uint16_t Row1Offs, uint16_t Col1,
                                          uint16_t Col1Offs, uint16_t Row2, uint16_t Row2Offs,
                                          uint16_t Col2, uint16_t Col2Offs)
{
    FRow1 = Row1;
    FRow1Offs = Row1Offs;
    FCol1 = Col1;
    FCol1Offs = Col1Offs;
    FRow2 = Row2;
    FRow2Offs = Row2Offs;
    FCol2 = Col2;
    FCol2Offs = Col2Offs;
}

void TMsoFbtClientAnchor::AddData(TXLSBlob& Data) const
{
    AddMsoHeader(Data, 0, 0, RecordSize - TMSOHeader::HeaderSize, msofbtClientAnchor);
    for (const uint16_t field :
         {FOption, FCol1, FCol1Offs, FRow1, FRow1Offs, FCol2, FCol2Offs, FRow2, FRow2Offs})
        Data.AddWord(field);
}

} // namespace vandrilo
