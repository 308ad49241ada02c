#include <vandrilo/workbook.h>

#include "base/code_page.h"
#include "base/wide_string.h"
#include "biff/extern_sheet.h"
#include "biff/names.h"
#include "biff/string_table.h"
#include "cfb/kept_storage.h"
#include "drawing/drawing_group.h"
#include "formats/format_list.h"
#include "model/cell_heap.h"
#include "model/workbook_formulas.h"
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

namespace vandrilo {

TXLSWorkbook::TXLSWorkbook()
    : FPalette(DefaultPalette()), FDrawingGroup(std::make_unique<TMSODrawingGroup>())
{
    CreateTables();
}

TXLSWorkbook::~TXLSWorkbook() { FreeTables(); }

void TXLSWorkbook::FreeTables()
{
    // The string table goes before the sheets, so that freeing their cells
    // does not hand every text back to it one by one.
    for (int32_t k = 1; k <= FWorkSheets->Count(); ++k)
        FWorkSheets->Get(k)->_Cells().Context().SST = nullptr;
    FSST.reset();
    FWorkSheets.reset();
    FFormula.reset();
    FNames.reset();
    FExtern.reset();
    FXFList.reset();
}

void TXLSWorkbook::CreateTables()
{
    FWorkSheets = std::make_unique<IXLSWorkSheets>(this);
    FXFList = std::make_unique<TlxFormatList>();
    FXFList->CreateDefault();
    FSST = std::make_unique<TXLSStringTable>();
    FNames = std::make_unique<TXLSCustomNames>();
    FExtern = std::make_unique<TlxExternSheetSheet>();
    WireExternCallbacks();
}

void TXLSWorkbook::WireExternCallbacks()
{
    FExtern->SetGetSheetIDByName(
        [this](const std::u16string& name) { return FWorkSheets->GetIDByName(name); });
    FExtern->SetGetSheetIndexByID([this](int32_t id) { return FWorkSheets->GetIndexByID(id); });
    FExtern->SetGetSheetNameByIndex([this](int32_t position) {
        const IXLSWorksheet* sheet = FWorkSheets->Get(position);
        return sheet ? sheet->Name() : std::u16string();
    });
    FExtern->SetGetExcel5BookExternID([this]() { return FWorkSheets->Count() + 1; });
    FExtern->SetGetNameByID([this](int32_t id) { return FNames->GetNameByID(id); });
    FExtern->SetGetNameStoreIndexByID(
        [this](int32_t id) { return FNames->GetNameStoreIndexByID(id); });
    FExtern->SetGetNameIDByName([this](const std::u16string& name, int32_t sheetID) {
        return FNames->GetNameIDByName(name, sheetID);
    });
    FExtern->SetGetSheetIDByNameID([this](int32_t id) { return FNames->GetSheetIDByNameID(id); });
}

void TXLSWorkbook::_Clear()
{
    FProtect = TXLSProtect();
    FPassword.clear();
    FCodeName.clear();
    FMacroProject.reset();
    FreeTables();
    FDrawingGroup->Clear();
    CreateTables();
    FReferenceStyle = 1;
}

IXLSWorksheet* TXLSWorkbook::ActiveSheet() const { return FWorkSheets->ActiveSheet(); }

TWorkbookFormulas& TXLSWorkbook::_Formula()
{
    if (!FFormula) FFormula = std::make_unique<TWorkbookFormulas>(*this);
    return *FFormula;
}

void TXLSWorkbook::Calculate()
{
    Changed(); // every result is stale: all are calculated again
    _Formula().CalculateAll();
}

Variant TXLSWorkbook::Calculate(std::u16string_view formula)
{
    const IXLSWorksheet* sheet = ActiveSheet();
    if (!sheet) return Variant::Null();
    if (!formula.empty() && formula.front() == u'=') formula.remove_prefix(1);
    return _Formula().Calculate(formula, *sheet);
}

void TXLSWorkbook::Protect(std::u16string_view password, bool structure, bool windows)
{
    if ((!structure && !windows) || !FProtect.Protect(password))
        return;
    FProtect.FStructure = structure;
    FProtect.FWindows = windows;
}

void TXLSWorkbook::Protect(std::string_view utf8Password, bool structure, bool windows)
{
    Protect(Utf8ToWide(utf8Password), structure, windows);
}

void TXLSWorkbook::_SetMacroProject(std::unique_ptr<TKeptStorage> storage)
{
    FMacroProject = std::move(storage);
}

void TXLSWorkbook::SetPassword(std::string_view utf8Password)
{
    SetPassword(Utf8ToWide(utf8Password));
}

void TXLSWorkbook::SetDefaultReadPassword(std::string_view utf8Password)
{
    SetDefaultReadPassword(Utf8ToWide(utf8Password));
}

Variant TXLSWorkbook::Calculate(std::string_view utf8Formula) { return Calculate(Utf8ToWide(utf8Formula)); }

int32_t TXLSWorkbook::GetNewsheetID() { return FWorkSheets->NextSheetID(); }

int32_t TXLSWorkbook::SetCodePage(uint16_t codePage)
{
    if (!IsWindowsCodePage(codePage)) return -1;
    FCodePage = codePage;
    return 1;
}

void TXLSWorkbook::SetCustomColor(int32_t index, uint32_t color)
{
    if (index < 1 || index > 56) return;
    FPalette[index + 7] = {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                           static_cast<uint8_t>(color >> 16), 0};
}

int32_t TXLSWorkbook::SaveAs(std::u16string_view fileName)
{
    return InternalSaveAs(fileName, nullptr, FDefaultFileFormat);
}

int32_t TXLSWorkbook::SaveAs(std::u16string_view fileName, int32_t fileFormat)
{
    return InternalSaveAs(fileName, nullptr, fileFormat);
}

int32_t TXLSWorkbook::SaveAs(std::string_view utf8FileName)
{
    return SaveAs(Utf8ToWide(utf8FileName));
}

int32_t TXLSWorkbook::SaveAs(std::string_view utf8FileName, int32_t fileFormat)
{
    return SaveAs(Utf8ToWide(utf8FileName), fileFormat);
}

int32_t TXLSWorkbook::SaveAs(std::ostream& stream)
{
    return InternalSaveAs({}, &stream, FDefaultFileFormat);
}

int32_t TXLSWorkbook::SaveAs(std::ostream& stream, int32_t fileFormat)
{
    return InternalSaveAs({}, &stream, fileFormat);
}

int32_t TXLSWorkbook::Save()
{
    if (FFileName.empty()) return xlsNothingToSave;
    const std::u16string fileName = FFileName;
    return InternalSaveAs(fileName, nullptr, FFileFormat);
}

} // namespace vandrilo
