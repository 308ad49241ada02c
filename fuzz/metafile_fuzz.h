#pragma once

// The shared body of the metafile fuzz targets: a refused header must raise
// EXLSError; an accepted one is played onto a picture of at most 256 x 256
// pixels (the records and the mapping are the same, only the picture is
// smaller, so that each input runs fast) whose size must be the one asked
// for.

#include <vandrilo/bitmap.h>
#include <vandrilo/xls_error.h>
#include "imaging/metafile_header.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

// fontconfig, which finds the fonts for metafile text, keeps its
// configuration and caches for the life of the process in structures the
// leak checker cannot follow; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

template <class Play>
int FuzzMetafile(const uint8_t* data, size_t size, vandrilo::TMetafileKind kind, Play play)
{
    const std::span<const uint8_t> bytes(data, size);
    try {
        vandrilo::TMetafileHeader header = vandrilo::ReadMetafileHeader(bytes, kind);
        header.Width = std::min(header.Width, 256);
        header.Height = std::min(header.Height, 256);
        const vandrilo::TBitmap picture = play(bytes, header);
        if (picture.Width() != header.Width || picture.Height() != header.Height)
            __builtin_trap();
    } catch (const vandrilo::EXLSError&) {
    }
    return 0;
}
