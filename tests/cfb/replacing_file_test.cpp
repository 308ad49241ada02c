// Saving to a path that is not a plain file: links, FIFOs, devices,
// directories, read-only files, long names, and a save that is killed.

#include "cfb/output_target.h"
#include "cfb/replacing_file.h"
#include "disk_files.h"
#include "support/temp_dir.h"
#include "test_streams.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vandrilo {
namespace {

namespace fs = std::filesystem;
using cfbtest::PseudoRandomBytes;
using cfbtest::ReadFile;
using cfbtest::UnnamedFilesSupported;

struct stat LinkStatus(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

using TNewFile = TReplacingFile::TNewFile;

bool Save(const fs::path& path, const std::vector<uint8_t>& bytes, TFileWriter writer = {},
          TNewFile newFile = TNewFile::UnnamedWhereSupported)
{
    auto file = TReplacingFile::Create(path, std::move(writer), newFile);
    return file && file->Put(bytes.data(), bytes.size()) && file->Finish();
}

// Reads a FIFO that was opened without waiting for a writer, until the
// writer closes it; gives up after ten seconds without news (a writer
// that never came).
std::vector<uint8_t> DrainFifo(int fd)
{
    std::vector<uint8_t> bytes;
    pollfd wait{fd, POLLIN, 0};
    while (::poll(&wait, 1, 10000) > 0) {
        uint8_t chunk[65536];
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EAGAIN)
            continue;
        if (count <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    return bytes;
}

class ReplacingFileTest : public ::testing::Test {
protected:
    fs::path At(const std::string& name) const { return dir_.Path() / name; }
    fs::path Place(const std::string& name) const { return dir_.Write(name, old_); }
    void Link(const std::string& name, const fs::path& to) const
    {
        fs::create_symlink(to, At(name));
    }

    std::set<std::string> Names(const std::string& folder = {}) const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(At(folder)))
            names.insert(entry.path().filename());
        return names;
    }

    testing::TempDir dir_;
    const std::vector<uint8_t> old_ = PseudoRandomBytes(777, 42);
    // Larger than a pipe's buffer, so a FIFO's reader has to keep up.
    const std::vector<uint8_t> new_ = PseudoRandomBytes(300000, 7);
};

// Links are written through, in the directory of the file they name; the
// links themselves stay as they were.
TEST_F(ReplacingFileTest, WritesThroughSymbolicLinks)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // name, what it names
        std::string saved;                                      // the path saved to
        std::string written;                                    // the file that gets the bytes
    };
    const Case cases[] = {
        {"link to a file", {{"book.xls", "real.xls"}}, "book.xls", "real.xls"},
        {"chain of links",
         {{"a.xls", "b.xls"}, {"b.xls", "sub/real.xls"}},
         "a.xls",
         "sub/real.xls"},
        {"link in the directory path", {{"alias", "sub"}}, "alias/real.xls", "sub/real.xls"},
        {"relative link behind a linked directory",
         {{"alias", "sub"}, {"sub/book.xls", "real.xls"}},
         "alias/book.xls",
         "sub/real.xls"},
        {"dangling link", {{"book.xls", "sub/new.xls"}}, "book.xls", "sub/new.xls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directory(At("sub"));
        Place("real.xls");
        Place("sub/real.xls");
        for (const auto& [name, to] : c.links)
            Link(name, to);
        const std::set<std::string> before = Names();
        const std::set<std::string> beforeSub = Names("sub");

        EXPECT_TRUE(Save(At(c.saved), new_));
        EXPECT_EQ(ReadFile(At(c.written)), new_);
        for (const auto& [name, to] : c.links)
            EXPECT_EQ(fs::read_symlink(At(name)), to);
        EXPECT_EQ(Names(), before);
        std::set<std::string> afterSub = beforeSub;
        afterSub.insert(fs::path(c.written).filename()); // a dangling link's file is new
        EXPECT_EQ(Names("sub"), c.written.starts_with("sub/") ? afterSub : beforeSub);
        fs::remove_all(At("sub"));
        for (const std::string& name : Names())
            fs::remove(At(name));
    }
}

