/*
 * Schema version 5 object: both paths go to version 6, Open wraps an existing file, Create builds
 * the tables first, and Version reports 5. Version 6's inherited table creation and Preferences
 * code read that number to pick their layout.
 */
#include "AlignmentDatabaseVersion5.h"

AlignmentDatabaseVersion5::AlignmentDatabaseVersion5(QString mainFilePath, QString secondFilePath)
    : AlignmentDatabaseVersion6(std::move(mainFilePath), std::move(secondFilePath))
{
}

AlignmentDatabaseVersion5* AlignmentDatabaseVersion5::Open(QString mainFilePath, QString secondFilePath)
{
    return new AlignmentDatabaseVersion5(std::move(mainFilePath), std::move(secondFilePath));
}

AlignmentDatabaseVersion5* AlignmentDatabaseVersion5::Create(QString mainFilePath, QString secondFilePath)
{
    return CreateWithTables<AlignmentDatabaseVersion5>(std::move(mainFilePath), std::move(secondFilePath));
}

unsigned AlignmentDatabaseVersion5::Version()
{
    return 5;
}
