#include "ScreenShotButtonViewController.h"

#include "DevicePath.h"
#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IPathManager.h"
#include "IViewManager.h"
#include "PartitionFiles.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
#include <climits>
#include <memory>

namespace
{
const char kScreenshotDirectory[] = "/opt/tarvell/backed/screenshots/";
const int kJpegQuality = 65;

// 000 to 999, then the plain number.
QString NumberPart(int number)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}
}

ScreenShotButtonViewController::ScreenShotButtonViewController(QPushButton* button,
                                                               ICommand* /*command*/)
    : QWidget(nullptr)
    , m_buttonIcon(QStringLiteral(":/icons/screenshot-icon-48.png"))
{
    if (button)
        button->hide();
}

ScreenShotButtonViewController::~ScreenShotButtonViewController() = default;

void ScreenShotButtonViewController::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_lastScreenshot = QImage();
}

void ScreenShotButtonViewController::Enable()
{
    m_enabled = true;
}

QString ScreenShotButtonViewController::generateScreenshotName(QString directory, int number)
{
    if (directory.isEmpty()) {
        directory = DevicePath::Map(QString::fromLatin1(kScreenshotDirectory));
        QDir folder(directory);
        if (!folder.exists() && !QDir().mkdir(directory))
            qDebug().noquote() << "Could not create the screenshot folder" << directory;
    }
    const QDir folder(directory);
    // One existence check per picture already there, walking up from the number.
    for (int n = qMax(number, 0); n < INT_MAX; ++n) {
        const QString digits = NumberPart(n);
        const QString path = folder.filePath(QStringLiteral("KTX") + digits + QStringLiteral(".JPG"));
        if (QFileInfo::exists(path))
            continue;
        // A picture saved under the older naming keeps its number.
        if (QFileInfo::exists(folder.filePath(QStringLiteral("TVA") + digits + QStringLiteral(".PNG"))))
            continue;
        return path;
    }
    return QString();
}

void ScreenShotButtonViewController::TakeScreenshot()
{
    if (!m_enabled || !m_applicationModel)
        return;
    IPathManager* pathManager = m_applicationModel->GetPathManager();
    // No space also covers a partition exported over USB: nothing is touched then, not
    // even the screenshot folder.
    if (!pathManager || !pathManager->HasFreeSpace())
        return;

    pathManager->LockStorage();
    // A link that a USB host left in the screenshot folder's place goes, and the folder is
    // made: no picture is written through it into another folder.
    PartitionFiles::MakeFolder(PartitionFiles::Root(pathManager),
                               DevicePath::Map(QString::fromLatin1(kScreenshotDirectory)));
    const QString name = generateScreenshotName(QString(), 0);
    IViewManager* viewManager = m_applicationModel->GetViewManager();
    std::unique_ptr<QImage> picture(viewManager ? viewManager->TakeFullScreenshot() : nullptr);
    if (picture)
        m_lastScreenshot = *picture;
    else
        m_lastScreenshot = QImage();

    if (name.isEmpty()) {
        LogFailure(QStringLiteral("No free screenshot name"), __LINE__);
    } else if (m_lastScreenshot.isNull()) {
        LogFailure(QStringLiteral("No picture of the display for ") + name, __LINE__);
    } else {
        // Written beside its name and renamed over it only when complete: a crash or a
        // full disk leaves no truncated picture that later presses would step over.
        QSaveFile file(name);
        if (!file.open(QIODevice::WriteOnly)) {
            LogFailure(QStringLiteral("Could not open ") + name + QStringLiteral(": ") + file.errorString(),
                       __LINE__);
        } else if (!m_lastScreenshot.save(&file, "JPG", kJpegQuality)) {
            file.cancelWriting();
            LogFailure(QStringLiteral("Could not write the screenshot ") + name, __LINE__);
        } else if (!file.commit()) {
            LogFailure(QStringLiteral("Could not save ") + name + QStringLiteral(": ") + file.errorString(),
                       __LINE__);
        }
    }
    pathManager->UnlockStorage();
}

void ScreenShotButtonViewController::LogFailure(const QString& message, int line)
{
    qDebug().noquote() << message;
    if (m_applicationModel) {
        if (ILogManager* log = m_applicationModel->GetLogManager())
            log->LogError(message, __FILE__, line);
    }
}
