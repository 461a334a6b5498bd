/*
 * Runs the Options screen. Construct builds controllers that bind the sound button, two
 * radio-button rows and five navigation buttons to the preferences model and its commands.
 * SetAnimationTimerProvider puts the sound switch and both rows on the tick, and resizeEvent
 * places the rows beside their captions. Shutdown takes the rows off the tick and deletes them;
 * the destructor deletes whatever remains. ScreenWillAppear rebuilds the lower header on each
 * visit.
 */
#include "PreferencesScreen.h"

#include "BooleanSettingPushbuttonViewController.h"
#include "EnumeratedSettingRadioButtonViewController.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IPreferencesModel.h"
#include "IViewManager.h"
#include "LabelFit.h"
#include "PushButtonViewController.h"
#include "ReleaseTickedController.h"
#include "TarvellCommand.h"
#include "TarvellScreen.h"
#include "ui_PreferencesScreen.h"

#include <QDebug>
#include <QRadioButton>

namespace
{
// A row starts 20 pixels right of its caption and ends 39 pixels before the screen's edge;
// its buttons are 45 high, centred on the caption.
const int kRowGap = 20;
const int kRowRightMargin = 39;
const int kRadioButtonHeight = 45;
}

PreferencesScreen::PreferencesScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_PreferencesScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->TechIdLabel->setText(QStringLiteral("Tech ID"));
    m_form->UnitsAndFormatsHeader->setText(QStringLiteral("   Units / Formats"));
    m_form->DistanceUnitsLabel->setText(QStringLiteral("Distance Units:"));
    m_form->DateFormatLabel->setText(QStringLiteral("Date Format:"));
    m_form->CalibrationLabel->setText(QStringLiteral("Calibration"));
    m_form->FirmwareUpgradeLabel->setText(QStringLiteral("Firmware Upgrade"));
    m_form->TimeZoneLabel->setText(QStringLiteral("Time Zone"));
    m_form->SoundLabel->setText(QStringLiteral("Sound On/Off"));
}

PreferencesScreen::~PreferencesScreen()
{
    // Shutdown nulls both rows through ReleaseTickedController, so this loop finds them only when
    // Shutdown did not run; each is disconnected from its setting before deletion.
    for (EnumeratedSettingRadioButtonViewController* row : {m_distanceUnitsController, m_dateFormatController}) {
        if (row) {
            row->Disconnect();
            delete row;
        }
    }
    // Shutdown leaves the sound switch alone, so it is disconnected and deleted only here.
    if (m_soundController) {
        m_soundController->Disconnect();
        delete m_soundController;
    }
    qDeleteAll(m_buttonControllers);
}

void PreferencesScreen::ScreenWillAppear(IApplicationModel* applicationModel)
{
    // Falls back on the model kept by Construct when called with null; with neither, or with no
    // preferences model, the header keeps its last text.
    IApplicationModel* model = applicationModel ? applicationModel : m_applicationModel;
    IPreferencesModel* preferences = model ? model->GetPreferencesModel() : nullptr;
    if (!preferences)
        return;
    // A missing setting shows as serial 0 or an empty firmware string rather than stopping the
    // header.
    const int serialNumber = preferences->GetSerialNumberSetting() ? preferences->GetSerialNumberSetting()->GetValue() : 0;
    const QString firmware =
        preferences->GetGnssFirmwareVersionSetting() ? preferences->GetGnssFirmwareVersionSetting()->GetValue() : QString();
    // Example: serial 1234 and firmware 2.1 give "Options SN: 1234 GNSS FW: 2.1".
    m_form->OtherSettingsHeader->setText(QStringLiteral("Options") + QStringLiteral(" SN: ") +
                                         QString::number(serialNumber, 10) + QStringLiteral(" GNSS FW: ") + firmware);
    // A long firmware version shrinks the heading to fit.
    FitLabelText(m_form->OtherSettingsHeader);
}

QString PreferencesScreen::ScreenTitle()
{
    return QStringLiteral("Options");
}

void PreferencesScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    // Kept so that Shutdown can take the rows off the same provider.
    m_tickProvider = provider;
    // A controller is subscribed only if Construct built it first; a row not yet made is skipped.
    if (m_distanceUnitsController)
        provider->SubscribeForAnimationTimerTicks(m_distanceUnitsController);
    if (m_dateFormatController)
        provider->SubscribeForAnimationTimerTicks(m_dateFormatController);
    if (m_soundController)
        provider->SubscribeForAnimationTimerTicks(m_soundController);
    UniversalScreenSetAnimationProvider(provider);
}

void PreferencesScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    // Without preferences nothing is built: every controller stays null, and the destructor, the
    // layout and the tick code all skip them.
    if (!preferences) {
        qDebug() << "Null application model in preferences screen";
        return;
    }
    m_soundController =
        new BooleanSettingPushbuttonViewController(preferences->GetSoundEnabledSetting(), m_form->SoundButton);
    m_soundController->Construct(applicationModel);

    m_distanceUnitsController =
        new EnumeratedSettingRadioButtonViewController(preferences->GetDistanceUnitsSetting(), this);
    m_distanceUnitsController->Construct(applicationModel);
    m_dateFormatController = new EnumeratedSettingRadioButtonViewController(preferences->GetDateFormatSetting(), this);
    m_dateFormatController->Construct(applicationModel);

    // Each navigation button gets its own controller bound to the command in the same table entry.
    const std::pair<QPushButton*, TarvellCommand> buttons[] = {
        {m_form->backButton, GoBackToPreviousScreen},
        {m_form->FirmwareUpgradeButton, ShowFirmwareUpgradeScreen},
        {m_form->CalibrateButton, ShowCalibrationSelectScreen},
        {m_form->TimeZoneButton, ShowTimeZoneScreen},
        {m_form->TechIdButton, ShowTechIdEntryScreen},
    };
    for (const auto& button : buttons) {
        auto* controller = new PushButtonViewController(button.first, applicationModel->GetCommand(button.second));
        controller->Construct(applicationModel);
        m_buttonControllers.append(controller);
    }
    // The help button has no command controller. It is registered with the buzzer directly and
    // wired to HelpButtonPressed; UniqueConnection keeps a second Construct from connecting it
    // twice.
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver())
        buzzer->RegisterValidWidget(m_form->HelpButton);
    connect(m_form->HelpButton, &QPushButton::pressed, this, &PreferencesScreen::HelpButtonPressed,
            Qt::UniqueConnection);
    UniversalScreenConstruct(applicationModel);
}

void PreferencesScreen::HelpButtonPressed()
{
    // Does nothing before Construct or after Shutdown, while the kept model is null.
    if (IViewManager* viewManager = m_applicationModel ? m_applicationModel->GetViewManager() : nullptr)
        viewManager->PresentScreen(Help);
}

void PreferencesScreen::Shutdown()
{
    // Each call unsubscribes, disconnects, deletes and nulls its row, so a repeated Shutdown only
    // forgets the model again.
    ReleaseTickedController(m_tickProvider, m_distanceUnitsController);
    ReleaseTickedController(m_tickProvider, m_dateFormatController);
    m_applicationModel = nullptr;
}

void PreferencesScreen::LayOutRadioRow(QLabel* caption, EnumeratedSettingRadioButtonViewController* row)
{
    // Skips a row not built yet (a resize before Construct) or one with no buttons, which would
    // divide by zero below.
    if (!row || row->Buttons().isEmpty())
        return;
    const QRect frame = caption->frameGeometry();
    const auto& buttons = row->Buttons();
    // Example: a caption ending at x 200 on an 800-wide screen with three buttons gives left 220
    // and width (799 - 220 - 39) / 3 = 180, so the buttons start at 220, 400 and 580.
    const int left = frame.right() + kRowGap;
    const int buttonWidth = ((width() - 1) - left - kRowRightMargin) / buttons.size();
    // Centres the 45-high buttons on the caption. For a caption spanning y 100 to 139, top = 100 +
    // (39 - 44) / 2 = 100 - 2 = 98.
    const int top = frame.top() + (frame.bottom() - frame.top() - (kRadioButtonHeight - 1)) / 2;
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setGeometry(left + i * buttonWidth, top, buttonWidth, kRadioButtonHeight);
}

void PreferencesScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    // Redone on every resize because each row's width follows the screen's.
    LayOutRadioRow(m_form->DistanceUnitsLabel, m_distanceUnitsController);
    LayOutRadioRow(m_form->DateFormatLabel, m_dateFormatController);
    UniversalScreenResizeAction();
}
