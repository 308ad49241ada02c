#pragma once

#include <vandrilo/names.h>
#include <vandrilo/palette.h>
#include <vandrilo/sheet_options.h>
#include <vandrilo/variant.h>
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
class TCompoundReader;
class TKeptStorage;
class TWorkbookFormulas;

/// Output formats of SaveAs. 1 and 2 write the workbook file; 3 to 8 are
/// text exports of the values as shown (see README.md for what each keeps).
/// HTML and RTF export every sheet, each under its name; the one-sheet
/// formats 5 to 8 export the active sheet, as the spreadsheet programs do.
enum TXLSFileFormat : int32_t {
    xlExcel5 = 1,      ///< BIFF5 workbook, stream "Book"
    xlExcel97 = 2,     ///< BIFF8 workbook, stream "Workbook" (the default)
    xlHTML = 3,        ///< A UTF-8 web page: one table per sheet, with formats and pictures.
    xlRTF = 4,         ///< Rich text: one table per sheet, with fonts, alignment and borders.
    xlCSV = 5,         ///< Comma-separated UTF-8 text, CRLF line ends.
    xlText = 6,        ///< Tab-separated UTF-8 text, CRLF line ends.
    xlUnicodeCSV = 7,  ///< Comma-separated UTF-16LE text with a byte-order mark.
    xlUnicodeText = 8, ///< Tab-separated UTF-16LE text with a byte-order mark.
};

/// What reading separated text (TXLSWorkbook::OpenText) came to: Result is
/// xlsOK (1), xlsBadFile (-5) when the file cannot be read, or xlsBadText
/// (-9) when the text is malformed or does not fit a sheet; then Line is
/// the 1-based line of the file where reading stopped and Message says why
/// ("line 3: a quoted field is never closed").
struct TXLSTextResult {
    int32_t Result = xlsOK; ///< xlsOK, xlsBadFile or xlsBadText.
    int32_t Line = 0;       ///< The 1-based line where reading stopped; 0 when it did not.
    std::string Message;    ///< Why reading stopped, in UTF-8; empty on success.
    /// Whether the text was read.
    bool Ok() const { return Result == xlsOK; }
};

