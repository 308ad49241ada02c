#pragma once

// What the disk tests of the compound-document writer ask of files and of
// the file system they are on.

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace vandrilo::cfbtest {

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether the file system under directory gives files without a name
// (O_TMPFILE), which the writer uses so that a killed save leaves nothing.
inline bool UnnamedFilesSupported(const std::filesystem::path& directory)
{
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace vandrilo::cfbtest
