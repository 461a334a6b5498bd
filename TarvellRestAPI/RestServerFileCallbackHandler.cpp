#include "RestServerFileCallbackHandler.h"

#include "AtomicFile.h"
#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IPathManager.h"
#include "OutsideJson.h"
#include "PosixFile.h"
#include "RestServerFileProcessor.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Sizes beyond this are not whole numbers in a JSON document; no partition holds them.
const double LargestFileSize = 9.0e15;
}

RestServerFileCallbackHandler::RestServerFileCallbackHandler() = default;

RestServerFileCallbackHandler::~RestServerFileCallbackHandler()
{
    DiscardFile();
}

void RestServerFileCallbackHandler::Construct(IApplicationModel* applicationModel)
{
    m_application = applicationModel;
}

void RestServerFileCallbackHandler::Shutdown()
{
}

void RestServerFileCallbackHandler::Reset()
{
    DiscardFile();
    m_state = WaitingForDescriptor;
    m_descriptor.clear();
    // A target named by an earlier upload must never be written by this one.
    m_fileName.clear();
    m_declaredSize = 0;
    m_written = 0;
    m_allowance = 0;
    m_result = false;
    m_stored = false;
}

void RestServerFileCallbackHandler::NotifyPartStart()
{
    switch (m_state) {
    case WaitingForDescriptor:
        m_state = ReadingDescriptor;
        break;
    case ReadingDescriptor:
        // A part began before the descriptor ended: there is no checked target to write.
        LogError(QStringLiteral("Potential bad state"), __FILE__, __LINE__);
        m_state = Failed;
        break;
    case WritingFile:
        // Each file part takes the place of the one before; until this one ends whole the
        // upload has not succeeded.
        m_result = false;
        if (!StartFile())
            Fail(QStringLiteral("Failed to open upload file"));
        break;
    default:
        LogError(QStringLiteral("Illegal state"), __FILE__, __LINE__);
        break;
    }
}

void RestServerFileCallbackHandler::ProcessPartData(const char* data, int count)
{
    if (!data || count <= 0)
        return;
    switch (m_state) {
    case ReadingDescriptor:
        if (m_descriptor.size() + qint64(count) > MaximumDescriptorSize) {
            Fail(QStringLiteral("Upload descriptor too large"));
            return;
        }
        m_descriptor.append(data, count);
        break;
    case WritingFile:
        if (m_fileHandle < 0) {
            LogError(QStringLiteral("Illegal state"), __FILE__, __LINE__);
            return;
        }
        if (!WriteToFile(data, count))
            Fail(QStringLiteral("Failed to write upload file"));
        break;
    default:
        break;
    }
}

void RestServerFileCallbackHandler::NotifyPartEnd()
{
    switch (m_state) {
    case WaitingForDescriptor:
        LogError(QStringLiteral("Illegal state"), __FILE__, __LINE__);
        break;
    case ReadingDescriptor: {
        bool valid = false;
        m_fileName = GetFilename(&valid);
        m_state = valid ? WritingFile : Failed;
        if (valid) {
            // Temporaries of uploads that a power cut or a kill interrupted would
            // otherwise stay beside the user files and count against their room.
            AtomicFile::RemoveStaleTemporaries(QFileInfo(m_fileName).absolutePath());
        }
        break;
    }
    case WritingFile:
        if (m_fileHandle < 0) {
            LogError(QStringLiteral("Illegal state"), __FILE__, __LINE__);
            break;
        }
        if (FinishFile())
            m_result = true;
        else
            Fail(QStringLiteral("Failed to store upload file"));
        break;
    default:
        break;
    }
}

void RestServerFileCallbackHandler::Abort()
{
    DiscardFile();
    if (m_state != Failed && m_state != WaitingForDescriptor)
        m_state = Failed;
}