TEST_F(ReplacingFileTest, RefusesWhatIsNotAFileToReplace)
{
    fs::create_directory(At("folder"));
    Link("folder link", "folder");
    Link("loop.xls", "loop.xls");
    Link("into nowhere.xls", "missing/new.xls");
    const fs::path socketPath = At("socket.xls");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::set<std::string> before = Names();

    const std::pair<fs::path, int> cases[] = {
        {At("folder"), EISDIR},
        {At("folder link"), EISDIR},
        {At("folder") / "", EISDIR},
        {socketPath, ENXIO},
        {At("loop.xls"), ELOOP},
        {At("into nowhere.xls"), ENOENT},
        {At("missing") / "new.xls", ENOENT},
    };
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        errno = 0;
        EXPECT_EQ(TReplacingFile::Create(path, {}), nullptr);
        EXPECT_EQ(errno, error);
    }
    ::close(listener);
    EXPECT_EQ(Names(), before);
    EXPECT_TRUE(Names("folder").empty());
}

TEST_F(ReplacingFileTest, AFifoIsWrittenAsAStream)
{
    ASSERT_EQ(::mkfifo(At("pipe.xls").c_str(), 0600), 0);
    Link("link.xls", "pipe.xls");
    for (const char* name : {"pipe.xls", "link.xls"}) {
        SCOPED_TRACE(name);
        const int fd = ::open(At("pipe.xls").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::vector<uint8_t> received;
        std::thread reader([&] { received = DrainFifo(fd); });
        const bool saved = Save(At(name), new_);
        reader.join();
        ::close(fd);
        EXPECT_TRUE(saved);
        EXPECT_EQ(received, new_);
        EXPECT_TRUE(S_ISFIFO(LinkStatus(At("pipe.xls")).st_mode));
        EXPECT_EQ(Names(), (std::set<std::string>{"link.xls", "pipe.xls"}));
    }
}

// Regression guard: SIGPIPE from a FIFO without a reader ended the program
// that saved.
TEST_F(ReplacingFileTest, AFifoWhoseReaderHasGoneFailsTheSave)
{
    ASSERT_EQ(::mkfifo(At("pipe.xls").c_str(), 0600), 0);
    const int reader = ::open(At("pipe.xls").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    auto file = TReplacingFile::Create(At("pipe.xls"), {});
    ASSERT_NE(file, nullptr);
    ::close(reader);
    EXPECT_FALSE(file->Put(new_.data(), new_.size()) && file->Finish());
    EXPECT_EQ(errno, EPIPE);
    sigset_t pending;
    ASSERT_EQ(::sigpending(&pending), 0);
    EXPECT_EQ(::sigismember(&pending, SIGPIPE), 0);
}

// The nodes are made in the test's own folder (the system's null and full
// devices, by number), so a writer that replaced them would not break the
// machine's /dev.
TEST_F(ReplacingFileTest, ACharacterDeviceIsWrittenAsAStream)
{
    if (::mknod(At("null.xls").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(At("full.xls").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);
    Link("link.xls", "null.xls");
    const std::pair<std::string, bool> cases[] = {
        {"null.xls", true}, {"link.xls", true}, {"full.xls", false}};
    for (const auto& [name, saved] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Save(At(name), new_), saved);
    }
    EXPECT_TRUE(S_ISCHR(LinkStatus(At("null.xls")).st_mode));
    EXPECT_TRUE(S_ISCHR(LinkStatus(At("full.xls")).st_mode));
    EXPECT_TRUE(S_ISLNK(LinkStatus(At("link.xls")).st_mode));
    EXPECT_EQ(Names(), (std::set<std::string>{"full.xls", "link.xls", "null.xls"}));
}

// Regression: a replaced file came back as 0644 whatever it had been.
TEST_F(ReplacingFileTest, AReplacedFileKeepsItsPermissionBits)
{
    for (const mode_t mode : {0600, 0640, 0664, 0755, 0606}) {
        SCOPED_TRACE(std::to_string(mode));
        const fs::path target = Place("book.xls");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        EXPECT_TRUE(Save(target, new_));
        EXPECT_EQ(LinkStatus(target).st_mode & 07777, mode);
        EXPECT_EQ(ReadFile(target), new_);
        fs::remove(target);
    }
}

TEST_F(ReplacingFileTest, AReplacedFileKeepsItsOwnerWhenRootSaves)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const fs::path target = Place("book.xls");
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    EXPECT_TRUE(Save(target, new_));
    EXPECT_EQ(LinkStatus(target).st_uid, 65534u);
    EXPECT_EQ(LinkStatus(target).st_gid, 65534u);
}

// A file without a write bit is read-only for root too, whom the kernel
// would let write it.
TEST_F(ReplacingFileTest, AReadOnlyFileIsRefused)
{
    for (const mode_t mode : {0444, 0400, 0555, 0000}) {
        SCOPED_TRACE(std::to_string(mode));
        const fs::path target = Place("book.xls");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        Link("link.xls", "book.xls");
        EXPECT_EQ(ResolveOutputTarget(At("link.xls")).Kind, TOutputTarget::otReadOnly);
        errno = 0;
        EXPECT_FALSE(Save(target, new_));
        EXPECT_EQ(errno, EACCES);
        EXPECT_FALSE(Save(At("link.xls"), new_));
        EXPECT_EQ(LinkStatus(target).st_mode & 07777, mode);
        EXPECT_EQ(ReadFile(target), old_);
        EXPECT_EQ(Names(), (std::set<std::string>{"book.xls", "link.xls"}));
        fs::remove(target);
        fs::remove(At("link.xls"));
    }
}

// Regression: the hidden name grew with the target's name and passed
// NAME_MAX for the longest legal names.
TEST_F(ReplacingFileTest, NamesUpToTheLongestAreWritten)
{
    for (const size_t length : {size_t{200}, size_t{246}, size_t{250}, size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        EXPECT_TRUE(Save(At(name), old_)); // created
        EXPECT_TRUE(Save(At(name), new_)); // replaced
        EXPECT_EQ(ReadFile(At(name)), new_);
        EXPECT_EQ(Names(), std::set<std::string>{name});
        fs::remove(At(name));
    }
}

// File systems without unnamed files get the hidden name from the start. It
// fits NAME_MAX beside the longest target name, is there only while the
// file is written, and a failed or abandoned save removes it.
TEST_F(ReplacingFileTest, TheHiddenFileOfFileSystemsWithoutUnnamedFiles)
{
    const std::string name(255, 'n');
    const fs::path target = Place(name);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    {
        auto abandoned = TReplacingFile::Create(target, {}, TNewFile::Hidden);
        ASSERT_NE(abandoned, nullptr);
        const std::set<std::string> during = Names();
        ASSERT_EQ(during.size(), 2u);
        const std::string& hidden = *during.begin(); // '.' sorts before 'n'
        EXPECT_TRUE(hidden.starts_with(".nnn")) << hidden;
        EXPECT_EQ(hidden.size(), 208u);
    }
    EXPECT_EQ(Names(), std::set<std::string>{name});
    const auto full = [](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    EXPECT_FALSE(Save(target, new_, full, TNewFile::Hidden));
    EXPECT_EQ(Names(), std::set<std::string>{name});
    EXPECT_EQ(ReadFile(target), old_);

    EXPECT_TRUE(Save(target, new_, {}, TNewFile::Hidden));
    EXPECT_EQ(Names(), std::set<std::string>{name});
    EXPECT_EQ(ReadFile(target), new_);
    EXPECT_EQ(LinkStatus(target).st_mode & 07777, 0640u);
}

// The child writes the first piece of a large document, tells the parent
// and waits to be killed.
[[noreturn]] void SaveUntilKilled(const fs::path& target, int ready)
{
    const std::vector<uint8_t> bytes(size_t{4} << 20, 0x5A);
    Save(target, bytes, [ready](int fd, const void* data, size_t count) -> ssize_t {
        const ssize_t written = ::write(fd, data, count / 2);
        if (written > 0 && ::write(ready, "w", 1) == 1)
            for (;;)
                ::pause();
        return -1;
    });
    ::_exit(1);
}

// Regression: a killed save left its hidden temporary file forever.
TEST_F(ReplacingFileTest, AKilledSaveLeavesNoFileBehind)
{
    if (!UnnamedFilesSupported(dir_.Path()))
        GTEST_SKIP() << "the file system here has no unnamed files (O_TMPFILE)";
    const fs::path target = Place("book.xls");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        SaveUntilKilled(target, ready[1]);
    }
    ::close(ready[1]);
    char signal = 0;
    const bool writing = ::read(ready[0], &signal, 1) == 1;
    ::close(ready[0]);
    const std::set<std::string> during = Names();
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    ASSERT_TRUE(writing);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(during, std::set<std::string>{"book.xls"});
    EXPECT_EQ(Names(), std::set<std::string>{"book.xls"});
    EXPECT_EQ(ReadFile(target), old_);
}

} // namespace
} // namespace vandrilo
