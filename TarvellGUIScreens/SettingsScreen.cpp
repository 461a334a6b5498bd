/*
 * Builds the settings menu by binding each of its eight buttons, through a
 * PushButtonViewController, to a navigation command taken from the application model; the screen
 * owns these controllers and deletes them in its destructor.
 */
#include "SettingsScreen.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_SettingsView.h"

#include <QDebug>

SettingsScreen::SettingsScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_SettingsView>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->PowerLabel->setText(QStringLiteral("Power"));
    m_form->SatelliteLabel->setText(QStringLiteral("Satellite"));
    m_form->AlignmentLabel->setText(QStringLiteral("Alignment"));
    m_form->OptionsLabel->setText(QStringLiteral("Options"));
    m_form->HeightLabel->setText(QStringLiteral("Height Input"));
    m_form->FactoryResetLabel->setText(QStringLiteral("Factory Reset"));
    m_form->BluetoothLabel->setText(QStringLiteral("Bluetooth"));
}

SettingsScreen::~SettingsScreen()
{
    // The list holds raw pointers, so the controllers are deleted here explicitly.
    qDeleteAll(m_buttonControllers);
}

QString SettingsScreen::ScreenTitle()
{
    return QStringLiteral("Settings");
}

void SettingsScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    // The null check returns before the shared screen parts receive a provider.
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    // The push-button controllers need no tick.
    UniversalScreenSetAnimationProvider(provider);
}

void SettingsScreen::Construct(IApplicationModel* applicationModel)
{
    // Nothing is stored before the throw, so an earlier model stays in place.
    if (!applicationModel)
        throw ExceptionCodeBadArgument;
    m_applicationModel = applicationModel;
    // Controllers are made on the first call only; later calls construct the same controllers
    // again with the new model, but their commands still come from the first model.
    if (m_buttonControllers.isEmpty()) {
        const std::pair<QPushButton*, TarvellCommand> menu[] = {
            {m_form->backButton, GoBackToPreviousScreen},
            {m_form->PowerButton, ShowDisplaySettingsScreen},
            {m_form->SatelliteButton, ShowSatelliteSettingsScreen},
            {m_form->AlignerSettingsButton, ShowAlignerSettingsScreen},
            {m_form->PreferencesButton, ShowPreferencesScreen},
            {m_form->HeightButton, ShowHeightSettingsScreen},
            {m_form->FactoryResetButton, ShowFactoryResetScreen},
            {m_form->BluetootButton, ShowBluetoothSettingsScreen},
        };
        // One controller per table row, appended in table order.
        for (const auto& entry : menu)
            m_buttonControllers.append(
                new PushButtonViewController(entry.first, applicationModel->GetCommand(entry.second)));
    }
    // Construct runs for every controller on each call, repeats included.
    for (PushButtonViewController* controller : qAsConst(m_buttonControllers))
        controller->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void SettingsScreen::Shutdown()
{
    m_applicationModel = nullptr;
}

void SettingsScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
