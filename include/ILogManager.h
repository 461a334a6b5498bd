#pragma once

#include "ObservableModel.h"

#include <QString>

// The application log: free text and error entries from any part of the program, kept
// in rotated files and mirrored onto the data partition so that they survive there.
class ILogManager : public ObservableModel
{
public:
    // Writes the text as one line, without time stamp or prefix.
    virtual void AppendToLog(const QString& text) = 0;
    // Writes "<sourceFile>:<line>: <message>" as one line; a null source file writes
    // nothing.
    virtual void LogError(const QString& message, const char* sourceFile, int line) = 0;
    // Deletes every application log file and its mirror, then starts a new log file.
    virtual bool RemoveAllLogs() = 0;
};
