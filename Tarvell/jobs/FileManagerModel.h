#pragma once

#include "IApplicationSubModel.h"
#include "IFileManagerModel.h"

#include <QDir>

class IPathManager;

// The user files of the data partition as a REST client sees them: the whole tree with
// the metadata document of every file, files read in pieces, and deletion. Only what
// lies inside the user-file root once ".." and links are resolved is read or deleted.
class FileManagerModel : public IFileManagerModel, public IApplicationSubModel
{
public:
    FileManagerModel() = default;
    FileManagerModel(const FileManagerModel&) = delete;
    FileManagerModel& operator=(const FileManagerModel&) = delete;

    QJsonObject GetFileTree() override;
    // A negative offset or length, a folder, or a path outside the user files gives
    // nothing with both flags false.
    QByteArray ReadFileChunk(QString path, bool* valid, qint64 offset, qint64 length, bool* atEnd) override;
    bool DeleteUserFile(QString path) override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // The node of one folder with its files and, below, its subfolders. Hidden entries
    // and symbolic links are left out: a link to a parent folder would recurse forever.
    QJsonObject BuildDirectoryNode(QDir directory);

private:
    bool IsUserFile(const QString& path, QString* resolvedPath);
    IPathManager* Paths() const;
    void LogError(const QString& message, int line) const;

    IApplicationModel* m_applicationModel = nullptr;
};
