#include "drawing/sheet_drawing.h"

#include "biff/record_ids.h"
#include "biff/record_split.h"
#include "biff/xls_blob_list.h"
#include "drawing/comment_shape.h"
#include "drawing/drawing_group.h"
#include "drawing/dropdown_shape.h"
#include "drawing/mso_header.h"
#include "drawing/mso_picture.h"
#include "drawing/picture_frame.h"
#include <vandrilo/shapes.h>
#include <vandrilo/xls_error.h>

#include <algorithm>

namespace vandrilo {

namespace {

constexpr uint32_t BiffHeaderSize = 4;
// Shape flags of the group shape: a group, and the patriarch of the drawing.
constexpr uint32_t GroupShapeFlags = 0x00000005;
// Bytes of the DgContainer header, the Dg record and the SpgrContainer
// header: what the SpgrContainer's length leaves out of the drawing's size.
constexpr uint32_t BeforeSpgrContent = 32;
constexpr uint32_t GroupShapeContainerLength = 40;
constexpr uint32_t DgLength = 8;
constexpr uint32_t SpgrLength = 16;

} // namespace

// ---- TMsoDrawingWriter ----

TMsoDrawingWriter::TMsoDrawingWriter(TXLSBlobList& DataList, uint16_t BiffRecSize)
    : FDataList(DataList), FBiffRecSize(BiffRecSize), FData(BiffHeaderSize + BiffRecSize)
{
}

void TMsoDrawingWriter::BeginDrawingRecord()
{
    if (FData.DataLength() != 0)
        return;
    FData.AddWord(rt::MsoDrawing);
    FData.AddWord(0);
}

int32_t TMsoDrawingWriter::Close()
{
    const uint32_t length = FData.DataLength();
    if (length == 0)
        return xlsOK;
    const uint32_t body = length - BiffHeaderSize;
    if (body <= FBiffRecSize) {
        FData.SetWord(static_cast<uint16_t>(body), 2);
        const int32_t result = FDataList.AppendRecord(FData);
        FData.Reset();
        return result;
    }
    // Only a shape given unusually large properties gets here.
    auto record = std::make_unique<TXLSBlob>(length);
    record->CopyData(FData);
    FData.Reset();
    return FDataList.AppendRecord(SplitRecord(std::move(record), FBiffRecSize));
}

// ---- TMsoShapeList ----

TMsoShapeList::TMsoShapeList(TGetShapeRect2 GetShapeRect2) : FGetShapeRect2(std::move(GetShapeRect2))
{
}

TMsoShapeList::~TMsoShapeList() = default;

TMsoShapeContainer* TMsoShapeList::Items(int32_t Index) const
{
    return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].get() : nullptr;
}

TMsoShapeContainer* TMsoShapeList::ShapeByObjId(uint16_t ObjectID) const
{
    const auto found = std::find_if(FItems.begin(), FItems.end(),
                                    [&](const auto& item) { return item->ObjectID() == ObjectID; });
    return found == FItems.end() ? nullptr : found->get();
}

std::shared_ptr<TMsoShapeContainer> TMsoShapeList::Share(const TMsoShapeContainer* Item) const
{
    const auto found = std::find_if(FItems.begin(), FItems.end(),
                                    [&](const auto& item) { return item.get() == Item; });
    return found == FItems.end() ? nullptr : *found;
}

void TMsoShapeList::AddItem(std::shared_ptr<TMsoShapeContainer> Item)
{
    if (Item)
        FItems.push_back(std::move(Item));
}

bool TMsoShapeList::Delete(const TMsoShapeContainer* Item)
{
    const auto found = std::find_if(FItems.begin(), FItems.end(),
                                    [&](const auto& item) { return item.get() == Item; });
    if (found == FItems.end())
        return false;
    FItems.erase(found);
    return true;
}

uint32_t TMsoShapeList::Size() const
{
    uint32_t size = 0;
    for (const auto& item : FItems)
        size += item->Size();
    return size;
}

