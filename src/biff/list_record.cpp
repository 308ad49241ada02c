#include "biff/list_record.h"

namespace vandrilo {

TListRecord& TListRecord::Bytes(std::span<const uint8_t> value)
{
    if (static_cast<size_t>(FEnd - FAt) < value.size()) {
        FSpoiled = true;
    } else if (!value.empty()) {
        std::memcpy(FAt, value.data(), value.size());
        FAt += value.size();
    }
    return *this;
}

TListRecord& TListRecord::String(std::string_view value)
{
    return Bytes({reinterpret_cast<const uint8_t*>(value.data()), value.size()});
}

} // namespace vandrilo
