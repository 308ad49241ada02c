#pragma once

#include "cfb/byte_sink.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace vandrilo {

struct TOutputTarget;

// The low-level write a disk document goes through, with the contract of
// POSIX write(): the bytes written, or -1 with errno set. ::write unless a
// caller (a test) supplies another.
using TFileWriter = std::function<ssize_t(int fd, const void* data, size_t count)>;

// Whether a replacement is made durable: Finish flushes the new file to the
// device before it takes the target's place, and the directory after the
// rename, so a machine that goes down right after a save holds either the
// old file or the whole new one. Without that a save is faster and the file
// is just as complete for every program that reads it, but a crash of the
// machine soon after the save may lose it.
enum class TDurability { Synced, Unsynced };

// A file that replaces its target only once it is complete.
//
// What the target is decides how (see TOutputTarget): symbolic links are
// written through to the file they name; a regular file, or a file yet to
// be created, is replaced. The bytes go to a new file in the target's
// directory that has no name while it is written (O_TMPFILE), so a save
// that is killed leaves nothing behind. Finish flushes it to the device,
// gives it a hidden name (".<name>.XXXXXX", at most 208 bytes whatever the
// target's name) and renames it over the target in one step. A file system
// without unnamed files gets the hidden name from the start. The new file
// has the permission bits (and, where the caller may set it, the owner) of
// the file it replaces; a new file gets mode 0666 less the umask. Until
// Finish succeeds the target is untouched: a failed write, a failed Finish
// or destroying the object without Finish leaves no trace.
//
// A FIFO or a character device is opened and written straight through; a
// failure there cannot be undone, and Finish only flushes. A FIFO whose
// reader has gone fails the save (EPIPE) without SIGPIPE ending the program.
class TReplacingFile final : public TByteSink {
public:
    // How the new file of a replacement is made: without a name where the
    // file system allows, or (for tests of file systems without unnamed
    // files) always under its hidden name.
    enum class TNewFile { UnnamedWhereSupported, Hidden };

    // Answers nullptr, with errno set, when path cannot be written: EISDIR
    // for a directory, EACCES for a read-only file, ENXIO for a block
    // device or a socket, or why nothing could be created beside the target
    // (missing or read-only directory) or the stream could not be opened.
    // Opening a FIFO waits for its reader.
    static std::unique_ptr<TReplacingFile>
    Create(const std::filesystem::path& path, TFileWriter writer,
           TNewFile newFile = TNewFile::UnnamedWhereSupported,
           TDurability durability = TDurability::Synced);
    ~TReplacingFile() override;
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    bool Put(const uint8_t* data, size_t count) override;
    // Writes what is buffered, syncs (when Synced), closes and moves the
    // file into place.
    // Answers false (and removes the new file) when anything failed since
    // Create.
    bool Finish();

private:
    enum class TMode { Unnamed, Named, Stream };

    TReplacingFile(TMode mode, std::filesystem::path target, std::filesystem::path temporary,
                   int fd);
    static std::unique_ptr<TReplacingFile> OpenStream(const TOutputTarget& target);
    static std::unique_ptr<TReplacingFile> OpenReplacement(const TOutputTarget& target,
                                                           TNewFile newFile);
    bool WriteAll(const uint8_t* data, size_t count);
    bool Flush();
    bool Complete();
    bool NameUnnamedFile();
    bool MoveIntoPlace();

    TMode mode_;
    std::filesystem::path target_;
    std::filesystem::path temporary_; // the hidden name, once the file has one
    int fd_;
    TFileWriter writer_;
    std::vector<uint8_t> buffer_; // collects small puts into large writes
    bool failed_ = false;
    TDurability durability_ = TDurability::Synced;
};

} // namespace vandrilo
