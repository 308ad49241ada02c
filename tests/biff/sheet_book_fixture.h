#pragma once

#include <vandrilo/xls_error.h>
#include "biff/extern_sheet.h"
#include "biff/xls_blob.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vandrilo::testing {

using Bytes = std::vector<uint8_t>;

// A stand-in for the workbook's worksheet collection: sheets in tab order,
// each with a stable id, answering the questions the external-reference
// table asks.
class FakeSheets {
public:
    struct Sheet {
        int32_t id;
        std::u16string name;
    };

    FakeSheets() = default;
    explicit FakeSheets(std::vector<std::u16string> names)
    {
        for (auto& name : names) Add(std::move(name));
    }

    int32_t Add(std::u16string name)
    {
        sheets.push_back({++lastID, std::move(name)});
        return lastID;
    }
    void Delete(int32_t position) { sheets.erase(sheets.begin() + (position - 1)); }
    void Move(int32_t from, int32_t to)
    {
        Sheet sheet = sheets[static_cast<std::size_t>(from - 1)];
        sheets.erase(sheets.begin() + (from - 1));
        sheets.insert(sheets.begin() + (to - 1), sheet);
    }

    void Wire(TlxExternSheetSheet& table)
    {
        table.SetGetSheetNameByIndex([this](int32_t position) {
            return position >= 1 && position <= static_cast<int32_t>(sheets.size())
                       ? sheets[static_cast<std::size_t>(position - 1)].name
                       : std::u16string();
        });
        table.SetGetSheetIDByName([this](const std::u16string& name) {
            const auto it = std::find_if(sheets.begin(), sheets.end(), [&](const Sheet& s) { return s.name == name; });
            return it != sheets.end() ? it->id : -1;
        });
        table.SetGetSheetIndexByID([this](int32_t id) {
            const auto it = std::find_if(sheets.begin(), sheets.end(), [&](const Sheet& s) { return s.id == id; });
            return it != sheets.end() ? static_cast<int32_t>(it - sheets.begin()) + 1 : -1;
        });
    }

    std::vector<Sheet> sheets;
    int32_t lastID = 0;
};

// Collects the records a writer hands over, answering `result` for each.
struct RecordSink {
    TAddRecord Add()
    {
        return [this](std::unique_ptr<TXLSBlob> record) {
            records.emplace_back(record->Bytes().begin(), record->Bytes().end());
            return result;
        };
    }

    std::vector<Bytes> records;
    int32_t result = xlsOK;
};

} // namespace vandrilo::testing
