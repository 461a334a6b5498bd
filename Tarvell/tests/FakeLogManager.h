#pragma once

#include "ILogManager.h"

#include <QList>
#include <QString>
#include <QStringList>

// An application log for tests: it keeps what would have been written, so a test can
// check the message, the reporting source file and the line of every error entry.
class FakeLogManager : public ILogManager
{
public:
    struct ErrorEntry
    {
        QString message;
        QString sourceFile;
        int line;
    };

    void AppendToLog(const QString& text) override { appended.append(text); }

    // A null source file writes nothing, as in the real log.
    void LogError(const QString& message, const char* sourceFile, int line) override
    {
        if (!sourceFile)
            return;
        errors.append({message, QString::fromLocal8Bit(sourceFile), line});
    }

    bool RemoveAllLogs() override
    {
        ++removals;
        if (!removeSucceeds)
            return false;
        appended.clear();
        errors.clear();
        return true;
    }

    QStringList appended;
    QList<ErrorEntry> errors;
    int removals = 0;
    // False makes the removal fail and keep what was written.
    bool removeSucceeds = true;
};
