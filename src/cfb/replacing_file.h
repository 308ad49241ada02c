#pragma once

#include "cfb/byte_sink.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace vandrilo {

// The low-level write a disk document goes through, with the contract of
// POSIX write(): the bytes written, or -1 with errno set. ::write unless a
// caller (a test) supplies another.
using TFileWriter = std::function<ssize_t(int fd, const void* data, size_t count)>;

// A file that replaces its target only once it is complete. The bytes go to
// a new hidden file beside the target (".<name>.XXXXXX", created with mode
// 0666 less the umask like any new file); Finish flushes it to the device
// and renames it over the target in one step. Until then the target is
// untouched: a failed write, a failed Finish or destroying the object
// without Finish removes the temporary file and leaves no trace.
class TReplacingFile final : public TByteSink {
public:
    // Answers nullptr when no file can be created beside path (missing or
    // read-only directory, path naming a directory).
    static std::unique_ptr<TReplacingFile> Create(const std::filesystem::path& path, TFileWriter writer);
    ~TReplacingFile() override;
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    bool Put(const uint8_t* data, size_t count) override;
    // Writes what is buffered, syncs, closes and moves the file into place.
    // Answers false (and removes the temporary file) when anything failed
    // since Create.
    bool Finish();

private:
    TReplacingFile(std::filesystem::path target, std::filesystem::path temporary, int fd,
                   TFileWriter writer);
    bool WriteAll(const uint8_t* data, size_t count);
    bool Flush();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_;
    TFileWriter writer_;
    std::vector<uint8_t> buffer_; // collects small puts into large writes
    bool failed_ = false;
};

} // namespace vandrilo
