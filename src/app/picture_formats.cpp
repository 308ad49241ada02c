#include "app/picture_formats.h"

#include <QFileInfo>
#include <QImageReader>
#include <array>
#include <vector>

namespace vandrilo {

namespace {

struct TPictureKind {
    const char* Suffix;
    const char* Description;
};

// In the order the dialog lists them.
constexpr std::array<TPictureKind, 5> kPictureKinds{{
    {"jpg", "JPEG Image File"},
    {"jpeg", "JPEG Image File"},
    {"png", "Portable Network Graphics"},
    {"bmp", "Bitmaps"},
    {"ico", "Icons"},
}};

// The kinds above that this Qt installation can read (the JPEG and icon
// readers are plugins that may be missing).
std::vector<TPictureKind> ReadableKinds()
{
    const QList<QByteArray> readers = QImageReader::supportedImageFormats();
    std::vector<TPictureKind> kinds;
    for (const TPictureKind& kind : kPictureKinds)
        if (readers.contains(QByteArray(kind.Suffix))) kinds.push_back(kind);
    return kinds;
}

} // namespace

bool IsDisplayPictureFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const TPictureKind& kind : ReadableKinds())
        if (suffix == QLatin1String(kind.Suffix)) return true;
    return false;
}

QStringList PictureDialogFilters()
{
    QStringList patterns;
    QStringList filters;
    for (const TPictureKind& kind : ReadableKinds()) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(kind.Suffix);
        patterns << pattern;
        filters << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(kind.Description), pattern);
    }
    filters.prepend(QStringLiteral("All (%1)").arg(patterns.join(u' ')));
    return filters;
}

} // namespace vandrilo
