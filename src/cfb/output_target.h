#pragma once

#include <filesystem>
#include <sys/stat.h>

namespace vandrilo {

// What a save to a path meets there, and so how it must write.
//
// Symbolic links are written through, never replaced: the chain of links
// the path names is followed to its end, and that file is replaced (or
// created, when the last link dangles) in its own directory, so every link
// still points where it did. Links among the path's directories need
// nothing: the kernel follows them.
//
// Only a regular file is ever replaced. A FIFO or a character device
// (/dev/null, a terminal, a pipe behind /dev/stdout) takes the document as
// a stream; a directory, a block device, a socket and a read-only file are
// refused. A file counts as read-only when nobody has its write bit or the
// caller may not write it; the mode bits decide for root too, whom the
// kernel would let write anything.
struct TOutputTarget {
    enum TKind {
        otNewFile,     // nothing there yet: a file is created
        otRegularFile, // replaced by a new file with the same owner and permission bits
        otStream,      // a FIFO or character device: opened and written straight through
        otDirectory,   // refused
        otReadOnly,    // refused: a regular file nobody may write
        otUnsupported, // refused: a block device, a socket
        otUnreachable, // refused: the path cannot be looked at; Error says why
    };

    TKind Kind = otUnreachable;
    // Where the bytes go: the end of the link chain, or for a stream the
    // path as given (the kernel resolves links such as /dev/stdout better
    // than a walk can).
    std::filesystem::path Path;
    // What is there (otRegularFile, otStream and the refusals of a file).
    struct stat Info {};
    // The errno of an unreachable path (ELOOP for too many links).
    int Error = 0;

    bool Writable() const { return Kind == otNewFile || Kind == otRegularFile || Kind == otStream; }
    // The errno that stands for a refusal: EISDIR, EACCES, ENXIO or Error;
    // 0 for a writable target.
    int RefusalError() const;
};

// Looks at path without changing anything.
TOutputTarget ResolveOutputTarget(const std::filesystem::path& path);

} // namespace vandrilo
