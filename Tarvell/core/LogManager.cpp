#include "LogManager.h"

#include "IApplicationModel.h"
#include "IPathManager.h"
#include "PartitionFiles.h"
#include "PathManager.h"
#include "ShellCommand.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTimerEvent>

#include <cstdarg>
#include <cstring>

namespace
{
// The one log manager of the process, for the log library's callback.
LogManager* g_instance = nullptr;

const int VolatileLogsFolder = 5;
const int ApplicationLogsFolder = 6;
const int PartitionLogsFolder = 7;
const int ApplicationLogsMirrorFolder = 8;

const uint32_t LogFileSize = 8000;
const uint16_t LogFileCount = 2;
const int MirrorIntervalMs = 10000;
const int KernelLogTimeoutMs = 1500;

const QDir::Filters RegularFiles = QDir::Files | QDir::Hidden | QDir::NoSymLinks;
}

LogManager::LogManager()
{
    g_instance = this;
    // What is cleared out of the way of the program's files on the data partition is told
    // in this log.
    PartitionFiles::SetLog(this);
}

LogManager::~LogManager()
{
    // The log normally lives as long as the process; a log manager that goes earlier
    // closes its file through the library so that nothing is left holding the stream.
    if (m_log.stream)
        KLT_CloseLog(&m_log);
    if (g_instance == this) {
        g_instance = nullptr;
        PartitionFiles::SetLog(nullptr);
    }
}

void LogManager::AppendToLog(const QString& text)
{
    qDebug().noquote() << QStringLiteral("Appending to log: ") + text;
    if (!WriteLogLine("%s\n", text.toLocal8Bit().constData()))
        qDebug() << "Failed to write to log file";
}

void LogManager::LogError(const QString& message, const char* sourceFile, int line)
{
    if (!sourceFile)
        return;
    qDebug().noquote() << QStringLiteral("Appending to log: %1:%2: %3")
                              .arg(QString::fromLocal8Bit(sourceFile))
                              .arg(line)
                              .arg(message);
    if (!WriteLogLine("%s:%d: %s\n", sourceFile, line, message.toLocal8Bit().constData()))
        qDebug() << "Failed to write to log file";
}

bool LogManager::RemoveAllLogs()
{
    IPathManager* paths = Paths();
    if (!paths || !paths->IsStorageAvailable())
        return false;
    qDebug() << "Removing all application logs";
    paths->LockStorage();

    // The mirror lies on the data partition: a link in its place goes, never what it
    // points to, and each file in it is removed itself.
    MakePartitionFolder(paths, ApplicationLogsMirrorFolder);
    auto remove = [paths](int id, const QDir& folder, const QString& name) {
        if (id == ApplicationLogsMirrorFolder)
            return PartitionFiles::Remove(PartitionFiles::Root(paths), folder.absolutePath(), name);
        QFile file(folder.filePath(name));
        return !file.exists() || file.remove();
    };
    for (const int id : {ApplicationLogsFolder, ApplicationLogsMirrorFolder}) {
        const QDir folder = paths->GetDirectory(id);
        for (const QString& name : folder.entryList(RegularFiles)) {
            if (!remove(id, folder, name)) {
                paths->UnlockStorage();
                return false;
            }
        }
    }

    // The current file is closed through the library, whose closing report takes it out
    // of the splitter, and a new file is started in its place.
    if (m_log.stream) {
        KLT_CloseLog(&m_log);
        m_logOpen = false;
        if (!OpenApplicationLog()) {
            qDebug() << "Failed to reopen log file";
            paths->UnlockStorage();
            return false;
        }
    }
    paths->UnlockStorage();
    return true;
}

void LogManager::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    OpenApplicationLog();
    SaveKernelLog();
    CopySystemLogs();
    if (m_mirrorTimer == 0)
        m_mirrorTimer = startTimer(MirrorIntervalMs, Qt::CoarseTimer);
}

void LogManager::Shutdown()
{
    if (m_mirrorTimer != 0) {
        killTimer(m_mirrorTimer);
        m_mirrorTimer = 0;
    }
}

bool LogManager::OpenApplicationLog()
{
    if (KLT_OutputStreamSplitterInitialize(&m_splitter) != KLT_OK)
        return false;
    IPathManager* paths = Paths();
    if (!paths) {
        qDebug() << "Opening log failed";
        return false;
    }
    const QString basePath = paths->GetDirectory(ApplicationLogsFolder).absolutePath() + QStringLiteral("/tvllog");
    qDebug().noquote() << QStringLiteral("Starting log with basename: ") + basePath;

    KLT_LogSettings settings;
    std::memset(&settings, 0, sizeof settings);
    const QByteArray path = basePath.toLocal8Bit();
    // A path that does not fit leaves the record unterminated, which the library refuses.
    std::memcpy(settings.basePath, path.constData(), qMin(size_t(path.size()), sizeof settings.basePath));
    settings.maxFileSize = LogFileSize;
    settings.maxFileCount = LogFileCount;

    const KLT_LogCallbacks callbacks{&LogManager::LogFileStateChangedCallback};
    g_instance = this;
    if (KLT_OpenLog(&settings, &callbacks, &m_log) == KLT_OK) {
        m_logOpen = true;
        return true;
    }
    qDebug() << "Opening log failed";
    return false;
}

