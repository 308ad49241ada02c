#include "biff/record_split.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace vandrilo {
namespace {

using Bytes = std::vector<uint8_t>;

std::unique_ptr<TXLSBlob> RecordWithBody(uint16_t id, uint32_t bodyLength)
{
    auto record = std::make_unique<TXLSBlob>(4 + bodyLength);
    record->AddWord(id);
    record->AddWord(static_cast<uint16_t>(bodyLength));
    for (uint32_t i = 0; i < bodyLength; ++i)
        record->AddByte(static_cast<uint8_t>(i * 13 + i / 256));
    return record;
}

struct Framed {
    std::vector<std::pair<uint16_t, uint16_t>> headers; // id, length
    Bytes body;                                          // the bodies joined
};

// Walks the records of a buffer by their length fields.
Framed Frame(const TXLSBlob& blob)
{
    Framed framed;
    uint32_t at = 0;
    while (at + 4 <= blob.DataLength()) {
        const uint16_t length = blob.GetWord(at + 2);
        framed.headers.emplace_back(blob.GetWord(at), length);
        const auto body = blob.Bytes().subspan(at + 4, length);
        framed.body.insert(framed.body.end(), body.begin(), body.end());
        at += 4 + length;
    }
    EXPECT_EQ(at, blob.DataLength()) << "records end exactly at the buffer's end";
    return framed;
}

TEST(SplitRecord, CutsBodiesBeyondTheLimitIntoContinueRecords)
{
    using Headers = std::vector<std::pair<uint16_t, uint16_t>>;
    struct Case {
        uint16_t limit;
        uint32_t body;
        uint32_t size;
        Headers headers;
    };
    const Case cases[] = {
        {8224, 0, 4, {{0x00FC, 0}}},
        {8224, 8224, 8228, {{0x00FC, 8224}}},
        {8224, 8225, 8233, {{0x00FC, 8224}, {0x003C, 1}}},
        {8224, 3 * 8224, 24684, {{0x00FC, 8224}, {0x003C, 8224}, {0x003C, 8224}}},
        {8224, 3 * 8224 + 5, 24693, {{0x00FC, 8224}, {0x003C, 8224}, {0x003C, 8224}, {0x003C, 5}}},
        {2080, 5000, 5012, {{0x00FC, 2080}, {0x003C, 2080}, {0x003C, 840}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "limit " << c.limit << ", body " << c.body);
        const auto original = RecordWithBody(0x00FC, c.body);
        const Bytes body(original->Bytes().begin() + 4, original->Bytes().end());
        const auto split = SplitRecord(RecordWithBody(0x00FC, c.body), c.limit);
        ASSERT_NE(split, nullptr);
        EXPECT_EQ(split->DataLength(), c.size);
        EXPECT_EQ(split->BuffSize(), c.size) << "sized exactly";
        const Framed framed = Frame(*split);
        EXPECT_EQ(framed.headers, c.headers);
        EXPECT_EQ(framed.body, body) << "body bytes unchanged and in order";
    }
}

TEST(SplitRecord, HandsBackWhatItCannotSplit)
{
    auto record = RecordWithBody(0x0001, 10);
    TXLSBlob* const original = record.get();
    auto same = SplitRecord(std::move(record), 0);
    EXPECT_EQ(same.get(), original) << "a limit of 0 leaves the record as it is";
    EXPECT_EQ(SplitRecord(nullptr, 8224), nullptr);
}

} // namespace
} // namespace vandrilo
