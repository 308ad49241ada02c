#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace vandrilo::testing {

// A picture file ("*.jpg") that exists but that this process cannot open
// for reading, or an empty text when there is none: a file without
// permissions, or, for root (whom permissions do not stop), a link to a
// write-only kernel file.
inline QString UnreadableFile(const QString& directory)
{
    const QString own = QDir(directory).filePath(QStringLiteral("locked.jpg"));
    QFile file(own);
    if (file.open(QIODevice::WriteOnly)) file.close();
    QFile::setPermissions(own, QFileDevice::WriteOwner);
    const QString link = QDir(directory).filePath(QStringLiteral("kernel.jpg"));
    for (const char* target : {"/sys/bus/pci/rescan", "/sys/bus/pci/drivers_probe"})
        if (QFileInfo::exists(QString::fromLatin1(target)) && QFile::link(QString::fromLatin1(target), link)) break;

    for (const QString& candidate : {own, link}) {
        QFile probe(candidate);
        if (QFileInfo::exists(candidate) && !probe.open(QIODevice::ReadOnly)) return candidate;
    }
    return {};
}

} // namespace vandrilo::testing
