#include "cfb/compound_reader.h"

#include "base/wide_string.h"
#include "cfb/compound_layout.h"
#include "cfb/directory_tree.h"
#include "cfb/file_bytes.h"
#include "cfb/sector_table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <istream>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace vandrilo {

namespace {

constexpr uint32_t kEntrySize = 128;
constexpr uint8_t kTypeUnused = 0;

TCompoundResult Fail(TCompoundError error, std::string message)
{
    return {error, std::move(message)};
}

// One directory entry as the file gives it. Entries are decoded whether or
// not the tree reaches them; only reached ones must make sense.
struct TDirectoryEntry {
    std::u16string name;
    uint8_t type = kTypeUnused;
    bool nameValid = false;
    uint32_t left = kNoStream;
    uint32_t right = kNoStream;
    uint32_t child = kNoStream;
    uint32_t start = kEndOfChain;
    uint64_t size = 0;
    std::array<uint8_t, 16> classId{};
    uint32_t stateBits = 0;
};

bool IsStorage(uint8_t type)
{
    return type == static_cast<uint8_t>(TCompoundEntryKind::Storage) ||
           type == static_cast<uint8_t>(TCompoundEntryKind::Root);
}

// Decodes the 128 bytes of an entry. A version 3 file keeps only the low
// half of the 64-bit stream size: older writers left garbage in the high
// half, so it is ignored there.
TDirectoryEntry DecodeEntry(std::span<const uint8_t> bytes, uint16_t majorVersion)
{
    TDirectoryEntry entry;
    entry.type = bytes[0x42];
    if (entry.type == kTypeUnused)
        return entry;
    const uint32_t nameBytes = bytes[0x40] | bytes[0x41] << 8;
    entry.nameValid = nameBytes >= 2 && nameBytes <= 64 && nameBytes % 2 == 0;
    for (uint32_t at = 0; entry.nameValid && at + 2 < nameBytes; at += 2)
        entry.name.push_back(static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8));
    entry.left = LoadLe32(bytes, 0x44);
    entry.right = LoadLe32(bytes, 0x48);
    entry.child = LoadLe32(bytes, 0x4C);
    std::copy_n(bytes.begin() + 0x50, 16, entry.classId.begin());
    entry.stateBits = LoadLe32(bytes, 0x60);
    entry.start = LoadLe32(bytes, 0x74);
    entry.size = LoadLe32(bytes, 0x78);
    if (majorVersion != 3)
        entry.size |= uint64_t{LoadLe32(bytes, 0x7C)} << 32;
    return entry;
}

std::string Describe(const TDirectoryEntry& entry)
{
    return "entry \"" + WideToUtf8(entry.name) + "\"";
}

} // namespace

class TCompoundReader::TImpl {
public:
    explicit TImpl(TFileBytes&& bytes) : bytes_(std::move(bytes)) {}

    TCompoundResult Load()
    {
        if (TCompoundResult sectors = TSectorFile::Load(bytes_.View(), file_); !sectors)
            return sectors;
        if (TCompoundResult directory = ReadDirectory(); !directory)
            return directory;
        if (TCompoundResult tree = WalkTree(); !tree)
            return tree;
        ListEntries();
        miniStatus_ = LoadMiniStream();
        return {};
    }

    uint32_t Find(std::u16string_view path) const;
    TCompoundResult Read(uint32_t id, std::vector<uint8_t>& out) const;
    TCompoundResult View(uint32_t id, std::span<const uint8_t>& view,
                         std::vector<uint8_t>& scratch) const;
    std::u16string Path(uint32_t id) const;
    const TSectorFile& File() const { return file_; }
    const TDirectoryEntry& Entry(uint32_t id) const { return entries_[id]; }
    const std::vector<TCompoundEntryInfo>& Infos() const { return infos_; }
    bool IsListed(uint32_t id) const { return id < parents_.size() && parents_[id] != kNoStream; }

private:
    TCompoundResult ReadDirectory();
    TCompoundResult WalkTree();
    TCompoundResult CollectChildren(uint32_t storage, std::vector<bool>& seen);
    TCompoundResult CheckSibling(uint32_t id, const std::vector<bool>& seen) const;
    void ListEntries();
    uint32_t FindChild(uint32_t storage, std::u16string_view name) const;
    TCompoundResult LoadMiniStream();
    TCompoundResult ReadRegular(const TDirectoryEntry& entry, std::vector<uint8_t>& out) const;
    TCompoundResult ReadMini(const TDirectoryEntry& entry, std::vector<uint8_t>& out) const;

