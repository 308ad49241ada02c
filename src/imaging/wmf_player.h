#pragma once

#include <vandrilo/bitmap.h>
#include "imaging/metafile_header.h"

#include <cstdint>
#include <span>

namespace vandrilo {

// Plays the records of a Windows metafile onto a white picture of the
// header's size: the header's window (or the window the records set) fills
// the picture. Records the player does not draw are skipped; a record that
// runs past the data or is shorter than its header ends the playback, and
// the picture keeps what was drawn before it. Raises EXLSError only when
// the picture cannot be made.
TBitmap PlayWmf(std::span<const uint8_t> data, const TMetafileHeader& header);

} // namespace vandrilo
