#pragma once

#include "AlignmentDatabaseVersion6.h"

// Schema version 5: as version 6, with a Preferences row that ends at the roll precision.
class AlignmentDatabaseVersion5 : public AlignmentDatabaseVersion6
{
public:
    AlignmentDatabaseVersion5(QString mainFilePath, QString secondFilePath);

    // A database object for an existing file; touches no file. The caller owns it.
    static AlignmentDatabaseVersion5* Open(QString mainFilePath, QString secondFilePath);
    // A database object whose tables are created first; on failure it logs "Unable to
    // create database tables" and still returns the object. The caller owns it.
    static AlignmentDatabaseVersion5* Create(QString mainFilePath, QString secondFilePath);

    unsigned Version() override;
};
