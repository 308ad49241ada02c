// Carrying a storage (a macro project, for one) from a document read into
// a document written, byte for byte.
#include "cfb/kept_storage.h"

#include "cfb/compound_file.h"
#include "cfb/directory_tree.h"

#include <map>

namespace vandrilo {

namespace {

TCompoundResult Failure(TCompoundError error, std::string message)
{
    return {error, std::move(message)};
}

} // namespace

// Entries lists each storage followed by everything below it, so the kept
// tree is the named storage and the run of deeper entries after it.
TCompoundResult TKeptStorage::Read(const TCompoundReader& reader, std::u16string_view name)
{
    FEntries.clear();
    const auto& entries = reader.Entries();
    size_t top = 0;
    while (top < entries.size() &&
           !(entries[top].depth == 1 && CompareEntryNames(entries[top].name, name) == 0))
        ++top;
    if (top == entries.size())
        return Failure(TCompoundError::NotFound, "no storage of that name in the root");
    if (entries[top].kind != TCompoundEntryKind::Storage)
        return Failure(TCompoundError::NotAStream, "the entry is a stream, not a storage");
    std::map<uint32_t, size_t> indexOf; // reader id -> index in FEntries
    for (size_t k = top; k < entries.size() && (k == top || entries[k].depth > 1); ++k) {
        const TCompoundEntryInfo& info = entries[k];
        const auto parent = indexOf.find(info.parent);
        if (k != top && (parent == indexOf.end() || !FEntries[parent->second].Storage)) {
            FEntries.clear();
            return Failure(TCompoundError::BadDirectory, "an entry outside its storage");
        }
        TEntry entry{info.name,
                     k == top ? kTop : parent->second,
                     info.kind == TCompoundEntryKind::Storage,
                     info.classId,
                     info.stateBits,
                     {}};
        if (!entry.Storage) {
            TCompoundResult read = reader.ReadStream(info.id, entry.Data);
            if (!read) {
                FEntries.clear();
                return read;
            }
        }
        indexOf[info.id] = FEntries.size();
        FEntries.push_back(std::move(entry));
    }
    return {};
}

bool TKeptStorage::Write(TCompoundFile& document) const
{
    std::vector<uint32_t> handles(FEntries.size(), 0);
    for (size_t k = 0; k < FEntries.size(); ++k) {
        const TEntry& entry = FEntries[k];
        const uint32_t parent = entry.Parent == kTop ? 0 : handles[entry.Parent];
        if (entry.Storage) {
            handles[k] = document.CreateStorage(entry.Name, parent, entry.ClassId, entry.StateBits);
            if (handles[k] == 0)
                return false;
            continue;
        }
        TStorageStream* stream = document.CreateStream(entry.Name, parent);
        const auto size = static_cast<uint32_t>(entry.Data.size());
        if (!stream || (size > 0 && stream->Write(entry.Data.data(), size) != size))
            return false;
    }
    return true;
}

} // namespace vandrilo
