#include "drawing/drawing_group.h"

#include "biff/record_ids.h"
#include "cfb/compound_file.h"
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
// written straight to the stream: each record's header goes out when its
// first byte does (the logical length is known in advance, so its length
// is too), and the pieces are written from where their owners keep them,
// a picture's bytes included, without being gathered in a record buffer.
class TXLSBiffWriter {
public:
    TXLSBiffWriter(TStorageStream& Stream, uint16_t BiffRecSize)
        : FStream(Stream), FBiffRecSize(BiffRecSize)
    {
    }

    // Starts a logical record of RecLength body bytes.
    void StartNewBiff(uint16_t RecID, uint32_t RecLength)
    {
        FRestLength = RecLength;
        Open(RecID);
    }

    // Writes the bytes into the open record, starting a CONTINUE record
    // whenever one is full. Bytes beyond the announced length are an error:
    // they would be lost.
    void AddData(std::span<const uint8_t> Data)
    {
        while (!Data.empty() && FResult == xlsOK) {
            if (FRestRecSize == 0) {
                if (FRestLength == 0) {
                    FResult = xlsFailed;
                    break;
                }
                Open(rt::Continue);
                continue;
            }
            const auto count = static_cast<uint32_t>(std::min<size_t>(Data.size(), FRestRecSize));
            Put(Data.first(count));
            Data = Data.subspan(count);
            FRestRecSize -= count;
            FRestLength -= count;
        }
    }

    void AddData(const std::unique_ptr<TXLSBlob>& Data)
    {
        if (Data)
            AddData(Data->Bytes());
    }

    // The result so far; a record left short of its announced length is a
    // failure, as its header already went out.
    int32_t Finish() const { return FResult == xlsOK && FRestLength != 0 ? xlsFailed : FResult; }

private:
    void Open(uint16_t RecID)
    {
        FRestRecSize = std::min<uint32_t>(FRestLength, FBiffRecSize);
        uint8_t header[BiffHeaderSize];
        const auto length = static_cast<uint16_t>(FRestRecSize);
        header[0] = static_cast<uint8_t>(RecID);
        header[1] = static_cast<uint8_t>(RecID >> 8);
        header[2] = static_cast<uint8_t>(length);
        header[3] = static_cast<uint8_t>(length >> 8);
        Put(header);
    }

    void Put(std::span<const uint8_t> bytes)
    {
        const auto count = static_cast<uint32_t>(bytes.size());
        if (FResult == xlsOK && FStream.Write(bytes.data(), count) != count)
            FResult = xlsFailed;
    }

    TStorageStream& FStream;
    uint32_t FRestLength = 0;
    uint32_t FBiffRecSize;
    uint32_t FRestRecSize = 0;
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

int32_t TMSODrawingGroup::Write(TStorageStream& Stream, uint16_t BiffRecSize) const
{
    if (BiffRecSize == 0)
        return xlsFailed;

    const uint32_t length = Size();
    TXLSBiffWriter writer(Stream, BiffRecSize);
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
        for (int32_t i = 0; i < count; ++i) {
            const TMSOPicture& picture = *FPictures->Item(i);
            writer.AddData(picture.GetRecordsHead());
            writer.AddData(picture.RecordsTail());
        }
    }
    writer.AddData(FOpt->GetData());
    writer.AddData(FSplitMenuColors.GetData());
    return writer.Finish();
}

} // namespace vandrilo
