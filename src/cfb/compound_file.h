#pragma once

#include "cfb/replacing_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vandrilo {

// A stream being written inside a compound file. Bytes arrive in order;
// nothing is rewritten.
class TStorageStream {
public:
    virtual ~TStorageStream() = default;
    // Appends count bytes and answers how many were taken; fewer than count
    // means the write failed.
    virtual uint32_t Write(const void* data, uint32_t count) = 0;
    // Appends the first count bytes of bytes (count is at most its size)
    // and answers how many were taken, like Write. A stream that keeps its
    // bytes in memory takes the buffer over instead of copying it; this one
    // copies.
    virtual uint32_t Adopt(std::vector<uint8_t> bytes, uint32_t count)
    {
        return Write(bytes.data(), std::min<uint32_t>(count, static_cast<uint32_t>(bytes.size())));
    }
    // The current position: the number of bytes written so far.
    virtual uint64_t Position() const = 0;
};

// A compound document (OLE2 / Compound File Binary, version 3, 512-byte
// sectors) written from scratch, on disk or in memory.
//
// Stream bytes are kept in memory until Commit, which lays the document out
// and writes it front to back in one pass, releasing each part of a stream
// as it goes out; a document's only stream, when its size is known ahead,
// is written through instead (CreateOnlyStream). Memory and disk documents
// with the same streams are the same bytes, however they were written. A document is at most 2 GiB, as the format requires of
// 512-byte sectors: stream writes past that are refused, and Commit fails
// when the laid-out file would exceed it.
//
// On disk the document is written beside the target and only replaces it,
// atomically, when Commit succeeds; a failed, abandoned or killed save
// leaves the previous file untouched and no temporary file behind. A
// symbolic link is written through to the file it names, a FIFO or a
// character device is written as a stream, and a directory, a read-only
// file, a block device or a socket is refused (see TReplacingFile).
class TCompoundFile {
public:
    virtual ~TCompoundFile() = default;

    // A document that will replace (or create) the file at path on Commit,
    // flushed to the device first unless durability says Unsynced (see
    // TDurability). Answers nullptr, with errno set, when the target is
    // refused or nothing can be created in its directory.
    static std::unique_ptr<TCompoundFile>
    CreateOnDisk(const std::filesystem::path& path, TDurability durability = TDurability::Synced);
    // The same, writing through writer instead of ::write (lets tests make
    // the device fail part-way).
    static std::unique_ptr<TCompoundFile>
    CreateOnDisk(const std::filesystem::path& path, TFileWriter writer,
                 TDurability durability = TDurability::Synced);
    // A document kept in memory; Bytes() gives it after Commit.
    static std::unique_ptr<TCompoundFile> CreateInMemory();

    // Creates a new, empty stream in the root storage, or in the storage
    // CreateStorage answered as parent. The stream lives as long as this
    // document. Answers nullptr for an empty name, a name over 31 UTF-16
    // units, one holding a zero unit, '/', '\', ':' or '!', one that already
    // exists in that storage (names are the same when they differ only in
    // case), an unknown parent, and after Commit.
    virtual TStorageStream* CreateStream(std::u16string_view name, uint32_t parent = 0) = 0;
    // Creates a storage in the root (parent 0) or in another storage, with
    // its class id and state bits; answers its handle for parent, or 0 when
    // refused as CreateStream refuses, or after CreateOnlyStream.
    virtual uint32_t CreateStorage(std::u16string_view name, uint32_t parent = 0,
                                   const std::array<uint8_t, 16>& classId = {},
                                   uint32_t stateBits = 0) = 0;
    // Creates the document's only stream, of exactly size bytes, and fixes
    // the layout with it: the tables go out at once and every write goes
    // straight on to the file (or the memory document), so the stream is
    // never held. Answers nullptr when the document has a stream or storage already, for
    // a name CreateStream refuses, for a size that makes a file over the
    // limit, and when the tables could not be written; no other stream can
    // be created afterwards. A write past size is refused, and Commit fails
    // unless exactly size bytes were written.
    virtual TStorageStream* CreateOnlyStream(std::u16string_view name, uint64_t size) = 0;

    // Lays out the document and writes it; on disk, moves it into place.
    // Answers false when any write failed, a stream write included (a
    // document with a short stream is never saved), in which case the target
    // is unchanged. Commit runs once: streams cannot be written after it and
    // a second Commit answers false.
    virtual bool Commit() = 0;

    // The memory document's bytes after Commit (empty for a disk document).
    virtual const std::vector<uint8_t>& Bytes() const = 0;
};

} // namespace vandrilo
