#include "app/picture_formats.h"

#include <vandrilo/bitmap.h>
#include "drawing/mso_picture.h"
#include "imaging/metafile.h"
#include "imaging/picture_kind.h"
#include "imaging/picture_size.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <exception>
#include <span>

namespace vandrilo {

namespace {

struct TPictureKindFilter {
    const char* Suffix;
    const char* Description;
};

// In the order the dialog lists them.
constexpr std::array<TPictureKindFilter, 6> kPictureKinds{{
    {"jpg", "JPEG Image File"},
    {"jpeg", "JPEG Image File"},
    {"png", "Portable Network Graphics"},
    {"bmp", "Bitmaps"},
    {"wmf", "Windows Metafile"},
    {"emf", "Enhanced Metafile"},
}};

QByteArray ReadPictureBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(TMSOPicture::MaxFileSize)) return {};
    return file.readAll();
}

QImage ToImage(const TBitmap& bitmap)
{
    QImage image(bitmap.Width(), bitmap.Height(),
                 bitmap.PixelFormat() == TPixelFormat::pf32bit ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        const std::span<const uint8_t> row = bitmap.ScanLine(y);
        std::copy(row.begin(), row.end(), image.scanLine(y));
    }
    return image;
}

QImage DrawMetafile(std::span<const uint8_t> bytes, TMetafileKind kind)
{
    try {
        return ToImage(TMetafile(bytes, kind).Draw());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

QStringList PictureDialogFilters()
{
    QStringList patterns;
    QStringList filters;
    for (const TPictureKindFilter& kind : kPictureKinds) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(kind.Suffix);
        patterns << pattern;
        filters << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(kind.Description), pattern);
    }
    filters.prepend(QStringLiteral("All (%1)").arg(patterns.join(u' ')));
    return filters;
}

QImage ReadDisplayPicture(const QString& fileName)
{
    const QByteArray data = ReadPictureBytes(fileName);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
    switch (const TPictureKind kind = DetectPictureKind(bytes)) {
    case TPictureKind::Jpeg:
    case TPictureKind::Png:
        if (!IsCompletePicture(kind, bytes)) return {};
        return QImage::fromData(data, kind == TPictureKind::Jpeg ? "JPEG" : "PNG");
    case TPictureKind::Bmp: return QImage::fromData(data, "BMP");
    case TPictureKind::Wmf: return DrawMetafile(bytes, TMetafileKind::WMF);
    case TPictureKind::Emf: return DrawMetafile(bytes, TMetafileKind::EMF);
    default: return {};
    }
}

} // namespace vandrilo
