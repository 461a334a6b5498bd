#include "ScreenShotButtonViewController.h"

#include "DevicePath.h"
#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IPathManager.h"
#include "IViewManager.h"
#include "PartitionFiles.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QPushButton>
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
    // The folder itself is made, as a real folder, by the press that takes the picture.
    if (directory.isEmpty())
        directory = DevicePath::Map(QString::fromLatin1(kScreenshotDirectory));
    const QDir folder(directory);
    // Whatever stands at a name takes its number: a link, even one whose target is
    // missing, a FIFO, a folder, as well as a picture.
    const auto taken = [](const QString& path) {
        return PartitionFiles::KindOf(path) != PartitionFiles::Kind::Missing;
    };
    // One existence check per picture already there, walking up from the number.
    for (int n = qMax(number, 0); n < INT_MAX; ++n) {
        const QString digits = NumberPart(n);
        const QString path = folder.filePath(QStringLiteral("KTX") + digits + QStringLiteral(".JPG"));
        if (taken(path))
            continue;
        // A picture saved under the older naming keeps its number.
        if (taken(folder.filePath(QStringLiteral("TVA") + digits + QStringLiteral(".PNG"))))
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
    const QString partitionRoot = PartitionFiles::Root(pathManager);
    // Whatever a USB host left in the screenshot folder's place goes (a link or FIFO
    // removed, a file moved aside whole), and the folder is made: no picture is written
    // through a link into another folder, and a file there stops no screenshot.
    PartitionFiles::MakeFolder(partitionRoot, DevicePath::Map(QString::fromLatin1(kScreenshotDirectory)),
                              PartitionFiles::FileInTheWay::MoveAside);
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
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        // Written beside its name and renamed over it only when complete: a crash or a
        // full disk leaves no truncated picture that later presses would step over. Nothing
        // that stands at the name or its temporary's is followed.
        bool opened = false;
        if (!buffer.open(QIODevice::WriteOnly) || !m_lastScreenshot.save(&buffer, "JPG", kJpegQuality))
            LogFailure(QStringLiteral("Could not write the screenshot ") + name, __LINE__);
        else if (!PartitionFiles::Write(partitionRoot, name, jpeg, &opened))
            LogFailure((opened ? QStringLiteral("Could not save ") : QStringLiteral("Could not open ")) + name,
                       __LINE__);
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
