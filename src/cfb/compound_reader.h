#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vandrilo {

// Why a compound document, or a stream in it, could not be read.
enum class TCompoundError {
    None = 0,
    CannotRead,   // the file or input stream could not be read
    TooLarge,     // the input exceeds kMaxCompoundInput
    NotCompound,  // no compound document signature (an empty file included)
    BadHeader,    // version, byte order, sector sizes or mini stream cutoff
    BadDifat,     // the list of FAT sectors leaves the file, loops or ends early
    BadChain,     // a sector chain leaves its table, loops, or disagrees with its size
    BadDirectory, // a directory entry or the tree of entries is malformed
    Truncated,    // bytes the document needs lie past the end of the input
    NotFound,     // no entry at that path
    NotAStream,   // the path names a storage
};

// The outcome of a reading step: None, or an error with a message that
// says what was wrong and where.
struct [[nodiscard]] TCompoundResult {
    TCompoundError error = TCompoundError::None;
    std::string message;

    bool Ok() const { return error == TCompoundError::None; }
    explicit operator bool() const { return Ok(); }
};

// The largest input the reader takes: it holds the whole document in
// memory, and a larger file is not a workbook anyone can open.
inline constexpr uint64_t kMaxCompoundInput = uint64_t{4} << 30;

enum class TCompoundEntryKind : uint8_t { Storage = 1, Stream = 2, Root = 5 };

// One storage or stream of a document, as Entries lists it.
struct TCompoundEntryInfo {
    uint32_t id = 0;     // directory entry id; ReadStream and Path take it
    uint32_t parent = 0; // the storage holding it; the root's own id for the root
    uint32_t depth = 0;  // 0 for the root, 1 for its children, ...
    std::u16string name;
    TCompoundEntryKind kind = TCompoundEntryKind::Stream;
    uint64_t size = 0;                 // stream bytes; 0 for storages
    std::array<uint8_t, 16> classId{}; // storages and the root; zero for streams
    uint32_t stateBits = 0;
};

class TCompoundReader;
class TFileBytes;

struct [[nodiscard]] TCompoundOpenResult {
    TCompoundResult status;
    std::unique_ptr<TCompoundReader> reader; // set exactly when status is Ok
};

// Reads a compound document (OLE2 / Compound File Binary, version 3 with
// 512-byte sectors or version 4 with 4096-byte sectors) held in memory.
//
// Open checks the header, the DIFAT, the FAT, the directory and the tree of
// entries under every storage. It gathers the mini FAT and the mini stream
// too, but a fault there fails only the reads of small streams; a stream's
// own chain is checked when the stream is read. Nothing the file says is trusted: every sector id
// is checked against its table and the file, every chain is followed at most as many steps as it
// can have, the entry tree is walked without recursion, and no buffer is made larger than the
// input. A document whose last sector is cut short is accepted as long as every byte a stream needs
// is there.
//
// Paths name entries below the root, their names joined by '/', such as
// u"Workbook" or u"_VBA_PROJECT_CUR/VBA/dir"; names compare as the format
// orders them (length, then upper-cased UTF-16 units).
class TCompoundReader {
public:
    // Reads the whole file at path into memory and opens it.
    static TCompoundOpenResult Open(const std::filesystem::path& path);
    // Opens a copy of bytes.
    static TCompoundOpenResult Open(std::span<const uint8_t> bytes);
    // Opens bytes, taking the buffer over instead of copying it.
    static TCompoundOpenResult Open(std::vector<uint8_t>&& bytes);
    // Reads input to its end and opens what it gave.
    static TCompoundOpenResult Open(std::istream& input);

    ~TCompoundReader();
    TCompoundReader(const TCompoundReader&) = delete;
    TCompoundReader& operator=(const TCompoundReader&) = delete;

    // 3 or 4.
    uint16_t MajorVersion() const;
    uint32_t SectorSize() const;

    bool HasStream(std::u16string_view path) const;
    bool HasStorage(std::u16string_view path) const;
    // The stream's bytes, replacing out's content. On failure out is empty.
    TCompoundResult ReadStream(std::u16string_view path, std::vector<uint8_t>& out) const;
    // The same for the stream with directory entry id (from Entries).
    TCompoundResult ReadStream(uint32_t id, std::vector<uint8_t>& out) const;
    // The stream's bytes without a copy where the file holds them in one
    // run; otherwise they are read into scratch and view shows scratch. The
    // view lives as long as this reader and scratch.
    TCompoundResult ViewStream(std::u16string_view path, std::span<const uint8_t>& view,
                               std::vector<uint8_t>& scratch) const;

    // The root, then every storage and stream under it: each storage is
    // followed by its own entries before its next sibling, and siblings come
    // in name order.
    const std::vector<TCompoundEntryInfo>& Entries() const;
    // The path of the entry with id (u"" for the root and for unknown ids).
    std::u16string Path(uint32_t id) const;

private:
    class TImpl;
    // Opens bytes read whole from a file or taken over from a buffer.
    static TCompoundOpenResult Open(TFileBytes&& bytes);
    explicit TCompoundReader(std::unique_ptr<TImpl> impl);

    std::unique_ptr<TImpl> impl_;
};

} // namespace vandrilo
