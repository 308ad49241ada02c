#include "cfb/compound_file.h"

#include "cfb/compound_layout.h"
#include "cfb/compound_writer.h"
#include "cfb/directory_tree.h"
#include "cfb/stream_buffer.h"

#include <algorithm>
#include <new>
#include <optional>

namespace vandrilo {

namespace {

// What the streams of one document share.
struct TDocumentState {
    bool committed = false;
    bool writeFailed = false;  // some stream write was short: never save
    uint64_t totalBytes = 0;   // across all streams, kept within kMaxFileSize
};

class TBufferedStream final : public TStorageStream {
public:
    TBufferedStream(std::u16string name, TDocumentState& document, uint32_t parent)
        : name_(std::move(name)), document_(document), parent_(parent)
    {
    }

    uint32_t Write(const void* data, uint32_t count) override
    {
        if (count == 0) return 0;
        if (document_.committed || data == nullptr) {
            document_.writeFailed = true;
            return 0;
        }
        const uint64_t room = kMaxFileSize - document_.totalBytes;
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(count, room));
        const size_t taken = buffer_.Append(static_cast<const uint8_t*>(data), wanted);
        written_ += taken;
        document_.totalBytes += taken;
        if (taken < count) document_.writeFailed = true;
        return static_cast<uint32_t>(taken);
    }

    uint32_t Adopt(std::vector<uint8_t> bytes, uint32_t count) override
    {
        count = std::min<uint32_t>(count, static_cast<uint32_t>(bytes.size()));
        if (count == 0 || document_.committed || count > kMaxFileSize - document_.totalBytes)
            return Write(bytes.data(), count); // refused or cut short as Write does
        if (!buffer_.Adopt(std::move(bytes), count)) {
            document_.writeFailed = true;
            return 0;
        }
        written_ += count;
        document_.totalBytes += count;
        return count;
    }

    uint64_t Position() const override { return written_; }

    const std::u16string& Name() const { return name_; }
    uint32_t Parent() const { return parent_; }
    TStreamBuffer& Buffer() { return buffer_; }

private:
    std::u16string name_;
    TDocumentState& document_;
    uint32_t parent_ = 0;
    TStreamBuffer buffer_;
    uint64_t written_ = 0; // stays when the buffer is drained by Commit
};

// The only stream of a document whose layout was fixed by its size: every
// write goes straight to the destination, after the tables in front of it.
class TThroughStream final : public TStorageStream {
public:
    TThroughStream(TByteSink& sink, uint64_t size, TDocumentState& document)
        : sink_(sink), size_(size), document_(document)
    {
    }

    uint32_t Write(const void* data, uint32_t count) override
    {
        if (count == 0) return 0;
        if (document_.committed || data == nullptr || count > size_ - written_ ||
            !sink_.Put(static_cast<const uint8_t*>(data), count)) {
            document_.writeFailed = true;
            return 0;
        }
        written_ += count;
        return count;
    }

    uint64_t Position() const override { return written_; }
    bool Complete() const { return written_ == size_; }
    TByteSink& Sink() { return sink_; }

private:
    TByteSink& sink_;
    uint64_t size_;
    TDocumentState& document_;
    uint64_t written_ = 0;
};

// Keeps the streams until Commit, then lays the document out and hands it
// to the destination the subclass provides; or writes its only stream
// through when its size is given up front.
class TBufferedCompoundFile : public TCompoundFile {
public:
    TStorageStream* CreateStream(std::u16string_view name, uint32_t parent) override
    {
        if (!CanCreate(name, parent))
            return nullptr;
        streams_.push_back(std::make_unique<TBufferedStream>(std::u16string(name), state_, parent));
        return streams_.back().get();
    }

    uint32_t CreateStorage(std::u16string_view name, uint32_t parent,
                           const std::array<uint8_t, 16>& classId, uint32_t stateBits) override
    {
        if (!CanCreate(name, parent))
            return 0;
        storages_.push_back({std::u16string(name), parent, classId, stateBits});
        return static_cast<uint32_t>(storages_.size());
    }

    TStorageStream* CreateOnlyStream(std::u16string_view name, uint64_t size) override
    {
        if (state_.committed || through_ || !streams_.empty() || !storages_.empty() ||
            !IsValidEntryName(name))
            return nullptr;
        const uint64_t sizes[] = {size};
        layout_ = TCompoundLayout::Plan(sizes);
        if (!layout_) return nullptr;
        TByteSink* sink = Open(layout_->FileSize());
        const TDirectoryEntry entries[] = {{.name = name}};
        if (!sink || !WriteDocumentTables(*layout_, entries, *sink)) {
            state_.writeFailed = true;
            return nullptr;
        }
        through_ = std::make_unique<TThroughStream>(*sink, size, state_);
        return through_.get();
    }