class TXLSWorkbook;
using IXLSWorkBook = TXLSWorkbook; ///< The workbook by its interface name.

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

    /// The workbook's sheets (none in a new workbook).
    IXLSWorkSheets& WorkSheets() const { return *FWorkSheets; }
    /// The same as WorkSheets.
    IXLSWorkSheets& Sheets() const { return *FWorkSheets; }
    /// The active sheet; nullptr while the workbook has no sheets.
    IXLSWorksheet* ActiveSheet() const;

    /// Saving, in DefaultFileFormat when no format is given. Result codes:
    /// 1 success; -1 a format other than 1 to 8, no file name and no
    /// stream, or a failure while building or writing the file; -2 the file
    /// could not be created; -3 the memory document could not be created;
    /// -4 nothing to save (Save on a workbook never saved to a file). A
    /// failed save writes nothing to the stream and leaves an existing file
    /// of that name untouched. See docs/errors.md.
    [[nodiscard]] int32_t SaveAs(std::u16string_view fileName);
    /// Saves to a file in the given format (1 to 8).
    [[nodiscard]] int32_t SaveAs(std::u16string_view fileName, int32_t fileFormat);
    /// Saves to a file named in UTF-8, in DefaultFileFormat.
    [[nodiscard]] int32_t SaveAs(std::string_view utf8FileName);
    /// Saves to a file named in UTF-8, in the given format (1 to 8).
    [[nodiscard]] int32_t SaveAs(std::string_view utf8FileName, int32_t fileFormat);
    /// Writes the whole file to a binary stream, in DefaultFileFormat; the
    /// workbook's file name stays as it was.
    [[nodiscard]] int32_t SaveAs(std::ostream& stream);
    /// Writes the whole file to a binary stream, in the given format (1 to 8).
    [[nodiscard]] int32_t SaveAs(std::ostream& stream, int32_t fileFormat);
    /// Saves again to the file and in the format of the last SaveAs to a
    /// file.
    [[nodiscard]] int32_t Save();
    /// The workbook's defined names.
    TXLSNames Names() { return TXLSNames(*this, nullptr); }
    /// Calculates every formula of the workbook again, volatile ones (NOW,
    /// RAND, OFFSET, INDIRECT, ...) included. Results are otherwise
    /// calculated when first read after a change, and at every save.
    void Calculate();
    /// Evaluates a formula text (with or without its "=") as if it stood in
    /// cell A1 of the active sheet; Null when it does not compile or the
    /// workbook has no sheet.
    Variant Calculate(std::u16string_view formula);
    /// The same with a UTF-8 formula text.
    Variant Calculate(std::string_view utf8Formula);
    /// Reads a .xls file into this workbook, replacing everything it held:
    /// a BIFF8 workbook (stream "Workbook") or a BIFF5 one (stream
    /// "Book"). Result codes: 1 read; -5 (xlsBadFile) the file cannot be
    /// read, is no compound document, holds no workbook stream, or its
    /// records are damaged; -6 (xlsUnsupportedVersion) a workbook older
    /// than BIFF5; -7 (xlsEncrypted) an encrypted workbook and no password
    /// given (a workbook only protected against writing, encrypted with the
    /// default password, opens without one), or an encryption not read
    /// (XOR obfuscation); -8 (xlsWrongPassword) the password does not open
    /// it. RC4 and RC4 CryptoAPI encrypted workbooks are decrypted (the
    /// password given is tried first, then DefaultReadPassword); saved
    /// again, they are written unencrypted unless SetPassword is called.
    /// Formulas become formula cells (with the file's cached results as
    /// their values) and defined names names of Names().
    /// After a failure the workbook is a new, empty one. After a success
    /// FileName and FileFormat are the file's, so Save writes it back. See
    /// docs/errors.md.
    [[nodiscard]] int32_t Open(std::u16string_view fileName, std::u16string_view password = {});
    /// The same with a UTF-8 file name and password.
    [[nodiscard]] int32_t Open(std::string_view utf8FileName, std::string_view utf8Password = {});
    /// Reads a whole .xls file from a binary stream; FileName stays as it
    /// was.
    [[nodiscard]] int32_t Open(std::istream& stream, std::u16string_view password = {});
    /// Reads comma- or tab-separated text into this workbook, replacing
    /// everything it held, as one sheet named after the file (without its
    /// extension; "Sheet1" when the name cannot be a sheet's). A separator
    /// of 0 is chosen by the extension: tab for .tsv, .tab and .txt, comma
    /// otherwise. The text is UTF-8 (a byte-order mark is dropped) or
    /// UTF-16 with its byte-order mark. Fields are quoted as the
    /// spreadsheet programs write them; each becomes a typed cell: numbers
    /// (12, -3, 1,234.5, 1E5), percentages (12% is 0.12 shown as 0%),
    /// dates and times (2024-03-01, 2024-03-01 13:45:00, 13:45, 3/1/2024)
    /// as date serials with a matching date format, TRUE and FALSE as
    /// Booleans, a text starting with "=" as a formula (kept as text when
    /// it does not compile), anything else as text. More than 65,536 rows,
    /// 256 columns or 32,767 characters in a field are refused. After a
    /// failure the workbook is a new, empty one.
    [[nodiscard]] TXLSTextResult OpenText(std::u16string_view fileName, char16_t separator = 0);
    /// The same with a UTF-8 file name.
    [[nodiscard]] TXLSTextResult OpenText(std::string_view utf8FileName, char16_t separator = 0);
    /// Reads separated text from a stream into one sheet named "Sheet1".
    [[nodiscard]] TXLSTextResult OpenText(std::istream& stream, char16_t separator = u',');
    /// Nothing to release: the workbook holds no file open between saves.
    void Close() {}
    /// A folder for temporary files is never needed: answers -1.
    [[nodiscard]] int32_t SetTempDir(std::u16string_view) { return -1; }
    /// The code page of BIFF5 texts, declared in the CODEPAGE record: 874 or
    /// 1250 to 1258 (default 1252). Other values are refused (-1) and the
    /// code page stays; 1 when set. BIFF8 texts are always UTF-16.
    [[nodiscard]] int32_t SetCodePage(uint16_t codePage);
    /// The code page of BIFF5 texts (default 1252).
    uint16_t CodePage() const { return FCodePage; }

    /// Colours: index 1..56 are the workbook colours, as 0x00BBGGRR.
    uint32_t GetCustomColor2(int32_t index) const { return PaletteColor(FPalette, index); }
    /// Sets workbook colour 1..56 to a 0x00BBGGRR colour; other indexes are
    /// ignored.
    void SetCustomColor(int32_t index, uint32_t color);
    /// Returns every workbook colour to the default palette.
    void ResetColors() { FPalette = DefaultPalette(); }
    /// The colour index 1..56 nearest to a 0x00BBGGRR colour.
    int32_t FindColorIndex(uint32_t color) const { return NearestColorIndex(FPalette, color); }
    /// The whole palette, 64 entries (workbook colours 1..56 are entries 8..63).
    const TPalette& Colors() const { return FPalette; }

    /// Whether the workbook is protected (its structure, its windows or
    /// both).
    bool isProtected() const { return FProtect.FProtected; }
    /// Protects the workbook, with a password or without (empty): its
    /// structure (sheets cannot be added, removed, moved or renamed), its
    /// windows (their size and place are fixed), or both. When a password
    /// is already set, the given one must match, and protecting neither
    /// does nothing; in both cases nothing changes.
    void Protect(std::u16string_view password = {}, bool structure = true, bool windows = false);
    /// Whether the workbook's structure is protected.
    bool ProtectStructure() const { return FProtect.FProtected && FProtect.FStructure; }
    /// Whether the workbook's windows are protected.
    bool ProtectWindows() const { return FProtect.FProtected && FProtect.FWindows; }
    /// Removes the protection whatever its password; always true.
    bool UnProtect() { return FProtect.UnProtect(); }
    /// Removes the protection when it has no password or the password
    /// matches; answers whether it was removed.
    bool UnProtect(std::u16string_view password) { return FProtect.UnProtect(password, true); }
    /// Protect with a UTF-8 password.
    void Protect(std::string_view utf8Password, bool structure = true, bool windows = false);
    /// UnProtect with a UTF-8 password.
    bool UnProtect(std::string_view utf8Password) { return FProtect.UnProtect(utf8Password, true); }
    /// The workbook's protection state; for the library's own use.
    TXLSProtect& _Protect() { return FProtect; }
    /// The workbook's protection state; for the library's own use.
    const TXLSProtect& _Protect() const { return FProtect; }

    /// Sets the password the workbook is saved encrypted with (RC4
    /// CryptoAPI, 128-bit keys; a new random salt each save); empty saves
    /// it unencrypted, the default. Only the first 255 characters count,
    /// as in the spreadsheet programs. A BIFF5 save (xlExcel5) of a
    /// workbook with a password is refused (-1): BIFF5 has only a weaker
    /// scheme, and nothing is written. Open sets it back to empty.
    void SetPassword(std::u16string_view password) { FPassword = password; }
    /// The same with a UTF-8 password.
    void SetPassword(std::string_view utf8Password);
    /// The password the workbook is saved encrypted with; empty for none.
    const std::u16string& Password() const { return FPassword; }
    /// Whether the workbook is saved encrypted.
    bool HasPassword() const { return !FPassword.empty(); }
    /// The password Open tries when the one given does not open an
    /// encrypted file: "VelvetSweatshop" by default, the one the
    /// spreadsheet programs encrypt a file with when it is only protected
    /// against writing, so such files open without asking. Empty turns
    /// the attempt off. A setting: Open does not change it.
    const std::u16string& DefaultReadPassword() const { return FDefaultReadPassword; }
    /// Sets the password Open tries by default (empty for none).
    void SetDefaultReadPassword(std::u16string_view password) { FDefaultReadPassword = password; }
    /// The same with a UTF-8 password.
    void SetDefaultReadPassword(std::string_view utf8Password);

    /// The name macros know the workbook by (CODENAME); empty for none.
    /// Read from a file and saved back with it.
    const std::u16string& CodeName() const { return FCodeName; }
    /// Sets the workbook's code name; only the first 31 characters are saved.
    void SetCodeName(std::u16string_view name) { FCodeName = name; }
    /// Whether the workbook carries a macro project: the
    /// "_VBA_PROJECT_CUR" storage of the file it was opened from, kept
    /// whole and saved back unchanged (BIFF8 only; a BIFF5 save drops it).
    bool HasMacroProject() const { return FMacroProject != nullptr; }
    /// The kept macro project's storage; for the library's own use.
    const TKeptStorage* _MacroProject() const { return FMacroProject.get(); }
    /// Keeps a macro project's storage (nullptr drops it); for the
    /// library's own use.
    void _SetMacroProject(std::unique_ptr<TKeptStorage> storage);

    /// The reference style saved with the workbook: 1 A1 (default), 0 R1C1.
    int32_t ReferenceStyle() const { return FReferenceStyle; }
    /// Sets the reference style: 0 for R1C1, any other value for A1.
    void SetReferenceStyle(int32_t value) { FReferenceStyle = value != 0 ? 1 : 0; }
    /// Whether dates count from 1904 rather than 1900 (default false).
    bool Date1904() const { return F1904; }
    /// Chooses the 1904 (true) or 1900 (false) date system.
    void SetDate1904(bool value) { F1904 = value; }
    /// A flag for the library's own use; saving does not read it.
    bool _DisableGraphics() const { return FDisableGraphics; }
    /// For the library's own use.
    void _SetDisableGraphics(bool value) { FDisableGraphics = value; }

    /// The file of the last SaveAs to a file (empty before any).
    const std::u16string& FileName() const { return FFileName; }
    /// The format of the last save (0 before any).
    int32_t FileFormat() const { return FFileFormat; }
    /// The format SaveAs uses when none is given (default xlExcel97).
    int32_t DefaultFileFormat() const { return FDefaultFileFormat; }
    /// Taken as given; SaveAs refuses a code other than 1 to 8.
    void SetDefaultFileFormat(int32_t value) { FDefaultFileFormat = value; }
    /// Whether a save to a file waits until the file and its folder entry
    /// have reached the disk before it reports success (true, the default):
    /// a saved file then survives a crash or power loss right after the
    /// save. Batch jobs that write many files and can write them again may
    /// turn it off to save that wait (some milliseconds per file); the file
    /// is just as complete for every reader either way.
    bool DurableSave() const { return FDurableSave; }
    /// Turns the wait of DurableSave on or off.
    void SetDurableSave(bool value) { FDurableSave = value; }
    /// The 0-based position of the first sheet tab shown (default 0).
    int32_t FirstSheet() const { return FFirstSheet; }
    /// Sets the 0-based first tab shown, taken as given (see
    /// IXLSWorksheet::SetFirstSheet).
    void SetFirstSheet(int16_t value) { FFirstSheet = value; }

    /// Tables, for the sheets and record writers.
    TlxFormatList& _XFList() const { return *FXFList; }
    /// The shared string table; for the library's own use.
    TXLSStringTable* _SST() const { return FSST.get(); }
    /// The defined names; for the library's own use.
    TXLSCustomNames& _Names() const { return *FNames; }
    /// The external references; for the library's own use.
    TlxExternSheetSheet& _Extern() const { return *FExtern; }
    /// The drawing group shared by the sheets' drawings; for the library's
    /// own use.
    TMSODrawingGroup& _DrawingGroup() const { return *FDrawingGroup; }
    /// The formula engine, made on first use; for the library's own use.
    TWorkbookFormulas& _Formula();
    /// The stem of default sheet names ("Sheet").
    const std::u16string& SheetNameStem() const { return FSheetName; }
    /// Hands out the next sheet id; for the library's own use.
    int32_t GetNewsheetID();
    /// Advances the change counter that invalidates cached formula results.
    void Changed() { FChangeID = FChangeID == 0xFFFFFFFFu ? 1 : FChangeID + 1; }
    /// The change counter (never 0).
    uint32_t ChangeID() const { return FChangeID; }

    /// Returns the workbook to a new workbook's state, keeping the palette,
    /// the date system and the default format.
    void _Clear();

private:
    /// Reads the workbook stream of an opened compound document; fileName
    /// is kept on success unless empty.
    [[nodiscard]] int32_t OpenDocument(const TCompoundReader* document, std::u16string_view fileName,
                                       std::u16string_view password);
    [[nodiscard]] int32_t InternalSaveAs(std::u16string_view fileName, std::ostream* stream,
                                         int32_t fileFormat);
    /// The text exports (formats 3 to 8) of SaveAs.
    [[nodiscard]] int32_t InternalExport(std::u16string_view fileName, std::ostream* stream,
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
    bool FDurableSave = true;
    std::u16string FPassword;
    std::u16string FCodeName;
    std::unique_ptr<TKeptStorage> FMacroProject;
    std::u16string FDefaultReadPassword = u"VelvetSweatshop";
    int32_t FFileFormat = 0;
    std::unique_ptr<TlxExternSheetSheet> FExtern;
    std::unique_ptr<TWorkbookFormulas> FFormula;
    /// Outlives the sheets: their drawings unregister from it when freed.
    std::unique_ptr<TMSODrawingGroup> FDrawingGroup;
    uint32_t FChangeID = 1;
    int32_t FReferenceStyle = 1;
    bool FDisableGraphics = false;
};

} // namespace vandrilo
