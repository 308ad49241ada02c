#include <vandrilo/worksheets.h>

#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include "base/wide_string.h"

namespace vandrilo {

IXLSWorkSheets::IXLSWorkSheets(TXLSWorkbook* workbook) : FWorkbook(workbook) {}

IXLSWorkSheets::~IXLSWorkSheets() = default;

IXLSWorksheet* IXLSWorkSheets::Add() { return InsertSheet(Count() + 1); }

IXLSWorksheet* IXLSWorkSheets::Add(IXLSWorksheet* before, IXLSWorksheet* after, int32_t count)
{
    int32_t position = Count() + 1;
    if (before) {
        position = before->Index();
    } else if (after) {
        position = after->Index() + 1;
    }
    IXLSWorksheet* last = nullptr;
    for (int32_t k = 0; k < count; ++k) last = InsertSheet(position + k);
    return last;
}

IXLSWorksheet* IXLSWorkSheets::AddBefore(int32_t position)
{
    if (position < 1 || position > Count()) position = Count() + 1;
    return InsertSheet(position);
}

IXLSWorksheet* IXLSWorkSheets::AddBefore(std::u16string_view name)
{
    return AddBefore(GetIndexByName(name));
}

IXLSWorksheet* IXLSWorkSheets::AddBefore(std::string_view utf8Name)
{
    return AddBefore(Utf8ToWide(utf8Name));
}

IXLSWorksheet* IXLSWorkSheets::AddBefore(IXLSWorksheet* sheet)
{
    return sheet ? InsertSheet(sheet->Index()) : Add();
}

IXLSWorksheet* IXLSWorkSheets::AddAfter(int32_t position)
{
    if (position < 1 || position > Count()) position = Count();
    return InsertSheet(position + 1);
}

IXLSWorksheet* IXLSWorkSheets::AddAfter(std::u16string_view name)
{
    return AddAfter(GetIndexByName(name));
}

IXLSWorksheet* IXLSWorkSheets::AddAfter(std::string_view utf8Name)
{
    return AddAfter(Utf8ToWide(utf8Name));
}

IXLSWorksheet* IXLSWorkSheets::AddAfter(IXLSWorksheet* sheet)
{
    return sheet ? InsertSheet(sheet->Index() + 1) : Add();
}

void IXLSWorkSheets::Delete(int32_t position)
{
    if (position < 1 || position > Count()) return;
    const auto removed = FWorkSheets[position - 1];
    FWorkSheets.erase(FWorkSheets.begin() + (position - 1));
    Renumber(position - 1);
    if (removed.get() == FActiveSheet) {
        FActiveSheet = nullptr;
        if (!FWorkSheets.empty()) FWorkSheets.front()->Activate();
    }
}

IXLSWorksheet* IXLSWorkSheets::Get(int32_t position) const
{
    if (position < 1 || position > Count()) return nullptr;
    return FWorkSheets[position - 1].get();
}

int32_t IXLSWorkSheets::GetIndexByName(std::u16string_view name) const
{
    for (const auto& sheet : FWorkSheets)
        if (sheet->Name() == name) return sheet->Index();
    return -1;
}

int32_t IXLSWorkSheets::GetIndexByName(std::string_view utf8Name) const
{
    return GetIndexByName(Utf8ToWide(utf8Name));
}

int32_t IXLSWorkSheets::GetIDByName(std::u16string_view name) const
{
    const IXLSWorksheet* sheet = Get(GetIndexByName(name));
    return sheet && sheet->SheetID() > 0 ? sheet->SheetID() : -1;
}

int32_t IXLSWorkSheets::GetIDByName(std::string_view utf8Name) const
{
    return GetIDByName(Utf8ToWide(utf8Name));
}

int32_t IXLSWorkSheets::GetIndexByID(int32_t id) const
{
    for (const auto& sheet : FWorkSheets)
        if (sheet->SheetID() == id) return sheet->Index();
    return -1;
}

std::u16string IXLSWorkSheets::GetNameByID(int32_t id) const
{
    const IXLSWorksheet* sheet = Get(GetIndexByID(id));
    return sheet ? sheet->Name() : std::u16string();
}

bool IXLSWorkSheets::CheckSheetName(int32_t skipPosition, std::u16string_view name) const
{
    if (name.size() > 31) return false;
    if (name.find_first_of(u"[:*?/\\]") != std::u16string_view::npos) return false;
    for (const auto& sheet : FWorkSheets)
        if (sheet->Index() != skipPosition && sheet->Name() == name) return false;
    return true;
}

bool IXLSWorkSheets::CheckSheetName(int32_t skipPosition, std::string_view utf8Name) const
{
    return CheckSheetName(skipPosition, Utf8ToWide(utf8Name));
}

void IXLSWorkSheets::UnselectAll()
{
    for (const auto& sheet : FWorkSheets) sheet->FSelected = false;
}

void IXLSWorkSheets::MoveSheet(int32_t from, int32_t to)
{
    if (from == to || from < 1 || from > Count() || to < 1 || to > Count()) return;
    auto sheet = FWorkSheets[from - 1];
    FWorkSheets.erase(FWorkSheets.begin() + (from - 1));
    FWorkSheets.insert(FWorkSheets.begin() + (to - 1), std::move(sheet));
    Renumber(static_cast<size_t>(std::min(from, to) - 1));
}

IXLSWorksheet* IXLSWorkSheets::InsertSheet(int32_t position)
{
    std::u16string name = NewSheetName();
    auto sheet = std::make_shared<IXLSWorksheet>(FWorkbook, NextSheetID());
    TXLSRange::_BindSheet(*sheet);
    sheet->FWorksheetName = std::move(name);
    FWorkSheets.insert(FWorkSheets.begin() + (position - 1), sheet);
    Renumber(static_cast<size_t>(position - 1));
    if (Count() == 1) sheet->Activate();
    return sheet.get();
}

std::u16string IXLSWorkSheets::NewSheetName() const
{
    for (uint32_t k = static_cast<uint32_t>(Count()) + 1;; ++k) {
        std::u16string candidate = FWorkbook->SheetNameStem() + UIntToWide(k);
        if (CheckSheetName(0, candidate)) return candidate;
    }
}

void IXLSWorkSheets::Renumber(size_t from)
{
    for (size_t k = from; k < FWorkSheets.size(); ++k)
        FWorkSheets[k]->FIndex = static_cast<uint16_t>(k + 1);
}

} // namespace vandrilo
