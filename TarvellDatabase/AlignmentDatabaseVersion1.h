#pragma once

#include "AlignmentDatabaseVersion2.h"

// Schema version 1: as version 2, with a Preferences row that ends at the Z gain, and
// target-entry rows that stay as they are when the aligner has no target (later versions
// remove them).
class AlignmentDatabaseVersion1 final : public AlignmentDatabaseVersion2
{
public:
    AlignmentDatabaseVersion1(QString mainFilePath, QString secondFilePath);

    // A database object for an existing file; touches no file. The caller owns it.
    static AlignmentDatabaseVersion1* Open(QString mainFilePath, QString secondFilePath);
    // A database object whose tables are created first; on failure it logs "Unable to
    // create database tables" and still returns the object. The caller owns it.
    static AlignmentDatabaseVersion1* Create(QString mainFilePath, QString secondFilePath);

    unsigned Version() override;

protected:
    bool LogsReadProgress() override { return true; }
    bool GetIDForSiteIdentifier(sqlite3* connection, const QString& identifier, qint64* key) override;
    bool SaveCurrentSiteInformation(sqlite3* connection, IAlignerModel* aligner) override;
    // The path row is stored when there is one to store; the result is true either way.
    bool SaveCurrentPathInformation(sqlite3* connection, IAlignerModel* aligner) override;
};
