#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace vandrilo {

// The whole content of a file, held in memory for reading. Bytes read from
// a descriptor go into memory that is not zeroed first, and a large file's
// memory comes from AllocateLarge: for a file of many megabytes the faults
// of fresh pages, not the copy, are most of the time of taking it in.
class TFileBytes {
public:
    TFileBytes() = default;
    // Takes the buffer over.
    explicit TFileBytes(std::vector<uint8_t>&& bytes);

    // Room for capacity bytes, their content undefined until written; the
    // bytes held so far are kept. Throws std::bad_alloc.
    void Reserve(size_t capacity);
    size_t Capacity() const { return capacity_; }
    // Where the next bytes go: Capacity() - size() of them.
    uint8_t* End() { return data_ + size_; }
    // Counts written more bytes as held.
    void Commit(size_t written) { size_ += written; }

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    std::span<const uint8_t> View() const { return {data_, size_}; }

private:
    struct TFree {
        void operator()(uint8_t* block) const noexcept { std::free(block); }
    };

    std::vector<uint8_t> vector_;
    std::unique_ptr<uint8_t, TFree> block_;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

} // namespace vandrilo
