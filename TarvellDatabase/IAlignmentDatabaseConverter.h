#pragma once

#include <QString>

// One upgrade of the main database file to the next schema version. Convert takes the
// path of the main file and gives true when the file now holds the next version, false
// with the file exactly as it was.
class IAlignmentDatabaseConverter
{
public:
    virtual bool Convert(QString& mainFilePath) = 0;
    virtual ~IAlignmentDatabaseConverter() = default;
};
