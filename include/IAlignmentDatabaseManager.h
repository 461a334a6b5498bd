#pragma once

class IAlignmentDatabase;

// Which alignment database the program works with: chosen, upgraded or created at
// start-up and handed out to everyone who stores or reads measurements.
class IAlignmentDatabaseManager
{
public:
    // The open database, or null when there is none: before start-up has chosen one,
    // after shutdown, or when the stored file is of a schema this firmware cannot read.
    virtual IAlignmentDatabase* GetDatabase() = 0;
};
