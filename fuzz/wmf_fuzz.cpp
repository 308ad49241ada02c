// Feeds arbitrary bytes to the Windows metafile reader and player.

#include "imaging/wmf_player.h"
#include "metafile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzMetafile(data, size, vandrilo::TMetafileKind::WMF, vandrilo::PlayWmf);
}
