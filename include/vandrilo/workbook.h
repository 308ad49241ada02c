#pragma once

#include <vandrilo/palette.h>
#include <vandrilo/sheet_options.h>
#include <vandrilo/xls_error.h>
#include <vandrilo/xls_object.h>

#include <cstdint>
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
class TMSODrawingGroup;

/// Output formats of SaveAs. Only the two workbook formats are written;
/// every other code is refused (-1).
enum TXLSFileFormat : int32_t {
    xlExcel5 = 1,  ///< BIFF5 workbook, stream "Book"
    xlExcel97 = 2, ///< BIFF8 workbook, stream "Workbook" (the default)
    /// Text exports, not part of the library.
    xlHTML = 3,
    xlRTF = 4,
    xlCSV = 5,
    xlText = 6,
    xlUnicodeCSV = 7,
    xlUnicodeText = 8,
};

class TXLSWorkbook;
using IXLSWorkBook = TXLSWorkbook;

/// The root of the object model and the only entry point for saving. It owns
/// every workbook-wide table (sheets, cell formats with fonts, number formats
/// and styles, shared strings, names, external references, the drawing
/// group, the palette). Hold it through std::shared_ptr; the last release
/// destroys it and everything it owns.
///
/// Saving builds every record in memory first, because BOUNDSHEET and INDEX
/// records hold absolute stream positions, and then writes the "Workbook"
/// stream of a compound document in one pass (see TWorkbookWriter).
class TXLSWorkbook : public TXLSObject {
public:
    TXLSWorkbook();
    ~TXLSWorkbook() override;

    IXLSWorkSheets& WorkSheets() const { return *FWorkSheets; }
    IXLSWorkSheets& Sheets() const { return *FWorkSheets; }
    IXLSWorksheet* ActiveSheet() const;

    /// Saving, in DefaultFileFormat when no format is given. Result codes:
    /// 1 success; -1 a format other than 1 and 2, no file name and no
    /// stream, or a failure while building or writing the file; -2 the file
    /// could not be created; -3 the memory document could not be created;
    /// -4 nothing to save (Save on a workbook never saved to a file). A
    /// failed save writes nothing to the stream and leaves an existing file
    /// of that name untouched. See docs/errors.md.
    [[nodiscard]] int32_t SaveAs(std::u16string_view fileName);
    [[nodiscard]] int32_t SaveAs(std::u16string_view fileName, int32_t fileFormat);
    [[nodiscard]] int32_t SaveAs(std::string_view utf8FileName);
    [[nodiscard]] int32_t SaveAs(std::string_view utf8FileName, int32_t fileFormat);
    [[nodiscard]] int32_t SaveAs(std::ostream& stream);
    [[nodiscard]] int32_t SaveAs(std::ostream& stream, int32_t fileFormat);
    /// Saves again to the file and in the format of the last SaveAs to a
    /// file.
    [[nodiscard]] int32_t Save();
    /// Nothing to release: the workbook holds no file open between saves.
    void Close() {}
    /// A folder for temporary files is never needed: answers -1.
    [[nodiscard]] int32_t SetTempDir(std::u16string_view) { return -1; }
    /// The code page of BIFF5 texts, declared in the CODEPAGE record: 874 or
    /// 1250 to 1258 (default 1252). Other values are refused (-1) and the
    /// code page stays; 1 when set. BIFF8 texts are always UTF-16.
    [[nodiscard]] int32_t SetCodePage(uint16_t codePage);
    uint16_t CodePage() const { return FCodePage; }

    /// Colours: index 1..56 are the workbook colours, as 0x00BBGGRR.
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
    const TXLSProtect& _Protect() const { return FProtect; }

    int32_t ReferenceStyle() const { return FReferenceStyle; }
    void SetReferenceStyle(int32_t value) { FReferenceStyle = value != 0 ? 1 : 0; }
    bool Date1904() const { return F1904; }
    void SetDate1904(bool value) { F1904 = value; }
    bool _DisableGraphics() const { return FDisableGraphics; }
    void _SetDisableGraphics(bool value) { FDisableGraphics = value; }

    const std::u16string& FileName() const { return FFileName; }
    /// The format of the last save (0 before any).
    int32_t FileFormat() const { return FFileFormat; }
    int32_t DefaultFileFormat() const { return FDefaultFileFormat; }
    /// Taken as given; SaveAs refuses a code other than 1 and 2.
    void SetDefaultFileFormat(int32_t value) { FDefaultFileFormat = value; }
    int32_t FirstSheet() const { return FFirstSheet; }
    void SetFirstSheet(int16_t value) { FFirstSheet = value; }

    /// Tables, for the sheets and record writers.
    TlxFormatList& _XFList() const { return *FXFList; }
    TXLSStringTable* _SST() const { return FSST.get(); }
    TXLSCustomNames& _Names() const { return *FNames; }
    TlxExternSheetSheet& _Extern() const { return *FExtern; }
    TMSODrawingGroup& _DrawingGroup() const { return *FDrawingGroup; }
    const std::u16string& SheetNameStem() const { return FSheetName; }
    int32_t GetNewsheetID();
    /// Advances the change counter that invalidates cached formula results.
    void Changed() { FChangeID = FChangeID == 0xFFFFFFFFu ? 1 : FChangeID + 1; }
    uint32_t ChangeID() const { return FChangeID; }

    /// Returns the workbook to a new workbook's state, keeping the palette,
    /// the date system and the default format.
    void _Clear();

private:
    [[nodiscard]] int32_t InternalSaveAs(std::u16string_view fileName, std::ostream* stream,
                                         int32_t fileFormat);
    void CreateTables();
    void FreeTables();
    void WireExternCallbacks();

    std::u16string FSheetName = u"Sheet";
    TPalette FPalette;
    uint16_t FCodePage = 1252;
    std::unique_ptr<TlxFormatList> FXFList;
    TXLSProtect FProtect;
    bool F1904 = false;
    std::u16string FFileName;
    int16_t FFirstSheet = 0;
    std::unique_ptr<IXLSWorkSheets> FWorkSheets;
    std::unique_ptr<TXLSCustomNames> FNames;
    std::unique_ptr<TXLSStringTable> FSST;
    int32_t FDefaultFileFormat = xlExcel97;
    int32_t FFileFormat = 0;
    std::unique_ptr<TlxExternSheetSheet> FExtern;
    /// Outlives the sheets: their drawings unregister from it when freed.
    std::unique_ptr<TMSODrawingGroup> FDrawingGroup;
    uint32_t FChangeID = 1;
    int32_t FReferenceStyle = 1;
    bool FDisableGraphics = false;
};

} // namespace vandrilo
