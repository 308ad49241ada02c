#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vandrilo {

class TXLSWorkbook;
class IXLSWorksheet;

/// The ordered collection of a workbook's sheets. It creates the sheets,
/// keeps their 1-based positions, makes default names ("Sheet1", ...), checks
/// names, hands out sheet ids that are never reused, and remembers the active
/// sheet. Positions outside 1..Count append (AddBefore, AddAfter), do nothing
/// (Delete) or find nothing (-1, nullptr, empty name).
class IXLSWorkSheets {
public:
    explicit IXLSWorkSheets(TXLSWorkbook* workbook);
    ~IXLSWorkSheets();
    IXLSWorkSheets(const IXLSWorkSheets&) = delete;
    IXLSWorkSheets& operator=(const IXLSWorkSheets&) = delete;

    IXLSWorksheet* Add();
    IXLSWorksheet* Add(IXLSWorksheet* before, IXLSWorksheet* after, int32_t count = 1);
    IXLSWorksheet* AddBefore(int32_t position);
    IXLSWorksheet* AddBefore(std::u16string_view name);
    IXLSWorksheet* AddBefore(std::string_view utf8Name);
    IXLSWorksheet* AddBefore(IXLSWorksheet* sheet);
    IXLSWorksheet* AddAfter(int32_t position);
    IXLSWorksheet* AddAfter(std::u16string_view name);
    IXLSWorksheet* AddAfter(std::string_view utf8Name);
    IXLSWorksheet* AddAfter(IXLSWorksheet* sheet);
    void Delete(int32_t position);

    IXLSWorksheet* Get(int32_t position) const;
    IXLSWorksheet* operator[](int32_t position) const { return Get(position); }
    int32_t Count() const { return static_cast<int32_t>(FWorkSheets.size()); }
    int32_t GetIndexByName(std::u16string_view name) const;
    int32_t GetIndexByName(std::string_view utf8Name) const;
    int32_t GetIDByName(std::u16string_view name) const;
    int32_t GetIDByName(std::string_view utf8Name) const;
    int32_t GetIndexByID(int32_t id) const;
    std::u16string GetNameByID(int32_t id) const;
    IXLSWorksheet* ActiveSheet() const { return FActiveSheet; }

    /// Whether a sheet other than the one at skipPosition may take the name:
    /// 1 to 31 characters, none of : \ / ? * [ ] or U+0000-U+001F, no
    /// apostrophe first or last, and no other sheet's name in any letter
    /// case (sheet names ignore case; the letters of Latin, Greek and
    /// Cyrillic are compared by case).
    bool CheckSheetName(int32_t skipPosition, std::u16string_view name) const;
    bool CheckSheetName(int32_t skipPosition, std::string_view utf8Name) const;
    int32_t NextSheetID() { return ++FCurrentSheetID; }
    void SetActiveSheet(IXLSWorksheet* sheet) { FActiveSheet = sheet; }
    void UnselectAll();
    void MoveSheet(int32_t from, int32_t to);

private:
    IXLSWorksheet* InsertSheet(int32_t position);
    std::u16string NewSheetName() const;
    void Renumber(size_t from);

    std::vector<std::shared_ptr<IXLSWorksheet>> FWorkSheets;
    TXLSWorkbook* FWorkbook;
    IXLSWorksheet* FActiveSheet = nullptr;
    int32_t FCurrentSheetID = 0;
};

} // namespace vandrilo
