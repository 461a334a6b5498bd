/*
 * Lets the user edit the Bluetooth display name. Construct must run before
 * SetAnimationTimerProvider: it builds the name controller on the text box and Accept button, the
 * back controller on Cancel, and a keyboard focus presenter when a view manager exists. An
 * accepted name sends the screen back to the previous one.
 */
#include "BluetoothDisplayNameScreen.h"

#include "BluetoothDisplayNameUpdateViewController.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "ICommand.h"
#include "IViewManager.h"
#include "KeyboardFocusAutoPresenter.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_BluetoothDisplayNameScreen.h"

#include <QDebug>

BluetoothDisplayNameScreen::BluetoothDisplayNameScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_BluetoothDisplayNameScreen>())
{
    m_form->setupUi(this);
    // Empty window flags and a styled background let the screen's style sheet background be
    // painted.
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->DisplayNameLabel->setText(QStringLiteral("Display Name:"));
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->RejectLabel->setText(QStringLiteral("Cancel"));
}

BluetoothDisplayNameScreen::~BluetoothDisplayNameScreen() = default;

QString BluetoothDisplayNameScreen::ScreenTitle()
{
    return QStringLiteral("Bluetooth Display Name");
}

void BluetoothDisplayNameScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    // Without a model or view manager no presenter is made, so the text box gets no keyboard
    // auto-focus.
    if (IViewManager* viewManager = applicationModel ? applicationModel->GetViewManager() : nullptr) {
        m_presenter = new KeyboardFocusAutoPresenter(viewManager, this);
        m_presenter->AddToQwertyAutoFocusList(m_form->DisplayNameTextBox);
        m_presenter->Construct(applicationModel);
    }
    m_nameController =
        new BluetoothDisplayNameUpdateViewController(m_form->DisplayNameTextBox, m_form->AcceptButton, this);
    m_nameController->Construct(applicationModel);
    connect(m_nameController, &BluetoothDisplayNameUpdateViewController::DisplayNameAccepted, this,
            &BluetoothDisplayNameScreen::DisplayNameUpdated);
    m_backController = std::make_unique<PushButtonViewController>(
        m_form->CancelButton, applicationModel ? applicationModel->GetCommand(GoBackToPreviousScreen) : nullptr);
    m_backController->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void BluetoothDisplayNameScreen::Shutdown()
{
}

void BluetoothDisplayNameScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    // The text box takes focus every time the screen appears, and the name controller, once
    // constructed, refreshes its display.
    m_form->DisplayNameTextBox->setFocus(Qt::OtherFocusReason);
    if (m_nameController)
        m_nameController->UpdateDisplay();
}

void BluetoothDisplayNameScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    // A null provider is only logged: neither the controller nor the universal screen parts get
    // subscribed.
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    // The controller is subscribed only when Construct has already created it.
    if (m_nameController)
        provider->SubscribeForAnimationTimerTicks(m_nameController);
    UniversalScreenSetAnimationProvider(provider);
}

void BluetoothDisplayNameScreen::DisplayNameUpdated(bool /*accepted*/)
{
    // Goes back whatever the accepted flag, but only if the command exists and is enabled;
    // otherwise the screen stays.
    ICommand* back = m_applicationModel ? m_applicationModel->GetCommand(GoBackToPreviousScreen) : nullptr;
    if (back && back->IsEnabled())
        back->Execute();
}

void BluetoothDisplayNameScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
