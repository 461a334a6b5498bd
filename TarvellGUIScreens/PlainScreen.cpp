/*
 * Draws a placeholder screen: a centred white title on a blue background and, when asked, a
 * translucent 110-pixel column on the left holding a back button. The constructor builds the
 * widgets. Construct binds the button to the go-back command once, and resizeEvent stretches the
 * title over the width the column leaves.
 */
#include "PlainScreen.h"

#include "IApplicationModel.h"
#include "PanelLook.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"

#include <QDebug>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

PlainScreen::PlainScreen(QWidget* parent, const QString& title, bool withBackButton,
                         bool noPowerOff, bool noCharger, bool noCalibrationWarning)
    : IScreen(parent, false, noPowerOff, noCharger, noCalibrationWarning)
    , m_title(title)
    , m_titleLabel(new QLabel(this))
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color:rgb(55, 96, 146);"));
    m_titleLabel->setObjectName(QStringLiteral("TitleLabel"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(
        QStringLiteral("font: 28pt \"Arial\";\ncolor:white;\nbackground-color:rgba(0,0,0,0);"));
    m_titleLabel->setText(title);
    if (withBackButton) {
        auto* menuBar = new QWidget(this);
        menuBar->setObjectName(QStringLiteral("widget"));
        // The column is 110 wide, the same width resizeEvent keeps clear to the left of the title.
        menuBar->setGeometry(0, 0, 110, 480);
        menuBar->setStyleSheet(QStringLiteral("background-color:rgba(50,50,50,100);\n"));
        // The arrow at the top of the column, its caption under it.
        m_backButton = new QPushButton(menuBar);
        m_backButton->setObjectName(QStringLiteral("backButton"));
        m_backButton->setGeometry(15, 55, 82, 82);
        m_backButton->setStyleSheet(QString::fromLatin1(PanelLook::kButtonStyleSheet));
        m_backButton->setIcon(QIcon(QStringLiteral(":/icons/Apps-Go-Left-icon-72.png")));
        m_backButton->setIconSize(QSize(72, 72));
        auto* backLabel = new QLabel(QStringLiteral("Back"), menuBar);
        backLabel->setObjectName(QStringLiteral("BackLabel"));
        backLabel->setGeometry(18, 140, 76, 20);
        backLabel->setAlignment(Qt::AlignCenter);
        backLabel->setStyleSheet(
            QStringLiteral("font: 14pt \"Arial\";\ncolor:white;\nbackground-color:rgba(0,0,0,0);"));
    }
}

PlainScreen::~PlainScreen()
{
    // The controller is made only in Construct, so on a screen without a back button, or one never
    // constructed, it is null and the delete does nothing.
    delete m_backController;
}

QString PlainScreen::ScreenTitle()
{
    return m_title;
}

void PlainScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // The !m_backController test keeps a second Construct from binding the button again; a null
    // model leaves the button without a controller.
    if (m_backButton && applicationModel && !m_backController) {
        m_backController = new PushButtonViewController(
            m_backButton, applicationModel->GetCommand(GoBackToPreviousScreen));
        m_backController->Construct(applicationModel);
    }
    UniversalScreenConstruct(applicationModel);
}

void PlainScreen::Shutdown()
{
    m_applicationModel = nullptr;
}

void PlainScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    // A null provider is logged and otherwise ignored, so the base's shared setup is skipped.
    if (!provider) {
        qDebug().noquote() << "Null animation provider given to " + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
}

void PlainScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    // ScreenTitle is read again here, so a subclass whose override changes the title sees the
    // label follow on each visit.
    m_titleLabel->setText(ScreenTitle());
}

IApplicationModel* PlainScreen::ApplicationModel() const
{
    return m_applicationModel;
}

void PlainScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    // Example: with the back column on an 800-pixel-wide screen the title spans x 110 to 800, 690
    // wide; without the column it takes the whole width.
    const int left = m_backButton ? 110 : 0;
    m_titleLabel->setGeometry(left, 0, width() - left, height());
    UniversalScreenResizeAction();
}
