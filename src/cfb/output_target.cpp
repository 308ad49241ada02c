#include "cfb/output_target.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace vandrilo {

namespace {

namespace fs = std::filesystem;

// The kernel's own limit on links followed in one lookup.
constexpr int kMaxLinks = 40;

TOutputTarget Unreachable(int error)
{
    TOutputTarget target;
    target.Kind = TOutputTarget::otUnreachable;
    target.Error = error;
    return target;
}

// The file or directory a link names; a relative target counts from the
// link's directory, which the kernel resolves as it would for the link.
std::optional<fs::path> LinkTarget(const fs::path& link, size_t size)
{
    std::string text(size > 0 ? size + 1 : PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
    if (length < 0)
        return std::nullopt;
    if (static_cast<size_t>(length) >= text.size()) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    text.resize(static_cast<size_t>(length));
    const fs::path named(text);
    return named.is_absolute() || !link.has_parent_path() ? named : link.parent_path() / named;
}

bool IsReadOnly(const fs::path& path, const struct stat& info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

TOutputTarget::TKind KindOf(const fs::path& path, const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return IsReadOnly(path, info) ? TOutputTarget::otReadOnly : TOutputTarget::otRegularFile;
    if (S_ISDIR(info.st_mode))
        return TOutputTarget::otDirectory;
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))
        return TOutputTarget::otStream;
    return TOutputTarget::otUnsupported;
}

// Follows the links from path to the file at the end of the chain, which
// need not exist yet.
TOutputTarget WalkLinks(const fs::path& path)
{
    TOutputTarget target;
    target.Path = path;
    for (int links = 0;; ++links) {
        if (!target.Path.has_filename()) {
            target.Kind = TOutputTarget::otDirectory;
            return target;
        }
        if (::lstat(target.Path.c_str(), &target.Info) != 0) {
            if (errno != ENOENT)
                return Unreachable(errno);
            target.Kind = TOutputTarget::otNewFile;
            target.Info = {};
            return target;
        }
        if (!S_ISLNK(target.Info.st_mode))
            break;
        if (links == kMaxLinks)
            return Unreachable(ELOOP);
        const auto next = LinkTarget(target.Path, static_cast<size_t>(target.Info.st_size));
        if (!next)
            return Unreachable(errno);
        target.Path = *next;
    }
    target.Kind = KindOf(target.Path, target.Info);
    return target;
}

} // namespace

int TOutputTarget::RefusalError() const
{
    switch (Kind) {
    case otDirectory:
        return EISDIR;
    case otReadOnly:
        return EACCES;
    case otUnsupported:
        return ENXIO;
    case otUnreachable:
        return Error;
    default:
        return 0;
    }
}

TOutputTarget ResolveOutputTarget(const fs::path& path)
{
    // Streams are opened by the path as given: the links to them may be
    // kernel links that name no file (/dev/stdout to a pipe).
    struct stat followed {};
    if (path.has_filename() && ::stat(path.c_str(), &followed) == 0 && !S_ISREG(followed.st_mode) &&
        !S_ISDIR(followed.st_mode)) {
        TOutputTarget target;
        target.Path = path;
        target.Info = followed;
        target.Kind = KindOf(path, followed);
        return target;
    }
    return WalkLinks(path);
}

} // namespace vandrilo
