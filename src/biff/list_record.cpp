#include "biff/list_record.h"

#include "biff/xls_blob_list.h"
#include <vandrilo/xls_error.h>

namespace vandrilo {

TListRecord::~TListRecord()
{
    if (FList)
        FList->CloseRecord(static_cast<uint32_t>(FEnd - FStart), false);
}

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

int32_t TListRecord::Close()
{
    if (!FList)
        return xlsFailed;
    const bool whole = !FSpoiled && FAt == FEnd;
    FList->CloseRecord(static_cast<uint32_t>(FEnd - FStart), whole);
    FList = nullptr;
    return whole ? xlsOK : xlsFailed;
}

} // namespace vandrilo
