#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <utility>

namespace vandrilo {

// The bytes of a picture: a picture file read whole, or a PNG the encoder
// wrote. The buffer is allocated at the capacity the writer asks for and is
// not cleared first, since the file reader and the encoder write every byte
// they keep; Truncate then gives back the part that was not needed, which
// for a large buffer is returned to the system without copying the bytes.
class TPictureBytes {
public:
    TPictureBytes() = default;
    // Room for capacity bytes, none of them in use. Raises std::bad_alloc
    // when the memory cannot be had.
    explicit TPictureBytes(size_t capacity)
        : FBuffer(static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1)))
    {
        if (!FBuffer)
            throw std::bad_alloc();
        FCapacity = capacity;
    }

    // A moved-from picture holds no bytes.
    TPictureBytes(TPictureBytes&& other) noexcept
        : FBuffer(std::move(other.FBuffer)), FCapacity(std::exchange(other.FCapacity, 0)),
          FSize(std::exchange(other.FSize, 0))
    {
    }
    TPictureBytes& operator=(TPictureBytes&& other) noexcept
    {
        FBuffer = std::move(other.FBuffer);
        FCapacity = std::exchange(other.FCapacity, 0);
        FSize = std::exchange(other.FSize, 0);
        return *this;
    }

    uint8_t* Buffer() { return FBuffer.get(); }
    size_t Capacity() const { return FCapacity; }
    // The bytes in use.
    std::span<const uint8_t> Bytes() const { return {FBuffer.get(), FSize}; }
    size_t Size() const { return FSize; }

    // Keeps the first size bytes (at most the capacity) and releases the
    // rest of the buffer.
    void Truncate(size_t size)
    {
        FSize = size < FCapacity ? size : FCapacity;
        if (FSize == FCapacity)
            return;
        if (auto* smaller = static_cast<uint8_t*>(std::realloc(FBuffer.get(), FSize ? FSize : 1))) {
            FBuffer.release();
            FBuffer.reset(smaller);
            FCapacity = FSize;
        }
    }

private:
    struct TFree {
        void operator()(uint8_t* p) const { std::free(p); }
    };

    std::unique_ptr<uint8_t, TFree> FBuffer;
    size_t FCapacity = 0;
    size_t FSize = 0;
};

} // namespace vandrilo
