#include "cfb/replacing_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace vandrilo {

namespace {

constexpr size_t kBufferSize = size_t{64} << 10;
// Bytes of the target's name kept in the temporary name, so that the
// temporary name stays within the file system's limit.
constexpr size_t kTemporaryStemLength = 200;
constexpr int kNameAttempts = 100;

std::string RandomSuffix(std::mt19937& random)
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, 'X');
    for (char& c : suffix) c = kLetters[pick(random)];
    return suffix;
}

// Makes the rename itself durable. The new file is already in place when
// this runs, so a failure here does not undo the save.
void SyncDirectory(const std::filesystem::path& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::filesystem::path DirectoryOf(const std::filesystem::path& path)
{
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

} // namespace

std::unique_ptr<TReplacingFile> TReplacingFile::Create(const std::filesystem::path& path,
                                                       TFileWriter writer)
{
    std::error_code error;
    if (!path.has_filename() || std::filesystem::is_directory(path, error)) return nullptr;
    if (!writer) writer = ::write;

    const std::string stem = "." + path.filename().string().substr(0, kTemporaryStemLength) + ".";
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::filesystem::path temporary = DirectoryOf(path) / (stem + RandomSuffix(random));
        // Mode 0666 lets the umask decide the permissions, as for any new file.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return std::unique_ptr<TReplacingFile>(
                new TReplacingFile(path, std::move(temporary), fd, std::move(writer)));
        }
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

TReplacingFile::TReplacingFile(std::filesystem::path target, std::filesystem::path temporary, int fd,
                               TFileWriter writer)
    : target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd), writer_(std::move(writer))
{
    buffer_.reserve(kBufferSize);
}

TReplacingFile::~TReplacingFile()
{
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool TReplacingFile::Put(const uint8_t* data, size_t count)
{
    if (failed_) return false;
    if (buffer_.size() + count > kBufferSize && !Flush()) return false;
    if (count >= kBufferSize) return WriteAll(data, count);
    buffer_.insert(buffer_.end(), data, data + count);
    return true;
}

bool TReplacingFile::Flush()
{
    const bool ok = WriteAll(buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok;
}

bool TReplacingFile::WriteAll(const uint8_t* data, size_t count)
{
    while (count > 0 && !failed_) {
        const ssize_t written = writer_(fd_, data, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0 || static_cast<size_t>(written) > count) {
            failed_ = true;
            break;
        }
        data += written;
        count -= static_cast<size_t>(written);
    }
    return !failed_;
}

bool TReplacingFile::Finish()
{
    bool ok = !failed_ && Flush() && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    failed_ = true; // nothing more goes into this file
    if (ok && std::rename(temporary_.c_str(), target_.c_str()) == 0) {
        temporary_.clear();
        SyncDirectory(DirectoryOf(target_));
        return true;
    }
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return false;
}

} // namespace vandrilo
