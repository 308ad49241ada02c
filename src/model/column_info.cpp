#include "model/column_info.h"

#include "containers/xls_key_list.h"

#include <cmath>

namespace vandrilo {

namespace {

// Stored widths below this are fractions of a character (width x 460.8).
constexpr uint16_t kNarrowLimit = 438;
constexpr int kMargin = 182;

} // namespace

float TXLSColumnInfo::Width() const
{
    const double characters = FWidth < kNarrowLimit ? FWidth / 460.8 : (FWidth - kMargin) / 256.0;
    return static_cast<float>(std::nearbyint(characters * 100.0) / 100.0);
}

void TXLSColumnInfo::SetWidth(float value)
{
    if (!ValidWidth(value))
        return;
    const double characters = std::trunc(value);
    if (characters > 0) {
        const double fraction = std::nearbyint((value - characters) * 256.0);
        FWidth = static_cast<uint16_t>(characters * 256.0 + kMargin + fraction);
    } else {
        FWidth = static_cast<uint16_t>(std::nearbyint(value * 256.0 * 1.8));
    }
}

void TXLSColumnInfo::SetOutlineLevel(int32_t value)
{
    if (value >= 1 && value <= 8)
        FOutlineLevel = static_cast<uint8_t>(value - 1);
}

TXLSColumnInfoList::TXLSColumnInfoList(TXLSKeyList* xfList) : FXFList(xfList)
{
    FDefaultColInfo.FXFIndex = 0;
}

TXLSColumnInfoList::~TXLSColumnInfoList() = default;

TXLSColumnInfo* TXLSColumnInfoList::GetColInfo(int32_t col) const
{
    return InRange(col) ? FColumns[static_cast<size_t>(col)].get() : nullptr;
}

TXLSColumnInfo* TXLSColumnInfoList::GetOrCreateColInfo(int32_t index)
{
    if (!InRange(index))
        return nullptr;
    auto& entry = FColumns[static_cast<size_t>(index)];
    if (!entry) {
        entry = std::make_unique<TXLSColumnInfo>();
        entry->FWidth = FDefaultColInfo.FWidth;
        if (FXFList)
            FXFList->ReplaceIndex(entry->FXFIndex, FDefaultColInfo.FXFIndex);
        entry->FXFIndex = FDefaultColInfo.FXFIndex;
        const auto col = static_cast<uint16_t>(index);
        if (FColCount == 0) {
            FMinCol = FMaxCol = col;
        } else {
            if (col < FMinCol)
                FMinCol = col;
            if (col > FMaxCol)
                FMaxCol = col;
        }
        ++FColCount;
    }
    return entry.get();
}

const TXLSColumnInfo& TXLSColumnInfoList::Effective(int32_t index) const
{
    const TXLSColumnInfo* entry = GetColInfo(index);
    return entry ? *entry : FDefaultColInfo;
}

float TXLSColumnInfoList::GetWidth(int32_t index) const { return Effective(index).Width(); }

bool TXLSColumnInfoList::GetHidden(int32_t index) const
{
    const TXLSColumnInfo* entry = GetColInfo(index);
    return entry && entry->FHidden;
}

int32_t TXLSColumnInfoList::GetXF(int32_t index) const { return Effective(index).FXFIndex; }

int32_t TXLSColumnInfoList::GetOutlineLevel(int32_t index) const
{
    const TXLSColumnInfo* entry = GetColInfo(index);
    return entry ? entry->OutlineLevel() : 1;
}

void TXLSColumnInfoList::SetWidth(int32_t index, float value)
{
    if (!TXLSColumnInfo::ValidWidth(value))
        return;
    if (TXLSColumnInfo* entry = GetOrCreateColInfo(index))
        entry->SetWidth(value);
}

void TXLSColumnInfoList::SetHidden(int32_t index, bool value)
{
    if (TXLSColumnInfo* entry = GetOrCreateColInfo(index))
        entry->FHidden = value;
}

void TXLSColumnInfoList::SetXF(int32_t index, int32_t value)
{
    TXLSColumnInfo* entry = GetOrCreateColInfo(index);
    if (!entry)
        return;
    if (FXFList)
        FXFList->ReplaceIndex(entry->FXFIndex, value);
    entry->FXFIndex = value;
}

void TXLSColumnInfoList::SetOutLineLevel(int32_t index, int32_t value)
{
    TXLSColumnInfo* entry = nullptr;
    if (value == 1)
        entry = GetColInfo(index);
    else if (value >= 2 && value <= 8)
        entry = GetOrCreateColInfo(index);
    if (entry)
        entry->SetOutlineLevel(value);
}

void TXLSColumnInfoList::CopyColFormat(int32_t dstCol, const TXLSColumnInfo* source)
{
    const TXLSColumnInfo from = source ? *source : FDefaultColInfo;
    TXLSColumnInfo* entry = GetOrCreateColInfo(dstCol);
    if (!entry)
        return;
    if (FXFList)
        FXFList->ReplaceIndex(entry->FXFIndex, from.FXFIndex);
    entry->FXFIndex = from.FXFIndex;
    entry->FWidth = from.FWidth;
    entry->FHidden = from.FHidden;
    entry->FOutlineLevel = from.FOutlineLevel;
}

int32_t TXLSColumnInfoList::FirstVisibleColumn() const
{
    for (int32_t col = 0; col <= kMaxCol; ++col) {
        if (!GetHidden(col))
            return col;
    }
    return 0;
}

} // namespace vandrilo
