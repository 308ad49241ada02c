#pragma once

#include "cfb/byte_sink.h"
#include "cfb/compound_layout.h"
#include "cfb/stream_buffer.h"

#include <array>
#include <span>
#include <string_view>

namespace vandrilo {

// One directory entry below the root, a stream or a storage. Directory ids:
// the root is 0, the streams 1 to n in layout order, the storages n + 1
// onwards; parent is the directory id of the storage holding the entry.
struct TDirectoryEntry {
    std::u16string_view name;
    uint32_t parent = 0;
    bool storage = false;
    std::array<uint8_t, 16> classId{}; // storages only
    uint32_t stateBits = 0;
};

// One stream: its name, its bytes and its storage (a directory id, 0 for
// the root).
struct TStreamContent {
    std::u16string_view name;
    TStreamBuffer* data;
    uint32_t parent = 0;
};

// Writes the part of a document in front of the stream data: header, FAT,
// DIFAT, directory and mini FAT, as layout places them for these entries
// (the streams first, in layout order, then the storages). Answers false
// when the sink failed.
bool WriteDocumentTables(const TCompoundLayout& layout, std::span<const TDirectoryEntry> entries,
                         TByteSink& sink);

// Writes a whole compound document, front to back, into sink: header, FAT,
// DIFAT, directory, mini FAT, mini stream and regular streams, as layout
// places them. layout must have been planned from the sizes of these
// streams in this order and the number of storages. The stream buffers are
// drained as their bytes go out. Answers false when the sink failed.
bool WriteCompoundDocument(const TCompoundLayout& layout, std::span<const TStreamContent> streams,
                           std::span<const TDirectoryEntry> storages, TByteSink& sink);

} // namespace vandrilo
