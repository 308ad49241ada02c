#pragma once

#include <vandrilo/palette.h>
#include <vandrilo/sheet_options.h>
#include <vandrilo/xls_error.h>
#include <vandrilo/xls_object.h>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace vandrilo {

class IXLSWorkSheets;
class IXLSWorksheet;
class TlxFormatList;
class TXLSStringTable;
class TXLSCustomNames;
class TlxExternSheetSheet;
class TXLSBlob;
class TXLSBlobList;
class TCompoundFile;
class TMSODrawingGroup;

// Output formats of SaveAs.
enum TXLSFileFormat : int32_t {
    xlExcel5 = 1,    // BIFF5 workbook, stream "Book"
    xlExcel97 = 2,   // BIFF8 workbook, stream "Workbook" (the default)
    xlHTML = 3,
    xlRTF = 4,
    xlCSV = 5,
    xlText = 6,
    xlUnicodeCSV = 7,
    xlUnicodeText = 8,
};

class TXLSWorkbook;
using IXLSWorkBook = TXLSWorkbook;

// The root of the object model and the only entry point for saving. It owns
// every workbook-wide table (sheets, cell formats with fonts, number formats
// and styles, shared strings, names, external references, the drawing
// group, the palette). Hold it through std::shared_ptr; the last release
// destroys it and everything it owns.
//
// Saving builds every record in memory first, because BOUNDSHEET and INDEX
// records hold absolute stream positions, and then writes the "Workbook"
// stream of a compound document in one pass.
class TXLSWorkbook : public TXLSObject {
public:
    TXLSWorkbook();
    ~TXLSWorkbook() override;

    IXLSWorkSheets& WorkSheets() const { return *FWorkSheets; }
    IXLSWorkSheets& Sheets() const { return *FWorkSheets; }
    IXLSWorksheet* ActiveSheet() const;

    // Saving. Result codes: 1 success; -1 no file name and no stream, or a
    // failed write; -2 the file could not be created; -3 the memory
    // document could not be created; -4 nothing to save (Save only). A
    // failed save leaves an existing file of that name untouched.
    int32_t SaveAs(std::u16string_view fileName);
    int32_t SaveAs(std::u16string_view fileName, int32_t fileFormat);
    int32_t SaveAs(std::string_view utf8FileName);
    int32_t SaveAs(std::string_view utf8FileName, int32_t fileFormat);
    int32_t SaveAs(std::ostream& stream);
    int32_t SaveAs(std::ostream& stream, int32_t fileFormat);
    int32_t Save();
    int32_t Close() { return 1; }
    int32_t SetTempDir(std::u16string_view) { return -1; }
    int32_t SetCodePage(uint16_t codePage);

    // Colours: index 1..56 are the workbook colours, as 0x00BBGGRR.
    uint32_t GetCustomColor2(int32_t index) const { return PaletteColor(FPalette, index); }
    void SetCustomColor(int32_t index, uint32_t color);
    void ResetColors() { FPalette = DefaultPalette(); }
    int32_t FindColorIndex(uint32_t color) const { return NearestColorIndex(FPalette, color); }
    const TPalette& Colors() const { return FPalette; }

    bool isProtected() const { return FProtect.FProtected; }
    void Protect(std::u16string_view password = {}) { FProtect.Protect(password); }
    bool UnProtect() { return FProtect.UnProtect(); }
    bool UnProtect(std::u16string_view password) { return FProtect.UnProtect(password, true); }
    TXLSProtect& _Protect() { return FProtect; }

    int32_t ReferenceStyle() const { return FReferenceStyle; }
    void SetReferenceStyle(int32_t value) { FReferenceStyle = value != 0 ? 1 : 0; }
    bool Date1904() const { return F1904; }
    void SetDate1904(bool value) { F1904 = value; }
    bool _DisableGraphics() const { return FDisableGraphics; }
    void _SetDisableGraphics(bool value) { FDisableGraphics = value; }

