#pragma once

#include "IAlignmentDatabaseManager.h"
#include "IFirmwareUpgradeModel.h"
#include "IRestServerModel.h"

#include <QStringList>

// The firmware-upgrade model as the upgrade wizard sees it: StartUpgrade answers what the
// test sets; the requests are logged ("Start", "Reset").
class ScriptedFirmwareUpgradeModel : public IFirmwareUpgradeModel
{
public:
    bool IsUpgradeInProgress() override { return started; }
    bool IsUpgradeComplete() override { return false; }
    bool StartUpgrade() override
    {
        calls.append(QStringLiteral("Start"));
        started = startResult;
        return startResult;
    }
    void ResetUpgrade() override
    {
        calls.append(QStringLiteral("Reset"));
        started = false;
    }
    int GetUpgradeProgress() override { return 0; }

    bool startResult = true;
    bool started = false;
    QStringList calls;
};

// The REST server reduced to its switch: starts and stops are logged ("Start", "Stop").
class RecordingRestServerModel : public IRestServerModel
{
public:
    void Start() override
    {
        calls.append(QStringLiteral("Start"));
        running = true;
    }
    void Stop() override
    {
        calls.append(QStringLiteral("Stop"));
        running = false;
    }
    bool Running() override { return running; }
    SharedQueue<DataChunk*>* RequestChunkQueue() override { return nullptr; }
    SharedQueue<DataChunk*>* ResponseChunkQueue() override { return nullptr; }

    bool running = false;
    QStringList calls;
};

// Hands out the database the test opened (a real file of some schema version), or null as
// when no file could be used.
class SettableDatabaseManager : public IAlignmentDatabaseManager
{
public:
    IAlignmentDatabase* GetDatabase() override { return database; }

    IAlignmentDatabase* database = nullptr;
};
