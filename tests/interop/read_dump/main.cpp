// vandrilo_read_dump FILE (or --stream STREAMFILE) [--password PASSWORD]: reads a .xls file's
// workbook stream (taken out of the compound document by the test toolkit's reader, decrypted when
// it is encrypted) into the object model and prints what the model holds as JSON, for the
// real-reader tests to set beside what xlrd and LibreOffice read from the same file:
//   {"result": 1, "biff": 8, "date1904": false, "valueOnly": 0, "shapesNotTaken": 0,
//    "names": [[scope, name, text]],
//    "sheets": [{"name": "...", "cells": [[row, col, kind, value, numberFormat, font], ...],
//    "formulas": [[row, col, text], ...], "comments": [[row, col, text, author, visible], ...],
//    "pictures": [[row1, col1, row2, col2, byteCount, byteSum], ...],
//    "links": [[firstRow, firstCol, lastRow, lastCol, address, subAddress, tip, text], ...],
//    "charts": [[row1, col1, chartType, title, [[name, values, categories], ...]], ...],
//    "autofilter": null or {"range": [row1, col1, row2, col2],
//    "filters": [[on, criteria1, operator, criteria2], ...], "hidden": [row, ...]}}]}
// kind: "n" number, "d" date (the serial as the file holds it), "s" text,
// "b" Boolean, "e" error code, "" blank; a formula cell's kind and value are
// its result's; font: [name, twips, bold, italic]; a name's scope is its
// sheet's name or "" for the workbook. A chart series' part is its reference
// ("=Data!$B$2:$B$5"), its literal text, or its literal numbers joined by ";".
// vandrilo_read_dump --open FILE [--password PASSWORD] [--calculate] [--save OUT] reads through
// TXLSWorkbook::Open instead (result then the result of Open), calculates the workbook's formulas
// when asked, and saves the workbook read as OUT (BIFF8) when asked; "saved" gives SaveAs's
// result.

#include "base/wide_string.h"
#include "biff/string_table.h"
#include "chart/chart_shape.h"
#include "drawing/drawing_group.h"
#include "drawing/picture_frame.h"
#include "formats/format_list.h"
#include "model/cell_heap.h"
#include "model/row_info.h"
#include "model/workbook_formulas.h"
#include "reader/decryption.h"
#include "reader/workbook_reader.h"
#include "support/compound_reader.h"
#include <vandrilo/autofilter.h>
#include <vandrilo/charts.h>
#include <vandrilo/comments.h>
#include <vandrilo/hyperlinks.h>
#include <vandrilo/names.h>
#include <vandrilo/range.h>
#include <vandrilo/workbook.h>
#include <vandrilo/worksheet.h>
#include <vandrilo/worksheets.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using namespace vandrilo;

