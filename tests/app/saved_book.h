#pragma once

// Reads a workbook file the program wrote and answers what the app tests
// look at: the sheets' names, the selected cell, where the picture is
// anchored and whether the picture's bytes are stored.

// The shared readers report their failures to QtTest.
#define VANDRILO_QT_TEST
#include "support/biff_records.h"
#include "support/compound_reader.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vandrilo::testing {

struct TSavedBook {
    // False when the file is not a compound document with a Workbook stream.
    bool Valid = false;
    std::vector<BiffRecord> Globals;
    std::vector<std::vector<BiffRecord>> Sheets;
};

inline TSavedBook ReadSavedBook(const QString& fileName)
{
    TSavedBook book;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return book;
    const QByteArray data = file.readAll();
    const auto stream = ReadCompoundStream(Bytes(data.begin(), data.end()), u"Workbook");
    if (!stream) return book;
    book.Valid = true;
    int substream = -1;
    for (BiffRecord& record : SplitBiff(*stream)) {
        if (record.id == 0x0809) { // BOF
            ++substream;
            if (substream > 0) book.Sheets.emplace_back();
        }
        (substream <= 0 ? book.Globals : book.Sheets.back()).push_back(std::move(record));
    }
    return book;
}

inline const BiffRecord* FindRecord(const std::vector<BiffRecord>& records, uint16_t id)
{
    const auto found = std::find_if(records.begin(), records.end(), [id](const BiffRecord& r) { return r.id == id; });
    return found == records.end() ? nullptr : &*found;
}

inline int CountRecords(const std::vector<BiffRecord>& records, uint16_t id)
{
    return static_cast<int>(std::count_if(records.begin(), records.end(), [id](const BiffRecord& r) { return r.id == id; }));
}

// The names in the BOUNDSHEET records (BIFF8: length, option byte, text).
inline std::vector<std::u16string> SheetNames(const TSavedBook& book)
{
    std::vector<std::u16string> names;
    for (const BiffRecord& record : book.Globals) {
        if (record.id != 0x0085 || record.body.size() < 8) continue;
        const size_t length = record.body[6];
        const bool wide = record.body[7] & 1;
        std::u16string name;
        for (size_t k = 0; k < length; ++k)
            name.push_back(wide ? static_cast<char16_t>(Le16(record.body, 8 + 2 * k)) : char16_t{record.body[8 + k]});
        names.push_back(name);
    }
    return names;
}

// The active cell of the sheet's SELECTION record, 0-based (row, column).
inline std::optional<std::pair<int, int>> SelectedCell(const std::vector<BiffRecord>& sheet)
{
    const BiffRecord* selection = FindRecord(sheet, 0x001D);
    if (!selection || selection->body.size() < 5) return std::nullopt;
    return std::pair<int, int>{Le16(selection->body, 1), Le16(selection->body, 3)};
}

// The top-left cell (0-based row, column) of the first client anchor
// (Office Drawing record 0xF010) in the sheet's MSODRAWING records.
inline std::optional<std::pair<int, int>> PictureAnchor(const std::vector<BiffRecord>& sheet)
{
    for (const BiffRecord& record : sheet) {
        if (record.id != 0x00EC) continue;
        const Bytes& body = record.body;
        for (size_t at = 0; at + 8 + 18 <= body.size(); ++at)
            if (Le16(body, at + 2) == 0xF010 && Le32(body, at + 4) == 18)
                return std::pair<int, int>{Le16(body, at + 8 + 6), Le16(body, at + 8 + 2)};
    }
    return std::nullopt;
}

// True when the drawing group (MSODRAWINGGROUP and its CONTINUE records)
// holds these bytes unchanged.
inline bool StoresBytes(const TSavedBook& book, const QByteArray& bytes)
{
    Bytes group;
    bool inGroup = false;
    for (const BiffRecord& record : book.Globals) {
        if (record.id == 0x00EB) inGroup = true;
        else if (record.id != 0x003C) inGroup = false;
        if (inGroup) group.insert(group.end(), record.body.begin(), record.body.end());
    }
    const Bytes wanted(bytes.begin(), bytes.end());
    return !wanted.empty() && std::search(group.begin(), group.end(), wanted.begin(), wanted.end()) != group.end();
}

} // namespace vandrilo::testing
