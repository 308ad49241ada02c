// EXTERNSHEET entries and NAME records into the workbook's extern ids and
// names table.
#include "reader/name_reader.h"

#include "biff/names.h"
#include "reader/biff5_formula.h"
#include "reader/book_context.h"
#include "reader/formula_reader.h"
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>

namespace vandrilo {

namespace {

// NAME option: the name is hidden.
constexpr uint16_t kNameHidden = 0x0001;

IXLSWorksheet* SheetAt(std::span<IXLSWorksheet* const> boundSheets, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < boundSheets.size()
               ? boundSheets[static_cast<size_t>(index)]
               : nullptr;
}

// The table a name belongs to; nullptr for a sheet that was not read.
TXLSCustomNames* TableOf(TBookContext& context, std::span<IXLSWorksheet* const> boundSheets,
                         const TNameRecord& name)
{
    TXLSCustomNames& root = context.Book._Names();
    if (name.SheetIndex == 0)
        return &root;
    const IXLSWorksheet* sheet = SheetAt(boundSheets, name.SheetIndex - 1);
    return sheet ? &root.SheetNames(sheet->SheetID()) : nullptr;
}

// The position of extern ids a BIFF5 3-D reference's sheets take, given
// the first time they are asked for.
uint16_t Biff5SheetPosition(TBookContext& context, bool own, uint16_t first, uint16_t last)
{
    const uint32_t key = own ? uint32_t{first} << 16 | last : TBookContext::kForeignKey;
    auto& keys = context.Biff5SheetKeys;
    for (size_t k = 0; k < keys.size(); ++k)
        if (keys[k] == key)
            return static_cast<uint16_t>(context.ExternIds.size() - keys.size() + k);
    int32_t id = TBookContext::kForeignSheets;
    if (own) {
        const IXLSWorksheet* firstSheet = SheetAt(context.BoundSheets, first);
        const IXLSWorksheet* lastSheet = SheetAt(context.BoundSheets, last);
        id = firstSheet && lastSheet
                 ? context.Book._Extern().GetExternID(firstSheet->Index(), lastSheet->Index())
                 : -1;
    }
    if (context.ExternIds.size() >= UINT16_MAX)
        return 0;
    keys.push_back(key);
    context.ExternIds.push_back(id);
    return static_cast<uint16_t>(context.ExternIds.size() - 1);
}

} // namespace

bool Biff5Formula(TBookContext& context, std::span<const uint8_t> tokens,
                  std::span<const uint8_t> extra, TCompiledFormula& out)
{
    return Biff5FormulaToBiff8(
        tokens, extra, context.Text,
        [&context](bool own, uint16_t first, uint16_t last) {
            return Biff5SheetPosition(context, own, first, last);
        },
        out);
}

void MapExternSheets(TBookContext& context, std::span<IXLSWorksheet* const> boundSheets)
{
    context.BoundSheets.assign(boundSheets.begin(), boundSheets.end());
    context.Biff5SheetKeys.clear();
    context.ExternIds.clear();
    for (const TExternSheetEntry& entry : context.Report.ExternSheets) {
        if (entry.SupBook != context.Report.OwnSupBook) {
            context.ExternIds.push_back(TBookContext::kForeignSheets);
            continue;
        }
        const IXLSWorksheet* first = SheetAt(boundSheets, entry.FirstSheet);
        const IXLSWorksheet* last = SheetAt(boundSheets, entry.LastSheet);
        context.ExternIds.push_back(
            first && last ? context.Book._Extern().GetExternID(first->Index(), last->Index()) : -1);
    }
}

void ReadNames(TBookContext& context, std::span<IXLSWorksheet* const> boundSheets)
{
    TReadReport& report = context.Report;
    std::vector<TXLSCustomName*> taken;
    context.NameIds.clear();
    for (const TNameRecord& name : report.Names) {
        TXLSCustomNames* table =
            name.BuiltIn == 0xFF ? TableOf(context, boundSheets, name) : nullptr;
        TXLSCustomName* item =
            table ? table->Add(name.Name, std::nullopt, name.Options & kNameHidden) : nullptr;
        if (!item && name.BuiltIn != xlsNamePrintArea && name.BuiltIn != xlsNamePrintTitles &&
            name.BuiltIn != xlsNameFilterDatabase)
            ++report.NamesNotTaken;
        taken.push_back(item);
        context.NameIds.push_back(item ? item->NameID() : -1);
    }
    for (size_t k = 0; k < taken.size(); ++k) {
        const TNameRecord& name = report.Names[k];
        if (!taken[k] || name.Tokens.empty())
            continue;
        TCompiledFormula file, stored;
        if (report.Biff == 8) {
            file.Bytes = name.Tokens;
            file.Bytes.insert(file.Bytes.end(), name.Extra.begin(), name.Extra.end());
            file.TokenSize = static_cast<uint16_t>(name.Tokens.size());
        }
        if ((report.Biff == 8 || Biff5Formula(context, name.Tokens, name.Extra, file)) &&
            FormulaFromFile(file, context, stored))
            taken[k]->SetFormula(std::move(stored));
        else
            ++report.NamesNotTaken;
    }
}

} // namespace vandrilo