    TFileBytes bytes_;
    TSectorFile file_;
    std::vector<TDirectoryEntry> entries_;
    std::vector<uint32_t> parents_;               // kNoStream for entries outside the tree
    std::vector<std::vector<uint32_t>> children_; // per storage, in the tree's order
    std::vector<TCompoundEntryInfo> infos_;
    std::vector<uint32_t> miniFat_;
    std::vector<uint32_t> miniStreamSectors_; // the root's chain
    uint64_t miniStreamSize_ = 0;
    TCompoundResult miniStatus_;
};

// The directory: a FAT chain of whole sectors of 128-byte entries; entry 0
// is the root storage.
TCompoundResult TCompoundReader::TImpl::ReadDirectory()
{
    std::vector<uint32_t> chain;
    const TCompoundHeader& header = file_.Header();
    if (TCompoundResult followed =
            file_.FatChain(header.firstDirectorySector, 0, "the directory", chain);
        !followed)
        return {followed.error == TCompoundError::BadChain ? TCompoundError::BadDirectory
                                                           : followed.error,
                followed.message};
    if (chain.empty())
        return Fail(TCompoundError::BadDirectory, "the directory is empty");

    entries_.reserve(chain.size() * (header.sectorSize / kEntrySize));
    for (const uint32_t sector : chain) {
        const std::span<const uint8_t> bytes = file_.SectorBytes(sector);
        if (bytes.size() < header.sectorSize)
            return Fail(TCompoundError::Truncated, "a directory sector is cut short");
        for (uint32_t at = 0; at < header.sectorSize; at += kEntrySize)
            entries_.push_back(DecodeEntry(bytes.subspan(at, kEntrySize), header.majorVersion));
    }
    if (entries_[0].type != static_cast<uint8_t>(TCompoundEntryKind::Root))
        return Fail(TCompoundError::BadDirectory, "the first directory entry is not the root");
    return {};
}

// Walks the sibling tree under every storage, starting at the root, without
// recursion. Each entry may be reached once in the whole directory, which
// catches cycles and entries shared between storages and bounds the work by
// the number of entries.
TCompoundResult TCompoundReader::TImpl::WalkTree()
{
    std::vector<bool> seen(entries_.size(), false);
    seen[0] = true;
    parents_.assign(entries_.size(), kNoStream);
    parents_[0] = 0;
    children_.resize(entries_.size());
    std::vector<uint32_t> pending{0};
    while (!pending.empty()) {
        const uint32_t storage = pending.back();
        pending.pop_back();
        if (TCompoundResult collected = CollectChildren(storage, seen); !collected)
            return collected;
        for (const uint32_t child : children_[storage]) {
            parents_[child] = storage;
            if (IsStorage(entries_[child].type))
                pending.push_back(child);
        }
    }
    return {};
}

TCompoundResult TCompoundReader::TImpl::CheckSibling(uint32_t id,
                                                     const std::vector<bool>& seen) const
{
    if (id >= entries_.size())
        return Fail(TCompoundError::BadDirectory, "an entry points to entry " + std::to_string(id) +
                                                      " of " + std::to_string(entries_.size()));
    if (seen[id])
        return Fail(TCompoundError::BadDirectory,
                    "entry " + std::to_string(id) + " is reached twice in the tree");
    const TDirectoryEntry& entry = entries_[id];
    const bool kindOk = entry.type == static_cast<uint8_t>(TCompoundEntryKind::Storage) ||
                        entry.type == static_cast<uint8_t>(TCompoundEntryKind::Stream);
    if (!kindOk)
        return Fail(TCompoundError::BadDirectory, "entry " + std::to_string(id) + " of type " +
                                                      std::to_string(entry.type) + " in the tree");
    if (!entry.nameValid || entry.name.empty())
        return Fail(TCompoundError::BadDirectory,
                    "entry " + std::to_string(id) + " has no valid name");
    return {};
}

