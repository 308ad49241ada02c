// Feeds arbitrary bytes to the enhanced metafile reader and player.

#include "imaging/emf_player.h"
#include "metafile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzMetafile(data, size, vandrilo::TMetafileKind::EMF, vandrilo::PlayEmf);
}