QString RestServerFileCallbackHandler::GetFilename(bool* valid)
{
    if (!valid)
        return QString();
    *valid = false;

    QJsonParseError error;
    const QJsonDocument document = OutsideJson::Parse(m_descriptor, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QString();
    const QJsonObject descriptor = document.object();
    const QString fileUri = descriptor.value(QStringLiteral("fileUri")).toString();
    qDebug().nospace().noquote() << "Got output file " << fileUri;

    // The size is optional; when given it must be a size a file can have, and the
    // upload may not bring more bytes than it declared.
    const QJsonValue sizeValue = descriptor.value(QStringLiteral("fileSize"));
    qint64 declaredSize = 0;
    if (sizeValue.isDouble()) {
        const double size = sizeValue.toDouble();
        if (!std::isfinite(size) || size < 0 || size > LargestFileSize) {
            qDebug() << "Invalid file size";
            return QString();
        }
        declaredSize = qint64(size);
    }

    if (!m_application || !m_application->GetPathManager())
        return QString();
    IPathManager* paths = m_application->GetPathManager();
    QString target;
    if (!RestServerFileProcessor::IsPathInside(paths->GetDirectory(RestServerFileProcessor::UserFileRootFolder),
                                               fileUri, &target)) {
        qDebug() << "Incorrect path provided";
        return QString();
    }
    // A new file goes into a folder that exists; an existing target must be a plain file
    // (a folder, a device or a pipe is never replaced).
    const QFileInfo targetInfo(target);
    if (!targetInfo.dir().exists() || !QFileInfo(targetInfo.absolutePath()).isDir() ||
        (targetInfo.exists() && !targetInfo.isFile()) || targetInfo.fileName().isEmpty()) {
        qDebug() << "Incorrect path provided";
        return QString();
    }
    if (!paths->HasSpaceFor(declaredSize)) {
        qDebug() << "No space!";
        return QString();
    }
    m_declaredSize = declaredSize;
    *valid = true;
    return target;
}

bool RestServerFileCallbackHandler::Complete()
{
    if (!m_result || m_fileHandle >= 0 || !m_file)
        return false;
    m_stored = m_file->Commit();
    if (!m_stored) {
        m_file->Discard();
        qDebug() << "Failed to store upload file";
    }
    m_file.reset();
    m_result = false;
    return m_stored;
}

bool RestServerFileCallbackHandler::GetFinalResult() const
{
    return m_stored;
}

bool RestServerFileCallbackHandler::StartFile()
{
    DiscardFile();
    if (m_fileName.isEmpty())
        return false;
    m_file = std::make_unique<AtomicFile>(m_fileName);
    // Created exclusively: nothing but this upload stands at the temporary's name.
    const QByteArray temporary = QFile::encodeName(m_file->TemporaryPath());
    do {
        m_fileHandle = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (m_fileHandle < 0 && errno == EINTR);
    if (m_fileHandle < 0) {
        m_file.reset();
        return false;
    }
    m_written = 0;
    m_allowance = m_declaredSize;
    return true;
}

bool RestServerFileCallbackHandler::WriteToFile(const char* data, int count)
{
    if (m_declaredSize > 0) {
        if (m_written + count > m_declaredSize) {
            qDebug() << "Upload larger than its declared size";
            return false;
        }
    } else {
        // The partition's use is measured, not counted per write: ask once per step.
        IPathManager* paths = m_application ? m_application->GetPathManager() : nullptr;
        while (m_written + count > m_allowance) {
            if (!paths || !paths->HasSpaceFor(SpaceStep)) {
                qDebug() << "No space!";
                return false;
            }
            m_allowance += SpaceStep;
        }
    }
    if (!PosixFile::WriteAll(m_fileHandle, data, count))
        return false;
    m_written += count;
    return true;
}

bool RestServerFileCallbackHandler::FinishFile()
{
    const int handle = m_fileHandle;
    m_fileHandle = -1;
    // A close that fails may have lost data the kernel still held.
    if (::close(handle) == 0)
        return true;
    m_file->Discard();
    m_file.reset();
    return false;
}

void RestServerFileCallbackHandler::DiscardFile()
{
    if (m_fileHandle >= 0) {
        ::close(m_fileHandle);
        m_fileHandle = -1;
    }
    if (m_file) {
        m_file->Discard();
        m_file.reset();
    }
}

void RestServerFileCallbackHandler::Fail(const QString& why)
{
    qDebug().noquote() << why;
    DiscardFile();
    m_state = Failed;
}

void RestServerFileCallbackHandler::LogError(const QString& message, const char* sourceFile, int line)
{
    if (m_application && m_application->GetLogManager())
        m_application->GetLogManager()->LogError(message, sourceFile, line);
    else
        qDebug().nospace().noquote() << sourceFile << ":" << line << ": " << message;
}
