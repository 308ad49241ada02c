#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vandrilo {

// Where a document's bytes go as they are laid out, front to back.
class TByteSink {
public:
    virtual ~TByteSink() = default;
    // Answers false once anything could not be written; later calls keep
    // answering false.
    virtual bool Put(const uint8_t* data, size_t count) = 0;
    bool PutZeros(size_t count);
};

// Appends to a byte vector; the caller reserves the final size up front so
// that appending never reallocates.
class TVectorSink final : public TByteSink {
public:
    explicit TVectorSink(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool Put(const uint8_t* data, size_t count) override;

private:
    std::vector<uint8_t>& bytes_;
};

} // namespace vandrilo
