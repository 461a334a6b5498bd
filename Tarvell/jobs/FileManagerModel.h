#pragma once

#include "IApplicationSubModel.h"
#include "IFileManagerModel.h"

// The user files of the data partition as a REST client sees them: the whole tree with
// the metadata document of every file, files read in pieces, and deletion.
class FileManagerModel : public IFileManagerModel, public IApplicationSubModel
{
public:
    FileManagerModel() = default;
    FileManagerModel(const FileManagerModel&) = delete;
    FileManagerModel& operator=(const FileManagerModel&) = delete;

    QJsonObject GetFileTree() override;
    QByteArray ReadFileChunk(QString path, bool* valid, qint64 offset, qint64 length, bool* atEnd) override;
    bool DeleteUserFile(QString path) override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

private:
    IApplicationModel* m_applicationModel = nullptr;
};
