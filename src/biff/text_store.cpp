#include "biff/text_store.h"

#include <vandrilo/xls_error.h>

#include <algorithm>

namespace vandrilo {

uint32_t TXLSTextStore::Add(std::u16string_view text)
{
    const auto length = static_cast<uint32_t>(text.size());
    // An empty text still needs a chunk to point into when it comes first.
    if (length > FFree || FChunks.empty()) {
        // 65,536 chunks of 64 Ki units fill the 32-bit positions.
        if (FChunks.size() == kChunkUnits)
            throw EXLSError("Too much text in the workbook");
        FChunks.push_back(
            static_cast<char16_t*>(FArena.Allocate(size_t{kChunkUnits} * sizeof(char16_t))));
        FFree = kChunkUnits;
    }
    const auto position =
        static_cast<uint32_t>((FChunks.size() - 1) * kChunkUnits + (kChunkUnits - FFree));
    std::copy(text.begin(), text.end(), FChunks.back() + (kChunkUnits - FFree));
    FFree -= length;
    FUsed += length;
    return position;
}

} // namespace vandrilo
