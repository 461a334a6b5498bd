#pragma once

#include "IApplicationSubModel.h"
#include "ILogManager.h"
#include "KLT_Log.h"
#include "KLT_OutputStreamSplitter.h"

#include <QObject>

class IApplicationModel;
class IPathManager;

// The application log: text and error entries go through the output stream splitter into
// the current file of the KLT log, which rotates by size. At start the kernel log is saved
// and the system logs are copied onto the data partition (or at the first tick that finds
// it no longer exported); from then on the application log files are mirrored there every
// 10 seconds, so that they survive on the partition
// that the technician can take off the instrument over USB.
class LogManager : public QObject, public ILogManager, public IApplicationSubModel
{
    Q_OBJECT

public:
    LogManager();
    ~LogManager() override;
    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;

    void AppendToLog(const QString& text) override;
    void LogError(const QString& message, const char* sourceFile, int line) override;
    bool RemoveAllLogs() override;

    // Opens the log, saves the kernel log, copies the system logs and starts the mirror.
    void Construct(IApplicationModel* applicationModel) override;
    // Stops the mirror, which needs the path manager that the shutdown deletes; the log
    // itself stays open until the process ends.
    void Shutdown() override;

    bool OpenApplicationLog();
    bool WriteLogLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void OnLogFileStateChanged(KLT_Log* log, KLT_LogStateChange_t change);
    // Replaces the mirror on the data partition with copies of the application log files;
    // the caller holds the storage lock.
    bool MirrorApplicationLogs();
    bool CopySystemLogs();
    bool SaveKernelLog();

    // Given to the log library; reaches the one log manager of the process.
    static void LogFileStateChangedCallback(KLT_Log* log, KLT_LogStateChange_t change);

protected:
    // The mirror tick.
    void timerEvent(QTimerEvent* event) override;

private:
    IPathManager* Paths() const;
    // Makes the folder of the data partition a real folder (a link in its place, or in
    // the place of a folder above it, removed); whether it is one.
    static bool MakePartitionFolder(IPathManager* paths, int folderId);

    IApplicationModel* m_applicationModel = nullptr;
    bool m_logOpen = false;
    // The 10-second mirror timer while it runs, else 0.
    int m_mirrorTimer = 0;
    // Whether this boot's system logs were copied onto the partition; a start while it is
    // exported leaves that to the first tick that finds it back.
    bool m_systemLogsCopied = false;
    KLT_Log m_log{};
    KLT_OutputStreamSplitter m_splitter{};
};
