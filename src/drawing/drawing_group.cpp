#include "drawing/drawing_group.h"

#include "biff/record_ids.h"
#include "biff/record_split.h"
#include "drawing/mso_header.h"
#include <vandrilo/xls_error.h>

#include <algorithm>
#include <span>

namespace vandrilo {

namespace {

constexpr uint32_t BiffHeaderSize = 4;

TMsoFbtUnknown MakeSplitMenuColors()
{
    // The colours offered first in the fill, line and 3-D colour menus.
    static constexpr uint32_t Colors[] = {0x0800000D, 0x0800000C, 0x08000017, 0x100000F7};
    TXLSBlob body(sizeof(Colors));
    for (const uint32_t color : Colors)
        body.AddLong(color);
    return TMsoFbtUnknown(TMSOHeader(0, 4, msofbtSplitMenuColors, sizeof(Colors)), std::move(body));
}

// Cuts one logical BIFF record, produced piece by piece, into a record of
// at most BiffRecSize body bytes and as many CONTINUE records as needed,
// without ever holding the whole logical record in memory. Each finished
// record goes to the caller's AddRecord.
class TXLSBiffWriter {
public:
    TXLSBiffWriter(const TAddRecord& AddRecord, uint16_t BiffRecSize)
        : FAddRecord(AddRecord), FBiffRecSize(BiffRecSize)
    {
    }

    // Starts a logical record of RecLength body bytes.
    void StartNewBiff(uint16_t RecID, uint32_t RecLength)
    {
        Flush();
        FRestLength = RecLength;
        Open(RecID);
    }

    // Copies the bytes into the open record, finishing records as they fill
    // up. Bytes beyond the announced length are an error: they would be
    // lost.
    void AddData(std::span<const uint8_t> Data)
    {
        while (!Data.empty() && FResult == xlsOK) {
            if (!FData) {
                if (FRestLength == 0) {
                    FResult = xlsFailed;
                    break;
                }
                Open(rt::Continue);
            }
            const auto count = static_cast<uint32_t>(std::min<size_t>(Data.size(), FRestRecSize));
            FData->AddBytes(Data.first(count));
            Data = Data.subspan(count);
            FRestRecSize -= count;
            FRestLength -= count;
            if (FRestRecSize == 0)
                Flush();
        }
    }

    void AddData(const std::unique_ptr<TXLSBlob>& Data)
    {
        if (Data)
            AddData(Data->Bytes());
    }

    // Hands over the open record, if any; answers the result so far.
    int32_t Flush()
    {
        if (FData && FResult == xlsOK) {
            FData->SetWord(static_cast<uint16_t>(FData->DataLength() - BiffHeaderSize), 2);
            FResult = FAddRecord(std::move(FData));
        }
        FData.reset();
        return FResult;
    }

private:
    void Open(uint16_t RecID)
    {
        FRestRecSize = std::min<uint32_t>(FRestLength, FBiffRecSize);
        FData = std::make_unique<TXLSBlob>(BiffHeaderSize + FRestRecSize);
        FData->AddWord(RecID);
        FData->AddWord(static_cast<uint16_t>(FRestRecSize));
    }

    const TAddRecord& FAddRecord;
    uint32_t FRestLength = 0;
    uint32_t FBiffRecSize;
    uint32_t FRestRecSize = 0;
    std::unique_ptr<TXLSBlob> FData;
    int32_t FResult = xlsOK;
};

} // namespace

TMSODrawingGroup::TMSODrawingGroup()
    : FOpt(std::make_unique<TMsoFbtOpt>()), FDgg(std::make_unique<TMsoFbtDGG>()),
      FPictures(std::make_unique<TMSOPictureList>()), FSplitMenuColors(MakeSplitMenuColors())
{
}

void TMSODrawingGroup::Clear()
{
    FDgg = std::make_unique<TMsoFbtDGG>();
    FOpt = std::make_unique<TMsoFbtOpt>();
    FPictures = std::make_unique<TMSOPictureList>();
}

void TMSODrawingGroup::PrepareStore()
{
    FDgg = std::make_unique<TMsoFbtDGG>();
}

uint32_t TMSODrawingGroup::Size() const
{
    return TMSOHeader::HeaderSize + FDgg->Size() + FPictures->Size() + FOpt->Size() +
           FSplitMenuColors.Size();
}

uint32_t TMSODrawingGroup::StreamSize(uint16_t BiffRecSize) const
{
    if (BiffRecSize == 0)
        return 0;
    const uint64_t length = Size();
    const uint64_t records = std::max<uint64_t>(1, (length + BiffRecSize - 1) / BiffRecSize);
    return static_cast<uint32_t>(length + records * BiffHeaderSize);
}

int32_t TMSODrawingGroup::Store(const TAddRecord& AddRecord, uint16_t BiffRecSize) const
{
    if (!AddRecord || BiffRecSize == 0)
        return xlsFailed;

    const uint32_t length = Size();
    TXLSBiffWriter writer(AddRecord, BiffRecSize);
    writer.StartNewBiff(rt::MsoDrawingGroup, length);

    TXLSBlob header(TMSOHeader::HeaderSize);
    AddMsoHeader(header, msoContainerVersion, 0, length - TMSOHeader::HeaderSize,
                 msofbtDggContainer);
    writer.AddData(header.Bytes());
    writer.AddData(FDgg->GetData());
    if (const int32_t count = FPictures->Count(); count > 0) {
        header.Reset();
        AddMsoHeader(header, msoContainerVersion, static_cast<uint16_t>(count),
                     FPictures->Size() - TMSOHeader::HeaderSize, msofbtBstoreContainer);
        writer.AddData(header.Bytes());
        // A picture's bytes are cut into records straight from where the
        // picture keeps them.
        for (int32_t i = 0; i < count; ++i) {
            const TMSOPicture& picture = *FPictures->Item(i);
            writer.AddData(picture.GetRecordsHead());
            writer.AddData(picture.RecordsTail());
        }
    }
    writer.AddData(FOpt->GetData());
    writer.AddData(FSplitMenuColors.GetData());
    return writer.Flush();
}

} // namespace vandrilo