// The storage's children in tree order: an in-order walk with an explicit
// stack, which holds each entry at most once.
TCompoundResult TCompoundReader::TImpl::CollectChildren(uint32_t storage, std::vector<bool>& seen)
{
    std::vector<uint32_t> stack;
    std::vector<uint32_t>& children = children_[storage];
    uint32_t at = entries_[storage].child;
    while (at != kNoStream || !stack.empty()) {
        for (; at != kNoStream; at = entries_[at].left) {
            if (TCompoundResult checked = CheckSibling(at, seen); !checked)
                return checked;
            seen[at] = true;
            stack.push_back(at);
        }
        at = stack.back();
        stack.pop_back();
        children.push_back(at);
        at = entries_[at].right;
    }
    return {};
}

// The listing, depth first: a storage, then its own entries, then its next
// sibling. The children lists form a tree (each entry is in one list), so
// the walk ends.
void TCompoundReader::TImpl::ListEntries()
{
    std::vector<std::pair<uint32_t, uint32_t>> stack{{0, 0}}; // id, depth
    while (!stack.empty()) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        const TDirectoryEntry& entry = entries_[id];
        TCompoundEntryInfo info;
        info.id = id;
        info.parent = parents_[id];
        info.depth = depth;
        info.name = entry.name;
        info.kind = static_cast<TCompoundEntryKind>(entry.type);
        info.size = IsStorage(entry.type) ? 0 : entry.size;
        info.classId = entry.classId;
        info.stateBits = entry.stateBits;
        infos_.push_back(std::move(info));
        const std::vector<uint32_t>& children = children_[id];
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.emplace_back(*child, depth + 1);
    }
}

// Descends the storage's search tree by the format's name order; when the
// tree is out of order (some writers sort differently), falls back to a look
// at every child.
uint32_t TCompoundReader::TImpl::FindChild(uint32_t storage, std::u16string_view name) const
{
    const std::vector<uint32_t>& children = children_[storage];
    uint32_t at = entries_[storage].child;
    for (size_t steps = 0; at != kNoStream && steps < children.size(); ++steps) {
        const int order = CompareEntryNames(name, entries_[at].name);
        if (order == 0)
            return at;
        at = order < 0 ? entries_[at].left : entries_[at].right;
    }
    for (const uint32_t child : children)
        if (CompareEntryNames(name, entries_[child].name) == 0)
            return child;
    return kNoStream;
}

uint32_t TCompoundReader::TImpl::Find(std::u16string_view path) const
{
    uint32_t at = 0;
    while (!path.empty()) {
        if (!IsStorage(entries_[at].type))
            return kNoStream;
        const size_t slash = path.find(u'/');
        at = FindChild(at, path.substr(0, slash));
        if (at == kNoStream)
            return kNoStream;
        path = slash == std::u16string_view::npos ? std::u16string_view{} : path.substr(slash + 1);
        if (slash != std::u16string_view::npos && path.empty())
            return kNoStream;
    }
    return at;
}

std::u16string TCompoundReader::TImpl::Path(uint32_t id) const
{
    if (!IsListed(id))
        return {};
    std::vector<uint32_t> ids;
    for (; id != 0; id = parents_[id])
        ids.push_back(id);
    std::u16string path;
    for (auto at = ids.rbegin(); at != ids.rend(); ++at) {
        if (!path.empty())
            path += u'/';
        path += entries_[*at].name;
    }
    return path;
}

