#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace vandrilo {

// The picture kinds of the window are exactly those a workbook can hold:
// JPEG, PNG, BMP, WMF and EMF. As everywhere in the program, a file's kind
// follows its content (see DetectPictureKind), not its name; the dialog's
// filters go by extension only to list the files.

// The open-picture dialog's name filters: all kinds together first, then
// one filter per kind.
QStringList PictureDialogFilters();

// The picture in the file as the window shows it: JPEG, PNG and BMP through
// Qt's readers, WMF and EMF drawn by the library's own metafile players.
// A null image for content of any other kind, a JPEG or PNG that is not
// complete (a workbook would refuse it too), a picture that cannot be
// decoded, and a file that cannot be read.
QImage ReadDisplayPicture(const QString& fileName);

} // namespace vandrilo
