#include "imaging/metafile.h"

#include "imaging/emf_player.h"
#include "imaging/wmf_player.h"

namespace vandrilo {

TMetafile::TMetafile(std::span<const uint8_t> data, TMetafileKind kind)
    : FData(data), FHeader(ReadMetafileHeader(data, kind))
{
}

TBitmap TMetafile::Draw() const
{
    return FHeader.Kind == TMetafileKind::WMF ? PlayWmf(FData, FHeader) : PlayEmf(FData, FHeader);
}

} // namespace vandrilo
