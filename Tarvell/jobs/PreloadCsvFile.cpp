#include "PreloadCsvFile.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace PreloadCsvFile
{
QString Find(const QDir& folder, const QString& pattern, bool* found)
{
    if (!found)
        return QString();
    *found = false;
    // Regular files only: the partition is written by whatever computer it is exported
    // to, and a link or a folder taken for the file would be read and moved off the
    // partition with what it points to.
    const QStringList names =
        folder.entryList(QStringList{pattern}, QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    if (names.isEmpty())
        return QString();
    *found = true;
    return folder.absolutePath() + QLatin1Char('/') + names.first();
}

StoreResult Store(const QString& newPath, const QDir& databaseFolder, const QDir& userFileRoot,
                  const QString& pattern)
{
    const QString targetName = userFileRoot.relativeFilePath(newPath);
    if (!QFileInfo::exists(newPath))
        return StoreResult::Missing;

    // Links whose target is gone are listed too (they are "system" entries to the
    // listing), so that a stale one cannot stay behind; each entry is tried once, so an
    // entry that will not go cannot hold up the start.
    const QStringList kept = databaseFolder.entryList(
        QStringList{pattern}, QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    for (const QString& name : kept) {
        if (!QFile::remove(databaseFolder.absoluteFilePath(name)))
            return StoreResult::RemoveFailed;
    }
    return QFile::rename(newPath, databaseFolder.absolutePath() + QLatin1Char('/') + targetName)
               ? StoreResult::Stored
               : StoreResult::MoveFailed;
}

bool ParseNumber(const QString& cell, double* value)
{
    bool ok = false;
    const double number = cell.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    *value = number;
    return true;
}
}