int32_t TMsoShapeList::Store(TMsoDrawingWriter& Writer)
{
    int32_t result = xlsOK;
    for (const auto& item : FItems) {
        if (result != xlsOK)
            break;
        item->CompleteAnchor(FGetShapeRect2);
        result = item->Store(Writer);
    }
    return result;
}

// ---- TMsoDrawing ----

TMsoDrawing::TMsoDrawing(TMSODrawingGroup& DrawingGroup, int32_t SheetID,
                         TSetAutofilterShape SetAutofilterShape, TGetCustomColor GetCustomColor,
                         TGetCurRowCol GetCurRowCol, TGetShapeRect2 GetShapeRect2,
                         TGetShapeSize GetShapeSize, TGetShapeRect GetShapeRect)
    : FDrawingGroup(DrawingGroup),
      FSheetID(SheetID),
      FGetShapeRect(std::move(GetShapeRect)),
      FGetCurRowCol(std::move(GetCurRowCol)),
      FGetShapeSize(std::move(GetShapeSize)),
      FGetCustomColor(std::move(GetCustomColor)),
      FSetAutofilterShape(std::move(SetAutofilterShape)),
      FShapeList(std::move(GetShapeRect2)),
      FPictures(std::make_unique<TXLSShapes>(*this))
{
}

TMsoDrawing::~TMsoDrawing()
{
    FDrawingGroup.UnregisterDrawing(FDrawingID);
}

int32_t TMsoDrawing::GetNewShapeId()
{
    TMsoFbtDGG& dgg = FDrawingGroup.Dgg();
    if (FDrawingID == 0)
        FDrawingID = static_cast<uint16_t>(dgg.RegisterDrawing());
    FCurShapeID = static_cast<int32_t>(dgg.GetShapeId(FDrawingID));
    return FCurShapeID;
}

void TMsoDrawing::PrepareStore()
{
    FDrawingID = 0;
    if (FShapeList.Count() == 0)
        return;
    FFirstShapeID = GetNewShapeId();
    for (int32_t i = 0; i < FShapeList.Count(); ++i)
        FShapeList.Items(i)->Sp().SetShapeId(static_cast<uint32_t>(GetNewShapeId()));
}

uint32_t TMsoDrawing::Size() const
{
    return FShapeList.Count() == 0 ? 0 : FixedSize + FShapeList.Size();
}

int32_t TMsoDrawing::Store(TXLSBlobList& DataList, uint16_t BiffRecSize, bool /*AEncrypt*/)
{
    const uint32_t size = Size();
    if (size == 0)
        return xlsOK;
    if (BiffRecSize == 0 || FDrawingID == 0)
        return xlsFailed;

    TMsoDrawingWriter writer(DataList, BiffRecSize);
    writer.BeginDrawingRecord();
    TXLSBlob& data = writer.Data();
    AddMsoHeader(data, msoContainerVersion, 0, size - TMSOHeader::HeaderSize, msofbtDgContainer);
    AddMsoHeader(data, 0, FDrawingID, DgLength, msofbtDg);
    data.AddLong(static_cast<uint32_t>(FShapeList.Count()) + 1); // the shapes and the group shape
    data.AddLong(static_cast<uint32_t>(FCurShapeID));
    AddMsoHeader(data, msoContainerVersion, 0, size - BeforeSpgrContent, msofbtSpgrContainer);
    AddMsoHeader(data, msoContainerVersion, 0, GroupShapeContainerLength, msofbtSpContainer);
    AddMsoHeader(data, 1, 0, SpgrLength, msofbtSpgr);
    for (int i = 0; i < 4; ++i)
        data.AddLong(0); // the group's own coordinate rectangle: unused
    TMsoFbtSp groupShape(2, GroupShapeFlags, 0);
    groupShape.SetShapeId(static_cast<uint32_t>(FFirstShapeID));
    groupShape.AddData(data);

    const int32_t result = FShapeList.Store(writer);
    const int32_t closed = writer.Close();
    return result == xlsOK ? closed : result;
}

