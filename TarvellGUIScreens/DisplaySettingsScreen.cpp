/*
 * Lets the user set the backlight brightness and the auto shut-off delay. Construct fetches the
 * preferences model, builds the radio-button controller for the shut-off delay and the back button
 * controller, and marks the brightness slider silent for the buzzer. If the model or its
 * preferences are missing, it forgets the model and builds nothing. The slider slots, connected by
 * name in setupUi, reach the power model and buzzer only while a model is held, so they do nothing
 * before Construct and after Shutdown. The screen owns both controllers as raw pointers and frees
 * them in its destructor.
 */
#include "DisplaySettingsScreen.h"

#include "EnumeratedSettingRadioButtonViewController.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IPowerModel.h"
#include "IPreferencesModel.h"
#include "PushButtonViewController.h"
#include "ReleaseTickedController.h"
#include "TarvellCommand.h"
#include "ui_DisplaySettingsScreen.h"

#include <QDebug>
#include <QRadioButton>

namespace
{
// The brightness the application gives the backlight at start-up.
const int kStartBrightness = 50;
// The auto shut-off row: 22 pixels under its caption, 45 high.
const int kRadioRowGap = 22;
const int kRadioButtonHeight = 45;
}

DisplaySettingsScreen::DisplaySettingsScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_DisplaySettingsScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    // setupUi has already connected the value slot, but that slot returns because there is no
    // model yet. This line therefore only positions the slider and does not set the backlight.
    m_form->horizontalSlider_2->setValue(kStartBrightness);
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->AutoShutOffLabel->setText(QStringLiteral("   Auto Shut Off"));
    m_form->ScreenBrightnessLabel->setText(QStringLiteral("   Screen Brightness"));
}

DisplaySettingsScreen::~DisplaySettingsScreen()
{
    // Disconnect runs before delete, and only for the shut-off controller.
    if (m_autoShutOffController) {
        m_autoShutOffController->Disconnect();
        delete m_autoShutOffController;
    }
    delete m_backController;
}

QString DisplaySettingsScreen::ScreenTitle()
{
    return QStringLiteral("Power Settings");
}

void DisplaySettingsScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug() << "Null animation provider given to DisplaySettingsScreen";
        return;
    }
    // Kept so Shutdown can take the shut-off controller off this provider. The subscription
    // happens only if Construct has already built that controller.
    m_tickProvider = provider;
    if (m_autoShutOffController)
        provider->SubscribeForAnimationTimerTicks(m_autoShutOffController);
    UniversalScreenSetAnimationProvider(provider);
}

void DisplaySettingsScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences) {
        qDebug() << "Null application model in display settings screen";
        m_applicationModel = nullptr;
        return;
    }
    m_autoShutOffController =
        new EnumeratedSettingRadioButtonViewController(preferences->GetAutoShutOffDelaySetting(), this);
    m_autoShutOffController->Construct(applicationModel);
    m_backController =
        new PushButtonViewController(m_form->backButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver())
        buzzer->RegisterSilentWidget(m_form->horizontalSlider_2);
    UniversalScreenConstruct(applicationModel);
}

void DisplaySettingsScreen::Shutdown()
{
    ReleaseTickedController(m_tickProvider, m_autoShutOffController);
    m_applicationModel = nullptr;
}

void DisplaySettingsScreen::on_horizontalSlider_2_valueChanged(int value)
{
    if (!m_applicationModel || value < 0)
        return;
    if (IPowerModel* power = m_applicationModel->GetPowerModel())
        power->SetBrightness(static_cast<unsigned>(value));
}

void DisplaySettingsScreen::on_horizontalSlider_2_sliderPressed()
{
    if (!m_applicationModel)
        return;
    if (IBuzzerDriver* buzzer = m_applicationModel->GetBuzzerDriver())
        buzzer->ValidBeep();
}

void DisplaySettingsScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    if (m_autoShutOffController && !m_autoShutOffController->Buttons().isEmpty()) {
        const QRect caption = m_form->AutoShutOffLabel->frameGeometry();
        const auto& buttons = m_autoShutOffController->Buttons();
        // Integer division splits the caption width evenly. A 400-pixel caption with 3 buttons
        // gives 133-pixel buttons at x offsets 0, 133 and 266, leaving 1 pixel unused at the
        // right.
        const int buttonWidth = caption.width() / buttons.size();
        for (int i = 0; i < buttons.size(); ++i)
            buttons.at(i)->setGeometry(caption.left() + i * buttonWidth, caption.bottom() + kRadioRowGap,
                                       buttonWidth, kRadioButtonHeight);
    }
    UniversalScreenResizeAction();
}
