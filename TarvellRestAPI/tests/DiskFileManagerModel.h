#pragma once

#include "IFileManagerModel.h"
#include "IPathManager.h"

#include <QFile>
#include <QFileInfo>

// The user files read straight from the disk, as the file-manager model reads them:
// pieces from an offset, nothing while the partition is exported. For tests of what
// moves the pieces, not of the model.
class DiskFileManagerModel : public IFileManagerModel
{
public:
    explicit DiskFileManagerModel(IPathManager* paths) : m_paths(paths) {}

    QJsonObject GetFileTree() override { return QJsonObject(); }

    QByteArray ReadFileChunk(QString path, bool* valid, qint64 offset, qint64 length, bool* atEnd) override
    {
        *valid = false;
        *atEnd = false;
        ++reads;
        if (!m_paths->IsStorageAvailable())
            return QByteArray();
        QFile file(path);
        if (!file.exists())
            return QByteArray();
        if (offset >= file.size()) {
            *valid = true;
            *atEnd = true;
            return QByteArray();
        }
        if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
            return QByteArray();
        const QByteArray bytes = file.read(length);
        *valid = true;
        *atEnd = offset + bytes.size() >= file.size();
        return bytes;
    }

    bool DeleteUserFile(QString path) override { return m_paths->IsStorageAvailable() && QFile::remove(path); }

    int reads = 0;

private:
    IPathManager* m_paths;
};