namespace {

std::string Json(std::u16string_view text)
{
    std::string out = "\"";
    for (const char c : WideToUtf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A formula cell: its result, as the model hands it out.
void ResultJson(const Variant& result, std::string& kind, std::string& value)
{
    if (result.IsString()) {
        kind = result.AsString().empty() ? "" : "s";
        value = result.AsString().empty() ? "null" : Json(result.AsString());
    } else if (result.IsBoolean()) {
        kind = "b";
        value = result.AsBoolean() ? "true" : "false";
    } else if (result.IsError()) {
        kind = "e";
        value = std::to_string(static_cast<int>(result.ErrorCode()));
    } else {
        kind = "n";
        value = Number(result.AsDouble());
    }
}

std::string CellJson(const TXLSWorkbook& book, IXLSWorksheet& sheet, const TXLSCellRef& cell,
                     int32_t row)
{
    const TlxFormatList& formats = book._XFList();
    std::string kind, value = "null";
    switch (cell.ValueType()) {
    case xlFormula:
        ResultJson(sheet.RCRange(row + 1, cell.Col() + 1, row + 1, cell.Col() + 1)->Value(), kind,
                   value);
        break;
    case xlDoubleNumber:
        kind = "n";
        value = Number(cell.DoubleValue());
        break;
    case xlDateTime:
        kind = "d";
        value = Number(cell.DoubleValue() - (book.Date1904() ? 1462 : 0));
        break;
    case xlString:
        kind = "s";
        value = Json(book._SST()->GetValue(cell.StringIndex()));
        break;
    case xlBoolean:
        kind = "b";
        value = cell.DoubleValue() > 0 ? "true" : "false";
        break;
    case xlError:
        kind = "e";
        value = std::to_string(static_cast<int>(cell.ErrorCode()));
        break;
    default:
        break;
    }
    const int32_t xf = cell.XFIndex();
    const int32_t font = formats.GetFontIndex(xf);
    const TXLSFontList& fonts = formats.Fonts();
    return "[" + std::to_string(row) + "," + std::to_string(cell.Col()) + ",\"" + kind + "\"," +
           value + "," + Json(formats.Formats().GetItem(formats.GetNumFormatIndex(xf))) + ",[" +
           Json(fonts.GetName(font)) + "," + Number(fonts.GetSize(font) * 20) + "," +
           (fonts.GetBold(font) ? "true" : "false") + "," +
           (fonts.GetItalic(font) ? "true" : "false") + "]]";
}

} // namespace

// Every stored cell of a sheet, row by row.
template <class Visit> void ForEachCell(const IXLSWorksheet& sheet, Visit&& visit)
{
    const TXLSCellHeap& cells = sheet._Cells();
    for (int32_t r = 0; r <= TXLSCellHeap::kMaxRow; ++r)
        if (const TXLSCellRow* row = cells.GetRow(r))
            for (const TXLSCellRef& cell : *row)
                visit(cell, r);
}

std::string FormulasJson(IXLSWorksheet& sheet)
{
    std::string out;
    ForEachCell(sheet, [&](const TXLSCellRef& cell, int32_t r) {
        if (cell.ValueType() != xlFormula)
            return;
        const Variant text = sheet.RCRange(r + 1, cell.Col() + 1, r + 1, cell.Col() + 1)->Formula();
        out += (out.empty() ? "[" : ",[") + std::to_string(r) + "," + std::to_string(cell.Col()) +
               "," + Json(text.AsString()) + "]";
    });
    return out;
}

std::string LinksJson(IXLSWorksheet& sheet)
{
    std::string out;
    const TXLSHyperlinks links = sheet.Hyperlinks();
    for (int32_t k = 1; k <= links.Count(); ++k) {
        const TXLSHyperlink& link = *links.Item(k);
        out += (out.empty() ? "[" : ",[") + std::to_string(link.FirstRow) + "," +
               std::to_string(link.FirstCol) + "," + std::to_string(link.LastRow) + "," +
               std::to_string(link.LastCol) + "," + Json(link.Address) + "," +
               Json(link.SubAddress) + "," + Json(link.ScreenTip) + "," + Json(link.TextToDisplay) +
               "]";
    }
    return out;
}

// The autofilter as its (0-based) area, each column's [on, criteria1,
// operator, criteria2] and the 0-based rows of the area hidden; null
// without one.
std::string AutoFilterJson(IXLSWorksheet& sheet)
{
    TXLSAutoFilter filter = sheet.AutoFilter();
    const auto range = filter.Range();
    if (!range)
        return "null";
    std::string out = "{\"range\":[" + std::to_string(range->FirstRow()) + "," +
                      std::to_string(range->FirstCol()) + "," + std::to_string(range->LastRow()) +
                      "," + std::to_string(range->LastCol()) + "],\"filters\":[";
    const TXLSFilters filters = filter.Filters();
    for (int32_t k = 1; k <= filters.Count(); ++k) {
        const TXLSFilter& f = *filters.Item(k);
        out += (k > 1 ? ",[" : "[") + std::string(f.On ? "true" : "false") + "," +
               Json(f.Criteria1) + "," + std::to_string(f.Operator) + "," + Json(f.Criteria2) + "]";
    }
    out += "],\"hidden\":[";
    bool first = true;
    for (int32_t row = range->FirstRow(); row <= range->LastRow(); ++row) {
        if (!sheet._RowInfo().GetHidden(row))
            continue;
        out += (first ? "" : ",") + std::to_string(row);
        first = false;
    }
    return out + "]}";
}

// Comments as (0-based) cell, text, author and whether shown.
std::string CommentsJson(IXLSWorksheet& sheet)
{
    std::string out;
    const TXLSComments comments = sheet.Comments();
    for (int32_t k = 1; k <= comments.Count(); ++k) {
        const auto note = comments.Item(k);
        out += (k > 1 ? ",[" : "[") + std::to_string(note->Row() - 1) + "," +
               std::to_string(note->Column() - 1) + "," + Json(note->Text()) + "," +
               Json(note->Author()) + "," + (note->Visible() ? "true" : "false") + "]";
    }
    return out;
}

// Pictures as their anchor's cells and the size and byte sum of their
// stored picture.
std::string PicturesJson(IXLSWorksheet& sheet)
{
    std::string out;
    const TMsoShapeList& shapes = sheet._Drawing().Shapes();
    const TMSOPictureList& store = sheet._Drawing().DrawingGroup().Pictures();
    for (int32_t k = 0; k < shapes.Count(); ++k) {
        const auto* frame = dynamic_cast<const TMSOShapePictureFrame*>(shapes.Items(k));
        const TMSOPicture* picture =
            frame ? store.Item(static_cast<int32_t>(frame->PictureId()) - 1) : nullptr;
        if (!picture)
            continue;
        uint64_t sum = 0;
        for (const uint8_t byte : picture->Data())
            sum += byte;
        const TMsoFbtClientAnchor& a = frame->ClientAnchor();
        out += (out.empty() ? "[" : ",[") + std::to_string(a.Row1()) + "," +
               std::to_string(a.Col1()) + "," + std::to_string(a.Row2()) + "," +
               std::to_string(a.Col2()) + "," + std::to_string(picture->Data().size()) + "," +
               std::to_string(sum) + "]";
    }
    return out;
}

std::string ChartSourceJson(TXLSWorkbook& book, IXLSWorksheet& sheet, const TChartSource& source)
{
    if (source.Reference)
        return Json(u"=" +
                    book._Formula().Print(*source.Reference, &sheet, 0, 0, TFormulaKind::Name));
    std::string numbers;
    for (const double number : source.Numbers)
        numbers += (numbers.empty() ? "" : ";") + std::to_string(number);
    return source.Numbers.empty() ? Json(source.Text) : "\"" + numbers + "\"";
}

// Charts as their anchor's first cell, type constant, title and series.
std::string ChartsJson(TXLSWorkbook& book, IXLSWorksheet& sheet)
{
    std::string out;
    const TXLSChartObjects& charts = sheet.ChartObjects();
    for (int32_t k = 1; k <= charts.Count(); ++k) {
        const auto shape = std::dynamic_pointer_cast<TMSOShapeChart>(charts.Item(k)->_Shape());
        const TChartModel& model = shape->Model();
        const TMsoFbtClientAnchor& a = shape->ClientAnchor();
        out += (k > 1 ? ",[" : "[") + std::to_string(a.Row1()) + "," + std::to_string(a.Col1()) +
               "," + std::to_string(model.ChartType) + "," + Json(model.Title) + ",[";
        for (size_t s = 0; s < model.Series.size(); ++s) {
            const TChartSeriesModel& series = model.Series[s];
            out += (s > 0 ? ",[" : "[") + ChartSourceJson(book, sheet, series.Name) + "," +
                   ChartSourceJson(book, sheet, series.Values) + "," +
                   ChartSourceJson(book, sheet, series.Categories) + "]";
        }
        out += "]]";
    }
    return out;
}

std::string NamesJson(TXLSWorkbook& book)
{
    std::string out;
    const auto add = [&](const TXLSNames& names, std::u16string_view scope) {
        for (int32_t k = 1; k <= names.Count(); ++k)
            out += (out.empty() ? "[" : ",[") + Json(scope) + "," + Json(names.Name(k)) + "," +
                   Json(names.RefersTo(names.Name(k)).AsString()) + "]";
    };
    add(book.Names(), u"");
    for (int32_t k = 1; k <= book.WorkSheets().Count(); ++k)
        add(book.WorkSheets().Get(k)->Names(), book.WorkSheets().Get(k)->Name());
    return out;
}

std::string DumpJson(TXLSWorkbook& book, int32_t result, const TReadReport& report)
{
    std::string out = "{\"result\":" + std::to_string(result) +
                      ",\"biff\":" + std::to_string(report.Biff) +
                      ",\"date1904\":" + (book.Date1904() ? "true" : "false") +
                      ",\"valueOnly\":" + std::to_string(report.FormulasValueOnly) +
                      ",\"shapesNotTaken\":" + std::to_string(report.ShapesNotTaken) +
                      ",\"names\":[" + NamesJson(book) + "],\"sheets\":[";
    for (int32_t k = 1; k <= book.WorkSheets().Count(); ++k) {
        IXLSWorksheet& sheet = *book.WorkSheets().Get(k);
        out += (k > 1 ? ",{\"name\":" : "{\"name\":") + Json(sheet.Name()) + ",\"cells\":[";
        bool first = true;
        ForEachCell(sheet, [&](const TXLSCellRef& cell, int32_t r) {
            out += (first ? "" : ",") + CellJson(book, sheet, cell, r);
            first = false;
        });
        out += "],\"formulas\":[" + FormulasJson(sheet) + "],\"comments\":[" + CommentsJson(sheet) +
               "],\"pictures\":[" + PicturesJson(sheet) + "],\"links\":[" + LinksJson(sheet) +
               "],\"charts\":[" + ChartsJson(book, sheet) + "],\"autofilter\":" +
                   AutoFilterJson(sheet) + "}";
    }
    return out + "]";
}

// --open FILE [--password PASSWORD] [--save OUT]
int OpenAndSave(int argc, char** argv)
{
    std::string password, save;
    bool calculate = false;
    for (int k = 3; k < argc; ++k) {
        const std::string option = argv[k];
        if (option == "--calculate")
            calculate = true;
        else if (option == "--password" && k + 1 < argc)
            password = argv[++k];
        else if (option == "--save" && k + 1 < argc)
            save = argv[++k];
    }
    TXLSWorkbook book;
    const int32_t result = book.Open(std::string_view(argv[2]), password);
    if (result == xlsOK && calculate)
        book.Calculate();
    TReadReport report;
    report.Biff = book.FileFormat() == xlExcel5 ? 5 : 8;
    std::string out = DumpJson(book, result, report);
    if (!save.empty())
        out += ",\"saved\":" + std::to_string(book.SaveAs(std::string_view(save), xlExcel97));
    std::fputs((out + "}\n").c_str(), stdout);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--open")
        return OpenAndSave(argc, argv);
    std::string password;
    if (argc >= 4 && std::string(argv[argc - 2]) == "--password") {
        password = argv[argc - 1];
        argc -= 2;
    }
    const bool rawStream = argc == 3 && std::string(argv[1]) == "--stream";
    if (argc != 2 && !rawStream) {
        std::fprintf(
            stderr, "usage: vandrilo_read_dump FILE | --stream STREAMFILE [--password PASSWORD]\n");
        return 2;
    }
    std::ifstream in(argv[argc - 1], std::ios::binary);
    vandrilo::testing::Bytes stream((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (!rawStream) {
        try {
            vandrilo::testing::Document document = vandrilo::testing::ReadDocument(stream);
            auto found = document.streams.find(u"Workbook");
            if (found == document.streams.end())
                found = document.streams.find(u"Book");
            if (found == document.streams.end()) {
                std::fprintf(stderr, "no workbook stream\n");
                return 1;
            }
            stream = found->second;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "not a compound document: %s\n", error.what());
            return 1;
        }
    }
    TXLSWorkbook book;
    TReadReport report;
    bool decrypted = false;
    int32_t result = DecryptWorkbookStream(stream, Utf8ToWide(password), decrypted);
    if (result == xlsOK)
        result = ReadWorkbookStream(stream, book, report, {}, decrypted);
    const std::string out = DumpJson(book, result, report) + "}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
