#pragma once

#include "ReportFixture.h"

#include <QDirIterator>
#include <QFileInfo>

// A copy of an instrument root, hidden files and all, for a test that tries one operation
// on many copies of the same instrument. A side file names its report by the report's
// whole path: in the copy it names the copy's, as the instrument's own would.
inline bool CopyTheInstrument(const QString& from, const QString& to)
{
    const QDir source(from);
    QDirIterator files(from, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        QByteArray bytes = HostFiles::Read(path);
        if (path.endsWith(QLatin1String(".metadata")))
            bytes.replace(QFile::encodeName(QFileInfo(from).canonicalFilePath()) + "/opt/",
                          QFile::encodeName(QFileInfo(to).canonicalFilePath()) + "/opt/");
        if (!HostFiles::Put(target, bytes))
            return false;
    }
    return true;
}
