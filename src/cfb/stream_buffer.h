#pragma once

#include "cfb/byte_sink.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vandrilo {

// The bytes of one stream, held until the document is laid out. They are
// kept in blocks that grow with the stream (4 KiB doubling up to 1 MiB), so
// appending never copies what is already stored, and each block is released
// as soon as it has been handed on: writing a document out needs little
// more memory than the stream data itself. A buffer the writer built
// anyway (a page of records) is adopted as a block of its own, not copied.
class TStreamBuffer {
public:
    // Appends count bytes; answers how many were taken (fewer only when
    // memory runs out).
    size_t Append(const uint8_t* data, size_t count);
    // Appends the first count bytes of bytes (count <= bytes.size()) by
    // taking the buffer over; false, taking nothing, when memory runs out.
    bool Adopt(std::vector<uint8_t> bytes, size_t count);
    uint64_t Size() const { return size_; }
    // Hands every byte, in order, to sink and releases the blocks; the
    // buffer is empty afterwards. Answers the sink's result.
    bool Drain(TByteSink& sink);

private:
    // A block holds its bytes in owned (blocks Append allocates) or in
    // adopted (buffers taken over, which are full as they come).
    struct Block {
        std::unique_ptr<uint8_t[]> owned;
        std::vector<uint8_t> adopted;
        uint8_t* bytes = nullptr;
        size_t capacity = 0;
        size_t used = 0;
    };

    std::vector<Block> blocks_;
    uint64_t size_ = 0;
};

} // namespace vandrilo
