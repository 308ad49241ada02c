#include "app/companion.h"

#include <vandrilo/xls_error.h>
#include "base/wide_string.h"
#include "imaging/picture_kind.h"
#include "model/a1_reference.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace vandrilo {

namespace {

namespace fs = std::filesystem;

// Whether the picture's content is of a kind a workbook cannot hold (the
// kind follows the content, as in the library and the window: a JPEG named
// .png is a JPEG, PNG content under any name a PNG). A file that cannot be
// opened is not judged here: reading it fails later with its own exit code.
bool IsRefusedKind(const fs::path& picture)
{
    return std::ifstream(picture, std::ios::binary) && !IsStoredPictureKind(DetectPictureFileKind(picture));
}

// The workbook is first written beside OUTPUT under a name of its own, so
// that a refused picture or a failed save leaves OUTPUT as it was.
fs::path StagingPath(const fs::path& output)
{
    fs::path staging = output;
    staging += ".part-" + std::to_string(::getpid());
    return staging;
}

void Discard(const fs::path& staging)
{
    std::error_code ignored;
    fs::remove(staging, ignored);
}

} // namespace

TCompanionExit RunCompanion(const TPictureWorkbookOptions& options, std::ostream& out, std::ostream& err)
{
    const std::string picture = options.Picture.string();
    const std::string output = options.Output.string();
    std::error_code error;
    const fs::file_status status = fs::status(options.Picture, error);
    if (!fs::exists(status)) {
        err << "vandrilo-cli: picture not found: " << picture << '\n';
        return cePictureMissing;
    }
    // Folders, devices and pipes are no picture files (and opening a pipe
    // would wait for a writer).
    if (!fs::is_regular_file(status)) {
        err << "vandrilo-cli: cannot read picture " << picture << ": not a file\n";
        return cePictureUnreadable;
    }
    if (IsRefusedKind(options.Picture)) {
        err << "vandrilo-cli: a workbook cannot hold pictures of this kind: " << picture
            << " (not JPEG, PNG, BMP, WMF or EMF content)\n";
        return cePictureKindUnsupported;
    }

    TPictureWorkbookOptions staged = options;
    staged.Output = StagingPath(options.Output);
    TPictureWorkbookResult result;
    try {
        result = CreatePictureWorkbook(staged);
    } catch (const EXLSError& e) {
        Discard(staged.Output);
        // The picture is looked at first; when it opens, the error is about
        // the other settings, that is the command line.
        if (std::ifstream(options.Picture, std::ios::binary)) {
            err << "vandrilo-cli: " << e.what() << '\n';
            return ceUsage;
        }
        err << "vandrilo-cli: cannot read picture " << picture << ": " << e.what() << '\n';
        return cePictureUnreadable;
    } catch (const std::exception& e) {
        Discard(staged.Output);
        err << "vandrilo-cli: " << e.what() << '\n';
        return ceFailed;
    }

    if (!result.PicturePlaced) {
        Discard(staged.Output);
        err << "vandrilo-cli: cannot read picture " << picture << ": damaged or incomplete\n";
        return cePictureUnreadable;
    }
    if (result.SaveResult != xlsOK) {
        Discard(staged.Output);
        err << "vandrilo-cli: could not save " << output << " (result code " << result.SaveResult << ")\n";
        return ceSaveFailed;
    }
    fs::rename(staged.Output, options.Output, error);
    if (error) {
        Discard(staged.Output);
        err << "vandrilo-cli: could not save " << output << ": " << error.message() << '\n';
        return ceSaveFailed;
    }
    out << "Wrote " << output << ": sheet \"" << WideToUtf8(options.SheetName) << "\", picture at "
        << WideToUtf8(WriteA1(options.Row - 1, options.Column - 1)) << '\n';
    return ceSuccess;
}

} // namespace vandrilo
