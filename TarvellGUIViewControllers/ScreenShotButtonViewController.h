#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class IApplicationModel;
class ICommand;
class QPushButton;

// The title bar's screenshot button, unlocked by the administrator for service work: each
// press saves a JPEG picture of the whole display as the next free KTX###.JPG in the
// screenshot folder of the data partition. A plain widget that is never shown.
class ScreenShotButtonViewController : public QWidget
{
    Q_OBJECT

public:
    // Hides the button until the title bar enables it. The command is not used: it only
    // stands for the press.
    ScreenShotButtonViewController(QPushButton* button, ICommand* command);
    ~ScreenShotButtonViewController() override;

    void Construct(IApplicationModel* applicationModel);
    void Enable();

    // The full path of the first free screenshot name from the number on. An empty
    // directory means the instrument's screenshot folder, created when missing. A name is
    // free when nothing stands there, not even a link whose target is missing. A number
    // whose picture of the older naming (TVA###.PNG) is there is skipped too.
    QString generateScreenshotName(QString directory, int number);

public slots:
    void TakeScreenshot();

private:
    void LogFailure(const QString& message, int line);

    IApplicationModel* m_applicationModel = nullptr;
    QImage m_buttonIcon;
    bool m_enabled = false;
    QImage m_lastScreenshot;
};
