// Storages in written documents, and a storage carried from one document
// into another unchanged: names, nesting, class ids, state bits and bytes.
#include "cfb/compound_file.h"
#include "cfb/compound_reader.h"
#include "cfb/kept_storage.h"
#include "test_streams.h"

#include <gtest/gtest.h>

namespace vandrilo {
namespace {

using cfbtest::PseudoRandomBytes;

// No byte of this id equals the byte at the same place in kClassB, and all sixteen differ from
// each other, so swapped ids or reordered bytes fail the comparisons.
constexpr std::array<uint8_t, 16> kClassA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr std::array<uint8_t, 16> kClassB = {0xAA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xBB};

// A failed ASSERT returns from this helper only; the calling test carries on. An empty vector is
// valid input, for which Write must return 0.
void Put(TCompoundFile& document, std::u16string_view name, uint32_t parent,
         const std::vector<uint8_t>& bytes)
{
    TStorageStream* stream = document.CreateStream(name, parent);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
}

// A macro-like tree beside a root stream: small (mini) and large streams,
// a storage inside a storage, and a name used again at another level.
std::vector<uint8_t> DocumentWithStorages()
{
    auto document = TCompoundFile::CreateInMemory();
    Put(*document, u"Workbook", 0, PseudoRandomBytes(5000, 1));
    // The returned id is the parent for what goes inside. 0 means refusal but is also the root's
    // id as a parent, so after a failed call the children would land in the root; hence the check.
    const uint32_t project = document->CreateStorage(u"_VBA_PROJECT_CUR", 0, kClassA, 7);
    EXPECT_NE(project, 0u);
    const uint32_t vba = document->CreateStorage(u"VBA", project, kClassB);
    EXPECT_NE(vba, 0u);
    Put(*document, u"PROJECT", project, PseudoRandomBytes(300, 2));
    Put(*document, u"dir", vba, PseudoRandomBytes(700, 3));
    Put(*document, u"Module1", vba, PseudoRandomBytes(9000, 4));
    Put(*document, u"Workbook", vba, PseudoRandomBytes(10, 5));
    Put(*document, u"empty", vba, {});
    // Refused: a sibling of the same name (in any case), an unknown parent.
    EXPECT_EQ(document->CreateStream(u"vba", project), nullptr);
    // Streams and storages share one set of names per parent: the stream "dir" blocks a storage
    // "DIR".
    EXPECT_EQ(document->CreateStorage(u"DIR", vba), 0u);
    EXPECT_EQ(document->CreateStream(u"x", 99), nullptr);
    EXPECT_EQ(document->CreateOnlyStream(u"Only", 10), nullptr);
    // Refused calls must neither spoil the commit nor leave entries behind.
    EXPECT_TRUE(document->Commit());
    return document->Bytes();
}

TEST(KeptStorage, StoragesAreWrittenAndReadBack)
{
    TCompoundOpenResult opened = TCompoundReader::Open(DocumentWithStorages());
    ASSERT_TRUE(opened.status.Ok()) << opened.status.message;
    const TCompoundReader& reader = *opened.reader;
    ASSERT_TRUE(reader.HasStorage(u"_VBA_PROJECT_CUR/VBA"));
    // Sizes and seeds repeat those in DocumentWithStorages, so change both together.
    const struct {
        std::u16string_view path;
        size_t size;
        uint32_t seed;
    } streams[] = {{u"Workbook", 5000, 1},
                   {u"_VBA_PROJECT_CUR/PROJECT", 300, 2},
                   {u"_VBA_PROJECT_CUR/VBA/dir", 700, 3},
                   {u"_VBA_PROJECT_CUR/VBA/Module1", 9000, 4},
                   {u"_VBA_PROJECT_CUR/VBA/Workbook", 10, 5},
                   {u"_VBA_PROJECT_CUR/VBA/empty", 0, 6}};
    for (const auto& s : streams) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(reader.ReadStream(s.path, bytes).Ok());
        EXPECT_EQ(bytes, PseudoRandomBytes(s.size, s.seed));
    }
    // The name alone identifies these two storages, since each name occurs once in the document;
    // HasStorage above has shown that both exist.
    for (const TCompoundEntryInfo& entry : reader.Entries()) {
        if (entry.name == u"_VBA_PROJECT_CUR") {
            EXPECT_EQ(entry.classId, kClassA);
            EXPECT_EQ(entry.stateBits, 7u);
        }
        if (entry.name == u"VBA") {
            EXPECT_EQ(entry.classId, kClassB);
        }
    }
}

TEST(KeptStorage, CarriedIntoAnotherDocumentUnchanged)
{
    TCompoundOpenResult first = TCompoundReader::Open(DocumentWithStorages());
    ASSERT_TRUE(first.status.Ok());
    TKeptStorage kept;
    ASSERT_TRUE(kept.Read(*first.reader, u"_vba_project_cur").Ok());
    // The storage itself counts: _VBA_PROJECT_CUR, PROJECT, VBA, dir, Module1, Workbook and empty
    // make seven.
    EXPECT_EQ(kept.Entries().size(), 7u);
    EXPECT_FALSE(kept.Read(*first.reader, u"Workbook").Ok()) << "a stream is no storage";
    EXPECT_FALSE(kept.Read(*first.reader, u"VBA").Ok()) << "only the root's storages";
    // Reads once more, so that what is written below comes from a successful read and not from
    // whatever the refused ones left.
    ASSERT_TRUE(kept.Read(*first.reader, u"_VBA_PROJECT_CUR").Ok());

    auto document = TCompoundFile::CreateInMemory();
    Put(*document, u"Workbook", 0, {1, 2, 3});
    ASSERT_TRUE(kept.Write(*document));
    ASSERT_TRUE(document->Commit());
    TCompoundOpenResult second = TCompoundReader::Open(document->Bytes());
    ASSERT_TRUE(second.status.Ok());
    // Every entry below the storage is there again, in the same order,
    // with the same class id, state bits and bytes.
    const auto below = [](const TCompoundReader& reader) {
        // Entry ids are left out of the tuple, as they belong to one document and need not match
        // in the other.
        std::vector<std::tuple<std::u16string, uint32_t, std::array<uint8_t, 16>, uint32_t,
                               std::vector<uint8_t>>>
            found;
        for (const TCompoundEntryInfo& entry : reader.Entries()) {
            const std::u16string path = reader.Path(entry.id);
            // A match at position 0 is a prefix test: "_VBA_PROJECT_CUR/VBA/dir" stays, while the
            // root's "Workbook", which differs between the documents, is skipped.
            if (path.rfind(u"_VBA_PROJECT_CUR", 0) != 0)
                continue;
            // Stays empty for a storage, which has no bytes to read.
            std::vector<uint8_t> bytes;
            if (entry.kind == TCompoundEntryKind::Stream) {
                EXPECT_TRUE(reader.ReadStream(entry.id, bytes).Ok());
            }
            found.emplace_back(path, entry.depth, entry.classId, entry.stateBits, bytes);
        }
        return found;
    };
    EXPECT_EQ(below(*second.reader), below(*first.reader));
    // Two empty lists would also be equal, so the count proves that the filter found the tree.
    EXPECT_EQ(below(*first.reader).size(), 7u);
}

} // namespace
} // namespace vandrilo