    const std::u16string& FileName() const { return FFileName; }
    int32_t FileFormat() const { return FFileFormat; }
    int32_t DefaultFileFormat() const { return FDefaultFileFormat; }
    void SetDefaultFileFormat(int32_t value) { FDefaultFileFormat = value; }
    int32_t FirstSheet() const { return FFirstSheet; }
    void SetFirstSheet(int16_t value) { FFirstSheet = value; }

    // Tables, for the sheets and record writers.
    TlxFormatList& _XFList() const { return *FXFList; }
    TXLSStringTable* _SST() const { return FSST.get(); }
    TXLSCustomNames& _Names() const { return *FNames; }
    TlxExternSheetSheet& _Extern() const { return *FExtern; }
    TMSODrawingGroup& _DrawingGroup() const { return *FDrawingGroup; }
    const std::u16string& SheetNameStem() const { return FSheetName; }
    int32_t GetNewsheetID();
    // Advances the change counter that invalidates cached formula results.
    void Changed() { FChangeID = FChangeID == 0xFFFFFFFFu ? 1 : FChangeID + 1; }
    uint32_t ChangeID() const { return FChangeID; }

    // Records shared by the globals and the sheets: the BOF of a substream
    // (0x0005 globals, 0x0010 worksheet) and BIFF5's list of sheets for
    // formulas (selfPosition marks the sheet writing it, 0 for none).
    std::unique_ptr<TXLSBlob> BofRecord(uint16_t substreamType) const;
    int32_t StoreBiff5ExternSheets(int32_t selfPosition,
                                   const std::function<int32_t(std::unique_ptr<TXLSBlob>)>& add) const;

    // The save in progress: the format and its record size limit.
    uint16_t Limit() const { return FLimit; }
    uint16_t BiffVersion() const { return FBiffVersion; }

    // Returns the workbook to a new workbook's state, keeping the palette,
    // the date system and the default format.
    void _Clear();

private:
    int32_t InternalSaveAs(std::u16string_view fileName, std::ostream* stream, int32_t fileFormat);
    int32_t StoreWorkbook(TCompoundFile& document);
    int32_t WriteWorkbookStream(TCompoundFile& document);
    uint32_t GetBoundSheetsSize() const;
    // Appends a globals record, split into CONTINUE records when needed.
    int32_t AddRecord(TXLSBlobList& list, std::unique_ptr<TXLSBlob> record);
    void CreateTables();
    void FreeTables();
    void WireExternCallbacks();

    // The globals records, in stream order.
    int32_t StoreGlobals();
    int32_t StoreBoundSheets();
    // NAME records: user-defined names, then print areas, print titles and
    // filter ranges of the sheets.
    int32_t StoreNames(TXLSBlobList& list);
    int32_t StoreDrawingGroup(TXLSBlobList& list);

    std::u16string FSheetName = u"Sheet";
    TPalette FPalette;
    uint16_t FCodePage = 1252;
    std::unique_ptr<TlxFormatList> FXFList;
    uint32_t FDataSize = 0;
    uint32_t FBiffSize = 0;
    TXLSProtect FProtect;
    uint16_t FLimit = 8224;
    bool F1904 = false;
    std::unique_ptr<TXLSBlobList> DataList;
    std::unique_ptr<TXLSBlobList> DataList2;
    std::u16string FFileName;
    int16_t FFirstSheet = 0;
    uint16_t FBiffVersion = 0x0600;
    std::unique_ptr<IXLSWorkSheets> FWorkSheets;
    int16_t FSelected = 0;
    std::unique_ptr<TXLSCustomNames> FNames;
    std::unique_ptr<TXLSStringTable> FSST;
    int32_t FDefaultFileFormat = xlExcel97;
    int32_t FFileFormat = 0;
    std::unique_ptr<TlxExternSheetSheet> FExtern;
    // Outlives the sheets: their drawings unregister from it when freed.
    std::unique_ptr<TMSODrawingGroup> FDrawingGroup;
    uint32_t FChangeID = 1;
    int32_t FReferenceStyle = 1;
    int32_t FOriginalFileFormat = 0;
    bool FDisableGraphics = false;
};

} // namespace vandrilo