int32_t TMsoDrawing::StoreNotes(TXLSBlobList& DataList, uint16_t ABiffVersion, uint16_t ACodePage)
{
    int32_t result = xlsOK;
    for (int32_t i = 0; result == xlsOK && i < FShapeList.Count(); ++i)
        if (const auto* comment = dynamic_cast<const TMSOShapeComment*>(FShapeList.Items(i)))
            result = comment->StoreNote(DataList, ABiffVersion, ACodePage);
    return result;
}

TMSOShapeComment* TMsoDrawing::AddComment(uint16_t ARow, uint16_t ACol)
{
    if (CommentAt(ARow, ACol))
        return nullptr;
    auto comment = std::make_shared<TMSOShapeComment>(*this, ARow, ACol);
    TMSOShapeComment* added = comment.get();
    FShapeList.AddItem(std::move(comment));
    FComments[uint32_t{ARow} << 16 | ACol] = added;
    return added;
}

TMSOShapeComment* TMsoDrawing::CommentAt(uint16_t ARow, uint16_t ACol) const
{
    const auto found = FComments.find(uint32_t{ARow} << 16 | ACol);
    return found == FComments.end() ? nullptr : found->second;
}

TMSOShapePictureFrame* TMsoDrawing::AddPicture(const std::filesystem::path& AFileName)
{
    return PlacePicture(FDrawingGroup.Pictures().LoadFromFile(AFileName));
}

TMSOShapePictureFrame* TMsoDrawing::AddPicture(std::span<const uint8_t> Data)
{
    return PlacePicture(FDrawingGroup.Pictures().LoadFromMemory(Data));
}

TMSOShapePictureFrame* TMsoDrawing::AddPicture(const TBitmap& Bitmap)
{
    // The store keeps bitmaps as opaque 24-bit PNG pictures whatever their
    // pixel format.
    return PlacePicture(FDrawingGroup.Pictures().LoadFromFileBMP(Bitmap));
}

TMSOShapePictureFrame* TMsoDrawing::PlacePicture(const TMSOPicture* Picture)
{
    if (!Picture)
        return nullptr;
    auto frame = std::make_shared<TMSOShapePictureFrame>(*this);
    uint16_t row = 0, col = 0;
    if (FGetCurRowCol)
        FGetCurRowCol(row, col);
    frame->SetWidth(Picture->Width());
    frame->SetHeight(Picture->Height());
    frame->InitAnchor(row, col);
    frame->SetPictureId(Picture->BlipID() + 1);
    TMSOShapePictureFrame* placed = frame.get();
    FShapeList.AddItem(std::move(frame));
    return placed;
}

void TMsoDrawing::SetFilterArrows(uint16_t row, uint16_t col1, uint16_t col2)
{
    std::vector<TMsoShapeContainer*> old;
    old.swap(FArrows);
    for (TMsoShapeContainer* arrow : old)
        FShapeList.Delete(arrow);
    for (uint32_t col = col1; col <= col2; ++col) {
        auto arrow = std::make_shared<TMSOShapeDropDown>(*this, row, static_cast<uint16_t>(col));
        FArrows.push_back(arrow.get());
        FShapeList.AddItem(std::move(arrow));
    }
}

void TMsoDrawing::DeleteShape(TMsoShapeContainer* Item)
{
    if (!Item)
        return;
    std::erase(FArrows, Item);
    FPictures->_Forget(Item);
    if (const auto* comment = dynamic_cast<const TMSOShapeComment*>(Item))
        FComments.erase(uint32_t{comment->Row()} << 16 | comment->Col());
    FShapeList.Delete(Item);
}

uint32_t TMsoDrawing::GetCustomColor(int32_t ColorIndex) const
{
    return FGetCustomColor ? FGetCustomColor(ColorIndex) : 0;
}

} // namespace vandrilo
