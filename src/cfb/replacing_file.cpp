#include "cfb/replacing_file.h"

#include "cfb/output_target.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrilo {

namespace {

namespace fs = std::filesystem;

constexpr size_t kBufferSize = size_t{64} << 10;
// Bytes of the target's name kept in the hidden name (a dot, these, a dot
// and six letters), so that it stays within NAME_MAX (255) for any target.
constexpr size_t kTemporaryStemLength = 200;
constexpr int kNameAttempts = 100;

std::string RandomSuffix(std::mt19937& random)
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, 'X');
    for (char& c : suffix)
        c = kLetters[pick(random)];
    return suffix;
}

fs::path DirectoryOf(const fs::path& path)
{
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Tries hidden names beside target until make succeeds with one, or fails
// for another reason than the name being taken. Answers the name, or an
// empty path with errno set.
fs::path WithFreshName(const fs::path& target, const std::function<bool(const fs::path&)>& make)
{
    const std::string stem = "." + target.filename().string().substr(0, kTemporaryStemLength) + ".";
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fs::path name = DirectoryOf(target) / (stem + RandomSuffix(random));
        if (make(name))
            return name;
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

// Creates a new file under a hidden name beside target; answers the name
// and sets fd, or answers an empty path with fd at -1.
fs::path CreateHidden(const fs::path& target, mode_t mode, int& fd)
{
    return WithFreshName(target, [&fd, mode](const fs::path& name) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        return fd >= 0;
    });
}

// The errors by which open() says the file system has no unnamed files.
bool UnnamedFilesUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The new file is created no more open than the one it replaces (the umask
// may narrow it further), then given exactly its owner and mode. Only root
// may give a file away; for anyone else it stays the caller's.
bool TakeOverOwnerAndMode(int fd, const struct stat& info)
{
    if (::fchown(fd, info.st_uid, info.st_gid) != 0 && errno != EPERM)
        return false;
    return ::fchmod(fd, info.st_mode & 0777) == 0;
}

// A FIFO whose reader has gone answers a write with EPIPE and SIGPIPE, and
// the signal would end the whole program. While a stream is written the
// signal is blocked in this thread, and one that the writes raised is taken
// back before the previous mask returns; one pending before stays pending.
class TPipeSignalBlock {
public:
    TPipeSignalBlock()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        wasPending_ = IsPending();
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~TPipeSignalBlock()
    {
        const int error = errno;
        const timespec now{};
        if (!wasPending_ && IsPending())
            sigtimedwait(&pipe_, nullptr, &now);
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
        errno = error;
    }
    TPipeSignalBlock(const TPipeSignalBlock&) = delete;
    TPipeSignalBlock& operator=(const TPipeSignalBlock&) = delete;

private:
    static bool IsPending()
    {
        sigset_t pending;
        return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }

    sigset_t pipe_;
    sigset_t previous_;
    bool wasPending_;
};

// Makes the rename itself durable. The new file is already in place when
// this runs, so a failure here does not undo the save.
void SyncDirectory(const fs::path& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::unique_ptr<TReplacingFile> TReplacingFile::Create(const fs::path& path, TFileWriter writer,
                                                       TNewFile newFile, TDurability durability)
{
    const TOutputTarget target = ResolveOutputTarget(path);
    if (!target.Writable()) {
        errno = target.RefusalError();
        return nullptr;
    }
    std::unique_ptr<TReplacingFile> file = target.Kind == TOutputTarget::otStream
                                               ? OpenStream(target)
                                               : OpenReplacement(target, newFile);
    if (file) {
        file->writer_ = writer ? std::move(writer) : TFileWriter(::write);
        file->durability_ = durability;
    }
    return file;
}

std::unique_ptr<TReplacingFile> TReplacingFile::OpenStream(const TOutputTarget& target)
{
    const int fd = ::open(target.Path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<TReplacingFile>(new TReplacingFile(TMode::Stream, target.Path, {}, fd));
}

// The new file has no name where the file system allows it; elsewhere, or
// when asked, it is created under a hidden name beside the target.
std::unique_ptr<TReplacingFile> TReplacingFile::OpenReplacement(const TOutputTarget& target,
                                                                TNewFile newFile)
{
    const bool replacing = target.Kind == TOutputTarget::otRegularFile;
    const mode_t mode = replacing ? target.Info.st_mode & 0777 : 0666;
    const bool hiddenOnly = newFile == TNewFile::Hidden;
    int fd = hiddenOnly
                 ? -1
                 : ::open(DirectoryOf(target.Path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    fs::path hidden;
    if (fd < 0 && (hiddenOnly || UnnamedFilesUnsupported(errno)))
        hidden = CreateHidden(target.Path, mode, fd);
    if (fd < 0)
        return nullptr;
    const TMode kind = hidden.empty() ? TMode::Unnamed : TMode::Named;
    auto file = std::unique_ptr<TReplacingFile>(new TReplacingFile(kind, target.Path, hidden, fd));
    if (replacing && !TakeOverOwnerAndMode(fd, target.Info))
        return nullptr;
    return file;
}

TReplacingFile::TReplacingFile(TMode mode, fs::path target, fs::path temporary, int fd)
    : mode_(mode), target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd)
{
    buffer_.reserve(kBufferSize);
}

TReplacingFile::~TReplacingFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

bool TReplacingFile::Put(const uint8_t* data, size_t count)
{
    if (failed_)
        return false;
    if (buffer_.size() + count > kBufferSize && !Flush())
        return false;
    if (count >= kBufferSize)
        return WriteAll(data, count);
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
    std::optional<TPipeSignalBlock> pipeSignal;
    if (mode_ == TMode::Stream)
        pipeSignal.emplace();
    while (count > 0 && !failed_) {
        const ssize_t written = writer_(fd_, data, count);
        if (written < 0 && errno == EINTR)
            continue;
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
    bool ok = !failed_ && Flush() && Complete();
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    failed_ = true; // nothing more goes into this file
    if (mode_ == TMode::Stream)
        return ok;
    ok = ok && MoveIntoPlace();
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
    return ok;
}

// A durable file is on the device before it takes the target's place, and
// an unnamed one gets its hidden name; a stream has nothing more to do.
bool TReplacingFile::Complete()
{
    if (mode_ == TMode::Stream)
        return true;
    if (durability_ == TDurability::Synced && ::fsync(fd_) != 0)
        return false;
    return mode_ == TMode::Named || NameUnnamedFile();
}

// Links the complete unnamed file under a hidden name, the last moment
// before the rename, so only a save killed between the two leaves it.
// AT_EMPTY_PATH links the descriptor itself but needs CAP_DAC_READ_SEARCH;
// the descriptor's /proc link serves everyone else.
bool TReplacingFile::NameUnnamedFile()
{
    const std::string own = "/proc/self/fd/" + std::to_string(fd_);
    temporary_ = WithFreshName(target_, [this, &own](const fs::path& name) {
        if (::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        return errno != EEXIST &&
               ::linkat(AT_FDCWD, own.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    });
    return !temporary_.empty();
}

bool TReplacingFile::MoveIntoPlace()
{
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
        return false;
    temporary_.clear();
    if (durability_ == TDurability::Synced)
        SyncDirectory(DirectoryOf(target_));
    return true;
}

} // namespace vandrilo