// The mini stream is the root entry's FAT chain; the mini FAT, a FAT chain
// of its own, links its 64-byte mini sectors. Trouble here fails only the
// reads of small streams.
TCompoundResult TCompoundReader::TImpl::LoadMiniStream()
{
    const TDirectoryEntry& root = entries_[0];
    miniStreamSize_ = root.size;
    if (root.size > bytes_.size())
        return Fail(TCompoundError::Truncated, "the mini stream is larger than the file");
    const uint64_t sectors = (root.size + file_.SectorSize() - 1) / file_.SectorSize();
    if (sectors > 0) {
        if (TCompoundResult followed =
                file_.FatChain(root.start, sectors, "the mini stream", miniStreamSectors_);
            !followed)
            return followed;
    }
    const uint32_t firstMiniFat = file_.Header().firstMiniFatSector;
    if (firstMiniFat == kEndOfChain)
        return {};
    std::vector<uint32_t> chain;
    if (TCompoundResult followed = file_.FatChain(firstMiniFat, 0, "the mini FAT", chain);
        !followed)
        return followed;
    return file_.ReadIds(chain, "the mini FAT", miniFat_);
}

TCompoundResult TCompoundReader::TImpl::Read(uint32_t id, std::vector<uint8_t>& out) const
{
    out.clear();
    if (!IsListed(id))
        return Fail(TCompoundError::NotFound, "no entry " + std::to_string(id));
    const TDirectoryEntry& entry = entries_[id];
    if (IsStorage(entry.type))
        return Fail(TCompoundError::NotAStream, Describe(entry) + " is a storage");
    if (entry.size == 0)
        return {};
    if (entry.size > bytes_.size())
        return Fail(TCompoundError::Truncated, Describe(entry) + " has " +
                                                   std::to_string(entry.size) +
                                                   " bytes, more than the file");
    TCompoundResult result =
        entry.size < kMiniStreamCutoff ? ReadMini(entry, out) : ReadRegular(entry, out);
    if (!result)
        out.clear();
    return result;
}

// A stream of kMiniStreamCutoff bytes or more: whole sectors of its own.
TCompoundResult TCompoundReader::TImpl::ReadRegular(const TDirectoryEntry& entry,
                                                    std::vector<uint8_t>& out) const
{
    const uint32_t sectorSize = file_.SectorSize();
    std::vector<uint32_t> chain;
    const uint64_t expected = (entry.size + sectorSize - 1) / sectorSize;
    if (TCompoundResult followed = file_.FatChain(entry.start, expected, Describe(entry), chain);
        !followed)
        return followed;
    out.resize(static_cast<size_t>(entry.size));
    for (size_t i = 0; i < chain.size(); ++i) {
        const uint64_t at = uint64_t{i} * sectorSize;
        const uint64_t take = std::min<uint64_t>(sectorSize, entry.size - at);
        const std::span<const uint8_t> bytes = file_.SectorBytes(chain[i]);
        if (bytes.size() < take)
            return Fail(TCompoundError::Truncated,
                        Describe(entry) + " runs past the end of the file");
        std::memcpy(out.data() + at, bytes.data(), static_cast<size_t>(take));
    }
    return {};
}

// A stream whose sectors follow one another in the file (as writers lay
// out a large stream) is its own run of file bytes: the view is that run,
// and nothing is copied. Any other stream is read into scratch.
TCompoundResult TCompoundReader::TImpl::View(uint32_t id, std::span<const uint8_t>& view,
                                             std::vector<uint8_t>& scratch) const
{
    view = {};
    scratch.clear();
    if (IsListed(id) && !IsStorage(entries_[id].type) && entries_[id].size >= kMiniStreamCutoff &&
        entries_[id].size <= bytes_.size()) {
        const TDirectoryEntry& entry = entries_[id];
        const uint32_t sectorSize = file_.SectorSize();
        std::vector<uint32_t> chain;
        const uint64_t expected = (entry.size + sectorSize - 1) / sectorSize;
        if (TCompoundResult followed =
                file_.FatChain(entry.start, expected, Describe(entry), chain);
            !followed)
            return followed;
        bool contiguous = !chain.empty();
        for (size_t i = 1; contiguous && i < chain.size(); ++i)
            contiguous = chain[i] == chain[0] + i;
        const std::span<const uint8_t> first =
            contiguous ? file_.SectorBytes(chain.front()) : std::span<const uint8_t>();
        if (!first.empty() && first.data() + entry.size <= bytes_.data() + bytes_.size()) {
            view = {first.data(), static_cast<size_t>(entry.size)};
            return {};
        }
    }
    TCompoundResult read = Read(id, scratch);
    view = scratch;
    return read;
}

