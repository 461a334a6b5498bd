#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

// The tree of user files on the data partition, as a REST client browses, downloads and
// deletes them.
class IFileManagerModel
{
public:
    // The node of the user-file root: "name", "fileUri", "type" "MISC.Directory",
    // "files" (metadata documents) and "subDirs" (nodes), hidden entries left out.
    virtual QJsonObject GetFileTree() = 0;
    // Up to length bytes of the file from offset; *valid tells whether the read succeeded,
    // *atEnd whether the piece reaches the end of the file.
    virtual QByteArray ReadFileChunk(QString path, bool* valid, qint64 offset, qint64 length, bool* atEnd) = 0;
    // Deletes a user file (its side file and marker stay); false when it is not there.
    virtual bool DeleteUserFile(QString path) = 0;

    virtual ~IFileManagerModel() = default;
};
