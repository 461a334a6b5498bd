/*
 * Serves as the base of the list screens. A subclass constructor calls UseForm with its Back and
 * View Report buttons. Construct then wraps Back in a controller bound to the
 * GoBackToPreviousScreen command, lets the subclass build its controllers (keeping the list's),
 * and adds the controller of the USB notice popup. UseForm must run before Construct, which reads
 * the button and popup it stores, and Construct must run before SetAnimationTimerProvider, which
 * subscribes only controllers that already exist.
 */
#include "WorkOrderScreen.h"

#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "MassStorageDetectViewController.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "TextPopupView.h"
#include "ViewController.h"

#include <QDebug>
#include <QPushButton>

WorkOrderScreen::WorkOrderScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
{
}

WorkOrderScreen::~WorkOrderScreen() = default;

void WorkOrderScreen::UseForm(QPushButton* back, QPushButton* openReport)
{
    m_backButton = back;
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    const QString charge = QStringLiteral("Please turn unit off to charge");
    m_massStoragePopup = new TextPopupView(charge, charge, this);
    m_massStoragePopup->hide();
    connect(openReport, &QPushButton::clicked, this, &WorkOrderScreen::OpenReportsClicked);
}

void WorkOrderScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // With no model, nothing is built: every controller stays null, and the later hooks skip them.
    if (!applicationModel)
        return;
    m_backController = std::make_unique<PushButtonViewController>(m_backButton,
                                                                  applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);
    m_listController = ConstructControllers(applicationModel);
    m_massStorageController = std::make_unique<MassStorageDetectViewController>(m_massStoragePopup);
    m_massStorageController->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void WorkOrderScreen::Shutdown()
{
    m_applicationModel = nullptr;
    // Only the list controller is disconnected; the back and USB controllers stay as built.
    if (m_listController)
        m_listController->Disconnect();
}

void WorkOrderScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    if (m_listController)
        m_listController->UpdateView();
    if (m_massStorageController)
        m_massStorageController->ForceUpdate();
}

void WorkOrderScreen::OpenReportsClicked()
{
    if (m_massStorageController)
        m_massStorageController->ForceUpdate();
}

void WorkOrderScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        // A null provider is logged with the screen's title, and nothing is subscribed.
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
    if (m_listController)
        provider->SubscribeForAnimationTimerTicks(m_listController.get());
    if (m_massStorageController)
        provider->SubscribeForAnimationTimerTicks(m_massStorageController.get());
}

void WorkOrderScreen::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize before the shared resize action runs.
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