    bool Commit() override
    {
        if (state_.committed) return false;
        state_.committed = true;
        if (state_.writeFailed) return Close(false);
        if (through_) {
            // The stream's data ends the document but for the zeros that
            // fill its last (mini) sector and the mini stream.
            if (!through_->Complete()) return Close(false);
            return Close(through_->Sink().PutZeros(layout_->FileSize() - layout_->TablesSize() -
                                                   through_->Position()));
        }

        std::vector<uint64_t> sizes;
        std::vector<TStreamContent> contents;
        sizes.reserve(streams_.size());
        contents.reserve(streams_.size());
        // Storage handles become directory ids after the streams'.
        const auto directoryId = [this](uint32_t parent) {
            return parent == 0 ? 0 : static_cast<uint32_t>(streams_.size()) + parent;
        };
        for (const auto& stream : streams_) {
            sizes.push_back(stream->Position());
            contents.push_back({stream->Name(), &stream->Buffer(), directoryId(stream->Parent())});
        }
        std::vector<TDirectoryEntry> storages;
        for (const TStorage& storage : storages_)
            storages.push_back({storage.name, directoryId(storage.parent), true, storage.classId,
                                storage.stateBits});
        const std::optional<TCompoundLayout> layout = TCompoundLayout::Plan(sizes, storages.size());
        if (!layout) return Close(false);
        TByteSink* sink = Open(layout->FileSize());
        return Close(sink && WriteCompoundDocument(*layout, contents, storages, *sink));
    }

protected:
    // The destination, ready for a document of fileSize bytes; nullptr when
    // there is no room for it. Later calls answer the same sink.
    virtual TByteSink* Open(uint64_t fileSize) = 0;
    // Ends the document: keeps it when written says every byte went out,
    // gives the destination up otherwise. Answers whether it was saved.
    virtual bool Close(bool written) = 0;

private:
    struct TStorage {
        std::u16string name;
        uint32_t parent = 0;
        std::array<uint8_t, 16> classId{};
        uint32_t stateBits = 0;
    };

    // A new entry needs a valid name, a known parent, no sibling of that
    // name, and a document still open for streams.
    bool CanCreate(std::u16string_view name, uint32_t parent) const
    {
        if (state_.committed || through_ || !IsValidEntryName(name) || parent > storages_.size())
            return false;
        const auto same = [&](const std::u16string& other, uint32_t otherParent) {
            return otherParent == parent && CompareEntryNames(other, name) == 0;
        };
        return std::none_of(streams_.begin(), streams_.end(),
                            [&](const auto& s) { return same(s->Name(), s->Parent()); }) &&
               std::none_of(storages_.begin(), storages_.end(),
                            [&](const TStorage& s) { return same(s.name, s.parent); });
    }

    TDocumentState state_;
    std::vector<TStorage> storages_;
    std::vector<std::unique_ptr<TBufferedStream>> streams_;
    std::unique_ptr<TThroughStream> through_;
    std::optional<TCompoundLayout> layout_; // the through stream's
};

class TMemoryCompoundFile final : public TBufferedCompoundFile {
public:
    const std::vector<uint8_t>& Bytes() const override { return bytes_; }

protected:
    TByteSink* Open(uint64_t fileSize) override
    {
        try {
            bytes_.reserve(fileSize);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return &sink_;
    }

    bool Close(bool written) override
    {
        if (!written) bytes_ = {};
        return written;
    }

private:
    std::vector<uint8_t> bytes_;
    TVectorSink sink_{bytes_};
};

class TDiskCompoundFile final : public TBufferedCompoundFile {
public:
    explicit TDiskCompoundFile(std::unique_ptr<TReplacingFile> file) : file_(std::move(file)) {}

    const std::vector<uint8_t>& Bytes() const override
    {
        static const std::vector<uint8_t> kNone;
        return kNone;
    }

protected:
    TByteSink* Open(uint64_t) override { return file_.get(); }

    bool Close(bool written) override
    {
        const bool saved = written && file_ && file_->Finish();
        file_.reset(); // removes the temporary file unless it is now the target
        return saved;
    }

private:
    std::unique_ptr<TReplacingFile> file_;
};

} // namespace

std::unique_ptr<TCompoundFile> TCompoundFile::CreateOnDisk(const std::filesystem::path& path,
                                                           TDurability durability)
{
    return CreateOnDisk(path, TFileWriter{}, durability);
}

std::unique_ptr<TCompoundFile> TCompoundFile::CreateOnDisk(const std::filesystem::path& path,
                                                           TFileWriter writer,
                                                           TDurability durability)
{
    std::unique_ptr<TReplacingFile> file = TReplacingFile::Create(
        path, std::move(writer), TReplacingFile::TNewFile::UnnamedWhereSupported, durability);
    if (!file) return nullptr;
    return std::make_unique<TDiskCompoundFile>(std::move(file));
}

std::unique_ptr<TCompoundFile> TCompoundFile::CreateInMemory()
{
    return std::make_unique<TMemoryCompoundFile>();
}

} // namespace vandrilo