// A smaller stream: 64-byte mini sectors inside the mini stream, each found
// through the root's chain.
TCompoundResult TCompoundReader::TImpl::ReadMini(const TDirectoryEntry& entry,
                                                 std::vector<uint8_t>& out) const
{
    if (!miniStatus_)
        return miniStatus_;
    const uint64_t miniSectors = (miniStreamSize_ + kMiniSectorSize - 1) / kMiniSectorSize;
    const uint64_t expected = (entry.size + kMiniSectorSize - 1) / kMiniSectorSize;
    std::vector<uint32_t> chain;
    if (TCompoundResult followed =
            FollowChain(miniFat_, miniSectors, entry.start, expected, Describe(entry), chain);
        !followed)
        return followed;
    out.resize(static_cast<size_t>(entry.size));
    const uint32_t shift = file_.Header().sectorShift;
    for (size_t i = 0; i < chain.size(); ++i) {
        const uint64_t at = uint64_t{i} * kMiniSectorSize;
        const uint64_t take = std::min<uint64_t>(kMiniSectorSize, entry.size - at);
        const uint64_t inMini = uint64_t{chain[i]} * kMiniSectorSize;
        if (inMini + take > miniStreamSize_)
            return Fail(TCompoundError::Truncated, Describe(entry) + " runs past the mini stream");
        const std::span<const uint8_t> bytes =
            file_.SectorBytes(miniStreamSectors_[static_cast<size_t>(inMini >> shift)]);
        const uint64_t within = inMini & (file_.SectorSize() - 1);
        if (bytes.size() < within + take)
            return Fail(TCompoundError::Truncated,
                        Describe(entry) + " runs past the end of the file");
        std::memcpy(out.data() + at, bytes.data() + within, static_cast<size_t>(take));
    }
    return {};
}

