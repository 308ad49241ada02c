#pragma once

#include <vandrilo/bitmap.h>
#include "imaging/metafile_header.h"

#include <cstdint>
#include <span>

namespace vandrilo {

// Plays the records of an enhanced metafile onto a white picture of the
// header's size: the header's frame fills the picture. Records the player
// does not draw are skipped (EMF+ comments among them: files with EMF+
// drawing also carry it as plain records); a record that runs past the data
// or is shorter than its header ends the playback, and the picture keeps
// what was drawn before it. Raises EXLSError only when the picture cannot
// be made.
TBitmap PlayEmf(std::span<const uint8_t> data, const TMetafileHeader& header);

} // namespace vandrilo
