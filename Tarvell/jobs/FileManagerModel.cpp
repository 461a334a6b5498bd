#include "FileManagerModel.h"

void FileManagerModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void FileManagerModel::Shutdown()
{
}

QJsonObject FileManagerModel::GetFileTree()
{
    return QJsonObject();
}

QByteArray FileManagerModel::ReadFileChunk(QString, bool* valid, qint64, qint64, bool* atEnd)
{
    if (valid)
        *valid = false;
    if (atEnd)
        *atEnd = false;
    return QByteArray();
}

bool FileManagerModel::DeleteUserFile(QString)
{
    return false;
}
