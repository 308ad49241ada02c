// Compound documents for the real-reader checks of the compound-document
// writer. Each sample writes <name>.cfb through the disk writer and, beside
// it, every stream's expected bytes as <name>.<stream>.bin.
#include "cfb/compound_file.h"
#include "sample_registry.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using vandrilo::TCompoundFile;

// Deterministic pseudo-random bytes (xorshift32), different per seed.
std::vector<uint8_t> Content(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed * 2654435761u + 12345;
    for (uint8_t& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

struct Stream {
    std::string name; // ASCII, also used in the expectation file's name
    size_t size;
};

void WriteDocument(const std::filesystem::path& dir, const std::string& name,
                   const std::vector<Stream>& streams)
{
    auto document = TCompoundFile::CreateOnDisk(dir / (name + ".cfb"));
    if (!document) throw std::runtime_error("cannot create " + name + ".cfb");
    uint32_t seed = 1;
    for (const Stream& s : streams) {
        const std::vector<uint8_t> bytes = Content(s.size, seed++);
        auto* stream = document->CreateStream(std::u16string(s.name.begin(), s.name.end()));
        if (!stream) throw std::runtime_error("cannot create stream " + s.name);
        // Pieces of a record page, as the workbook writer hands them over.
        for (size_t at = 0; at < bytes.size(); at += 4048) {
            const auto count = static_cast<uint32_t>(std::min<size_t>(4048, bytes.size() - at));
            if (stream->Write(bytes.data() + at, count) != count)
                throw std::runtime_error("short write to " + s.name);
        }
        std::ofstream expected(dir / (name + "." + s.name + ".bin"), std::ios::binary);
        expected.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        if (!expected) throw std::runtime_error("cannot write the expected bytes of " + s.name);
    }
    if (!document->Commit()) throw std::runtime_error("commit of " + name + ".cfb failed");
}

// One regular stream of k 512-byte sectors, plus the one directory sector,
// needs F FAT sectors when F * 128 >= F + 1 + k (no DIFAT sector while F is
// at most 109, the header's FAT slots). So 109 FAT sectors map at most
// k = 109 * 127 - 1 sectors of stream; one byte more needs a 110th FAT
// sector and, with it, the first DIFAT sector.
constexpr size_t kLargestStreamFor109Fat = (109 * 127 - 1) * 512;

} // namespace

VANDRILO_SAMPLE(cfb_stream_sizes)
{
    for (const size_t size : {0, 1, 4095, 4096, 4097, 100000})
        WriteDocument(dir, "cfb_size_" + std::to_string(size), {{"Workbook", size}});
}

VANDRILO_SAMPLE(cfb_fat_109)
{
    WriteDocument(dir, "cfb_fat_109", {{"Workbook", kLargestStreamFor109Fat}});
}

VANDRILO_SAMPLE(cfb_fat_110)
{
    WriteDocument(dir, "cfb_fat_110", {{"Workbook", kLargestStreamFor109Fat + 1}});
}

VANDRILO_SAMPLE(cfb_9mb)
{
    WriteDocument(dir, "cfb_9mb", {{"Workbook", 9000000}});
}

VANDRILO_SAMPLE(cfb_two_streams)
{
    WriteDocument(dir, "cfb_two_streams", {{"Workbook", 20000}, {"Ctls", 700}});
}
