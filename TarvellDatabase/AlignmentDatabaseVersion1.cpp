/*
 * Version-1 behaviour on top of the version-2 database class: the same queries and deletions, with
 * extra progress logging. Saves succeed without writing when the aligner has nothing to store.
 */
#include "AlignmentDatabaseVersion1.h"

#include "IAlignerModel.h"

#include <QDebug>

AlignmentDatabaseVersion1::AlignmentDatabaseVersion1(QString mainFilePath, QString secondFilePath)
    : AlignmentDatabaseVersion2(std::move(mainFilePath), std::move(secondFilePath))
{
}

AlignmentDatabaseVersion1* AlignmentDatabaseVersion1::Open(QString mainFilePath, QString secondFilePath)
{
    return new AlignmentDatabaseVersion1(std::move(mainFilePath), std::move(secondFilePath));
}

AlignmentDatabaseVersion1* AlignmentDatabaseVersion1::Create(QString mainFilePath, QString secondFilePath)
{
    return CreateWithTables<AlignmentDatabaseVersion1>(std::move(mainFilePath), std::move(secondFilePath));
}

unsigned AlignmentDatabaseVersion1::Version()
{
    return 1;
}

bool AlignmentDatabaseVersion1::GetIDForSiteIdentifier(sqlite3* connection, const QString& identifier, qint64* key)
{
    // A failed lookup fails the call. A key of 0 or less is returned without a log line.
    if (!AlignmentDatabaseVersion2::GetIDForSiteIdentifier(connection, identifier, key))
        return false;
    if (*key > 0)
        qDebug() << "Grabbed sitekey " << *key;
    return true;
}

bool AlignmentDatabaseVersion1::SaveCurrentSiteInformation(sqlite3* connection, IAlignerModel* aligner)
{
    if (!connection || !aligner)
        return false;
    // An aligner without site information stores nothing, and that counts as success. Otherwise
    // the base class's save decides the result.
    if (!aligner->GetSiteInformation())
        return true;
    return AlignmentDatabaseVersion2::SaveCurrentSiteInformation(connection, aligner);
}

bool AlignmentDatabaseVersion1::SaveCurrentPathInformation(sqlite3* connection, IAlignerModel* aligner)
{
    if (!connection || !aligner)
        return false;
    if (aligner->GetPathInformation())
        AlignmentDatabaseVersion2::SaveCurrentPathInformation(connection, aligner);
    return true;
}
