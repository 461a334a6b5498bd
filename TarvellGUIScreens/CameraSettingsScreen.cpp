/*
 * Builds a screen whose only control is the back button. Construct registers that button with the
 * buzzer as silent and wires it to the go-back command. The screen owns the button's controller
 * through a plain pointer, which the destructor deletes.
 */
#include "CameraSettingsScreen.h"

#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_CameraSettingsScreen.h"

#include <QDebug>

CameraSettingsScreen::CameraSettingsScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_CameraSettingsScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
}

CameraSettingsScreen::~CameraSettingsScreen()
{
    // Deleting a null pointer does nothing, so a screen whose Construct never built the controller
    // is destroyed without harm.
    delete m_backController;
}

QString CameraSettingsScreen::ScreenTitle()
{
    return QStringLiteral("Camera Settings");
}

void CameraSettingsScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
}

void CameraSettingsScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel) {
        // The back button and the system popups need the model: nothing to build without it.
        qDebug() << "Null application model in camera settings screen";
        return;
    }
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver())
        buzzer->RegisterSilentWidget(m_form->backButton);
    // Made only once, so a second Construct reuses the same controller and only constructs it
    // again.
    if (!m_backController)
        m_backController =
            new PushButtonViewController(m_form->backButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void CameraSettingsScreen::Shutdown()
{
    // Only forgets the model; the controller stays until the screen is destroyed.
    m_applicationModel = nullptr;
}

void CameraSettingsScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
