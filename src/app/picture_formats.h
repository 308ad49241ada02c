#pragma once

#include <QString>
#include <QStringList>

namespace vandrilo {

// The picture kinds the window shows: JPEG, PNG, BMP and icons, each as far
// as this Qt installation has a reader for it. The kind follows the file's
// extension (case-insensitive), not its content.

// True when the window shows files with this file name's extension.
bool IsDisplayPictureFile(const QString& fileName);

// The open-picture dialog's name filters: all shown kinds together first,
// then one filter per kind.
QStringList PictureDialogFilters();

} // namespace vandrilo