bool LogManager::WriteLogLine(const char* format, ...)
{
    // A log whose file went away (a rotation that could not open the next file) is
    // opened again like one that never opened.
    if (!m_log.stream)
        m_logOpen = false;
    if (!m_logOpen && !OpenApplicationLog())
        return false;

    va_list arguments;
    va_start(arguments, format);
    const int printed = KLT_OutputStreamSplitterVfPrintf(&m_splitter, format, arguments);
    va_end(arguments);
    if (printed != KLT_OK) {
        qDebug().noquote() << QStringLiteral("Had an issue writing to the log splitter: %1 %2")
                                  .arg(printed)
                                  .arg(QString::fromLatin1(KLT_Error_GetDescription(printed)));
        return false;
    }
    if (KLT_OutputStreamSplitterFlush(&m_splitter) != KLT_OK) {
        qDebug() << "Had an issue flushing the log splitter";
        return false;
    }
    if (KLT_LogUpdate(&m_log) != KLT_OK) {
        qDebug() << "Had an issue with the log update";
        return false;
    }
    return true;
}

void LogManager::OnLogFileStateChanged(KLT_Log* log, KLT_LogStateChange_t change)
{
    switch (change) {
    case KLT_LOG_FILE_OPENED:
        qDebug() << "Log file opened";
        if (log && log->stream && KLT_OutputStreamSplitterAdd(&m_splitter, log->stream) != KLT_OK)
            qDebug() << "Failed to add to stream splitter";
        break;
    case KLT_LOG_FILE_CLOSING:
        qDebug() << "Log file closing";
        if (log && log->stream && KLT_OutputStreamSplitterRemove(&m_splitter, log->stream) != KLT_OK)
            qDebug() << "Failed to remove file from stream splitter";
        break;
    case KLT_LOG_FILE_CLOSED:
        qDebug() << "Improperly handled LogFileClosed";
        break;
    default:
        break;
    }
}

bool LogManager::MirrorApplicationLogs()
{
    IPathManager* paths = Paths();
    if (!paths)
        return false;
    // The mirror is a real folder on the partition, a link in its place (or in the place
    // of the folder of the logs) removed, and whatever stands in it but a folder goes: a
    // link there is removed itself, so that the copies are written beside it, never
    // through it.
    if (!MakePartitionFolder(paths, ApplicationLogsMirrorFolder))
        return false;
    const QDir mirror = paths->GetDirectory(ApplicationLogsMirrorFolder);
    const QString root = PartitionFiles::Root(paths);
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : mirror.entryList(everything)) {
        if (PartitionFiles::KindOf(mirror.filePath(name)) == PartitionFiles::Kind::Folder)
            continue;
        if (!PartitionFiles::Remove(root, mirror.absolutePath(), name))
            return false;
    }
    // A folder that a USB host made at a log's name goes out of the way of its copy.
    const QDir logs = paths->GetDirectory(ApplicationLogsFolder);
    for (const QString& name : logs.entryList(RegularFiles)) {
        if (!PartitionFiles::Clear(root, mirror.filePath(name)) ||
            !QFile::copy(logs.filePath(name), mirror.filePath(name)))
            return false;
    }
    return true;
}

bool LogManager::CopySystemLogs()
{
    IPathManager* paths = Paths();
    // Not while the partition is exported: the first mirror tick that finds it back makes
    // the copies (the system logs live in a volatile folder, which the next boot empties).
    if (!paths || !paths->IsStorageAvailable())
        return false;
    m_systemLogsCopied = true;
    const QDir systemLogs = paths->GetDirectory(VolatileLogsFolder);
    const QDir copies = paths->GetDirectory(PartitionLogsFolder);
    const QString root = PartitionFiles::Root(paths);
    for (const QString& name : systemLogs.entryList(RegularFiles)) {
        paths->LockStorage();
        // Into a real folder of the partition, over whatever stood at the name (a link
        // is removed itself, a folder goes out of the way).
        if (MakePartitionFolder(paths, PartitionLogsFolder) && PartitionFiles::Clear(root, copies.filePath(name)))
            QFile::copy(systemLogs.filePath(name), copies.filePath(name));
        paths->UnlockStorage();
    }
    return MirrorApplicationLogs();
}

bool LogManager::SaveKernelLog()
{
    IPathManager* paths = Paths();
    if (!paths)
        return false;
    const QByteArray kernelLog = ShellCommand::Run("dmesg", KernelLogTimeoutMs);

    const QDir folder = paths->GetDirectory(VolatileLogsFolder);
    const QString current = folder.filePath(QStringLiteral("cur_dmesg_log"));
    const QString last = folder.filePath(QStringLiteral("last_dmesg_log"));
    if (QFile::exists(current)) {
        if (QFile::exists(last))
            QFile::remove(last);
        paths->LockStorage();
        QFile::copy(current, last);
        QFile::remove(current);
        paths->UnlockStorage();
    }

    QFile file(current);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 written = file.write(kernelLog);
    if (written <= 0 || written != kernelLog.size() || !file.flush())
        return false;
    file.close();
    return true;
}

void LogManager::LogFileStateChangedCallback(KLT_Log* log, KLT_LogStateChange_t change)
{
    if (g_instance)
        g_instance->OnLogFileStateChanged(log, change);
}

void LogManager::timerEvent(QTimerEvent* /*event*/)
{
    IPathManager* paths = Paths();
    if (!paths || !paths->IsStorageAvailable())
        return;
    paths->LockStorage();
    if (m_systemLogsCopied)
        MirrorApplicationLogs();
    else
        CopySystemLogs();
    paths->UnlockStorage();
}

bool LogManager::MakePartitionFolder(IPathManager* paths, int folderId)
{
    // The folder of the logs, made here where it did not stand, is hidden as the path
    // manager hides it.
    bool made = false;
    PathManager::MakeHidingTheLogFolder(paths->GetDirectory(PartitionLogsFolder).absolutePath(), [&] {
        made = PartitionFiles::MakeFolder(PartitionFiles::Root(paths), paths->GetDirectory(folderId).absolutePath(),
                                          PartitionFiles::FileInTheWay::MoveAside);
    });
    return made;
}

IPathManager* LogManager::Paths() const
{
    return m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
}
