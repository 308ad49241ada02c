#pragma once

#include "biff/xls_blob.h"

#include <cstdint>
#include <memory>

namespace vandrilo {

// A BIFF record (4-byte header, then the body) whose body exceeds limit bytes
// (8224 for BIFF8, 2080 for BIFF5) cut into a first record of limit body
// bytes, under its own id, and CONTINUE records of at most limit body bytes
// each, in one exactly sized buffer. The cut is made at fixed byte counts,
// whatever the body holds; records whose continuation must respect inner
// boundaries split themselves. A record within the limit (or a limit of 0,
// which cannot be honoured) is handed back unchanged.
std::unique_ptr<TXLSBlob> SplitRecord(std::unique_ptr<TXLSBlob> record, uint16_t limit);

} // namespace vandrilo