namespace {

TCompoundOpenResult OpenFailure(TCompoundError error, std::string message)
{
    return {{error, std::move(message)}, nullptr};
}

// Reads the whole of fd straight into bytes. A regular file gets its size
// (and one byte to see the end) up front; anything else (a pipe) a buffer
// that doubles as data comes.
TCompoundResult ReadDescriptor(int fd, TFileBytes& bytes)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return Fail(TCompoundError::CannotRead, std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        return Fail(TCompoundError::CannotRead, "a directory");
    const bool regular = S_ISREG(status.st_mode);
    if (regular && static_cast<uint64_t>(status.st_size) > kMaxCompoundInput)
        return Fail(TCompoundError::TooLarge, "the file is larger than 4 GiB");
    bytes.Reserve(regular ? static_cast<size_t>(status.st_size) + 1 : size_t{1} << 16);
    for (;;) {
        if (bytes.size() == bytes.Capacity()) {
            if (bytes.size() > kMaxCompoundInput)
                return Fail(TCompoundError::TooLarge, "the input is larger than 4 GiB");
            bytes.Reserve(std::min<size_t>(2 * bytes.size(), kMaxCompoundInput + 1));
        }
        const ssize_t got = ::read(fd, bytes.End(), bytes.Capacity() - bytes.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Fail(TCompoundError::CannotRead, std::strerror(errno));
        if (got == 0)
            break;
        bytes.Commit(static_cast<size_t>(got));
    }
    return {};
}

} // namespace

TCompoundReader::TCompoundReader(std::unique_ptr<TImpl> impl) : impl_(std::move(impl)) {}

TCompoundReader::~TCompoundReader() = default;

TCompoundOpenResult TCompoundReader::Open(TFileBytes&& bytes)
{
    if (bytes.size() > kMaxCompoundInput)
        return OpenFailure(TCompoundError::TooLarge, "the input is larger than 4 GiB");
    auto impl = std::make_unique<TImpl>(std::move(bytes));
    TCompoundResult loaded = impl->Load();
    if (!loaded)
        return {std::move(loaded), nullptr};
    return {{}, std::unique_ptr<TCompoundReader>(new TCompoundReader(std::move(impl)))};
}

TCompoundOpenResult TCompoundReader::Open(std::vector<uint8_t>&& bytes)
{
    return Open(TFileBytes(std::move(bytes)));
}

TCompoundOpenResult TCompoundReader::Open(std::span<const uint8_t> bytes)
{
    if (bytes.size() > kMaxCompoundInput)
        return OpenFailure(TCompoundError::TooLarge, "the input is larger than 4 GiB");
    return Open(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TCompoundOpenResult TCompoundReader::Open(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return OpenFailure(TCompoundError::CannotRead, path.string() + ": " + std::strerror(errno));
    TFileBytes bytes;
    TCompoundResult read;
    try {
        read = ReadDescriptor(fd, bytes);
    } catch (const std::bad_alloc&) {
        read = Fail(TCompoundError::CannotRead, "out of memory");
    }
    ::close(fd);
    if (!read)
        return {{read.error, path.string() + ": " + read.message}, nullptr};
    return Open(std::move(bytes));
}

TCompoundOpenResult TCompoundReader::Open(std::istream& input)
{
    std::vector<uint8_t> bytes;
    char chunk[65536];
    while (input.read(chunk, sizeof chunk) || input.gcount() > 0) {
        if (bytes.size() + static_cast<size_t>(input.gcount()) > kMaxCompoundInput)
            return OpenFailure(TCompoundError::TooLarge, "the input is larger than 4 GiB");
        bytes.insert(bytes.end(), chunk, chunk + input.gcount());
    }
    if (input.bad())
        return OpenFailure(TCompoundError::CannotRead, "the input stream failed");
    return Open(std::move(bytes));
}

uint16_t TCompoundReader::MajorVersion() const
{
    return impl_->File().Header().majorVersion;
}

uint32_t TCompoundReader::SectorSize() const
{
    return impl_->File().SectorSize();
}

bool TCompoundReader::HasStream(std::u16string_view path) const
{
    const uint32_t id = impl_->Find(path);
    return id != kNoStream && !IsStorage(impl_->Entry(id).type);
}

bool TCompoundReader::HasStorage(std::u16string_view path) const
{
    const uint32_t id = impl_->Find(path);
    return id != kNoStream && id != 0 && IsStorage(impl_->Entry(id).type);
}

TCompoundResult TCompoundReader::ReadStream(std::u16string_view path,
                                            std::vector<uint8_t>& out) const
{
    const uint32_t id = impl_->Find(path);
    if (id == kNoStream) {
        out.clear();
        return Fail(TCompoundError::NotFound, "no entry \"" + WideToUtf8(path) + "\"");
    }
    return ReadStream(id, out);
}

TCompoundResult TCompoundReader::ReadStream(uint32_t id, std::vector<uint8_t>& out) const
{
    return impl_->Read(id, out);
}

TCompoundResult TCompoundReader::ViewStream(std::u16string_view path,
                                            std::span<const uint8_t>& view,
                                            std::vector<uint8_t>& scratch) const
{
    const uint32_t id = impl_->Find(path);
    if (id == kNoStream) {
        view = {};
        scratch.clear();
        return Fail(TCompoundError::NotFound, "no entry \"" + WideToUtf8(path) + "\"");
    }
    return impl_->View(id, view, scratch);
}

const std::vector<TCompoundEntryInfo>& TCompoundReader::Entries() const
{
    return impl_->Infos();
}

std::u16string TCompoundReader::Path(uint32_t id) const
{
    return impl_->Path(id);
}

} // namespace vandrilo
