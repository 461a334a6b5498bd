/*
 * Binds the alignment preferences to the form's controls through a set of view controllers, each
 * of which writes its setting and redraws itself on animation ticks. Construct creates the
 * controllers from the preferences model, SetAnimationTimerProvider subscribes the ones already
 * created, and Shutdown releases them through the stored tick provider, so the calls must come in
 * that order. The threshold values are not edited here: an event filter turns a press on one of
 * them into a beep and a switch to the threshold screen. Azimuth offset changes are pushed to the
 * orientation's observers, and resizeEvent lays the offset's radio buttons out in a row under
 * their caption.
 */
#include "AlignerSettingsScreen.h"

#include "BooleanSettingPushbuttonViewController.h"
#include "EnumeratedSettingRadioButtonViewController.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IOrientationModel.h"
#include "IPreferencesModel.h"
#include "IViewManager.h"
#include "OrientationThresholdViewController.h"
#include "PushButtonViewController.h"
#include "ReleaseTickedController.h"
#include "TarvellCommand.h"
#include "ULongSettingPushButtonViewController.h"
#include "ui_AlignerSettingsScreen.h"

#include <QDebug>
#include <QEvent>
#include <QRadioButton>

namespace
{
// The row of offset buttons hangs 11 pixels under its caption, each button 45 high.
const int kRadioRowGap = 11;
const int kRadioButtonHeight = 45;

// The indicator is shrunk to nothing, so each radio button shows as a rounded tile whose fill
// turns green when checked; the last rule gives the screen its blue background, which the
// WA_StyledBackground attribute lets a plain widget paint.
const char kRadioStyleSheet[] =
    "QRadioButton {background-color:white;border:2px solid gray;border-radius:15px;font: 22px \"Arial Bold\";} "
    "QRadioButton:checked {background-color:rgb(100,200,100);border:2px solid green;} "
    "QRadioButton::indicator {width:0px;height:0px;image:none;} "
    "AlignerSettingsScreen {background-color:rgb(55, 96, 146);}";
}

AlignerSettingsScreen::AlignerSettingsScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_AlignerSettingsScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->AlignmentControlsLabel->setText(QStringLiteral("Alignment Controls"));
    m_form->AzimuthOffsetLabel->setText(QStringLiteral("Azimuth Offset"));
    m_form->AzimuthThresholdLabel->setText(QStringLiteral("Azimuth Threshold"));
    m_form->AzimuthRequiredLabel->setText(QStringLiteral("Azimuth Required"));
    m_form->TiltThresholdLabel->setText(QStringLiteral("Tilt Threshold"));
    m_form->TiltIndicatorLabel->setText(QStringLiteral("Tilt Indicator"));
    m_form->TiltInversionLabel->setText(QStringLiteral("Tilt Inversion"));
    m_form->RollThresholdLabel->setText(QStringLiteral("Roll Threshold"));
    m_form->RollIndicatorLabel->setText(QStringLiteral("Roll Indicator"));
    m_form->IncreasedPrecisionLabel->setText(QStringLiteral("Increased Precision"));
    // Set on the whole screen, so its rules apply to every radio button below it, including any
    // created after this point.
    setStyleSheet(QString::fromLatin1(kRadioStyleSheet));
}

AlignerSettingsScreen::~AlignerSettingsScreen()
{
    // Normally Shutdown has released the setting controllers already.
    for (ViewController* controller : qAsConst(m_controllers)) {
        controller->Disconnect();
        delete controller;
    }
    if (m_azimuthOffsetController) {
        m_azimuthOffsetController->Disconnect();
        delete m_azimuthOffsetController;
    }
    // Shutdown does not release the back controller, so this delete is its only release.
    delete m_backController;
}

void AlignerSettingsScreen::ScreenWillAppear(IApplicationModel*)
{
    // Before Construct, or when Construct stopped early, there is no offset controller and nothing
    // is refreshed.
    if (m_azimuthOffsetController)
        m_azimuthOffsetController->UpdateView();
}

QString AlignerSettingsScreen::ScreenTitle()
{
    return QStringLiteral("Alignment Settings");
}

void AlignerSettingsScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug() << "Null animation provider passed to AlignerSettingsScreen";
        return;
    }
    // Kept so that Shutdown can take the controllers off the same provider.
    m_tickProvider = provider;
    // Only controllers that Construct has already created are subscribed, so Construct must run
    // before this call; an early return from Construct leaves nothing to subscribe.
    for (ViewController* controller : qAsConst(m_controllers)) {
        if (controller)
            provider->SubscribeForAnimationTimerTicks(controller);
    }
    if (m_azimuthOffsetController)
        provider->SubscribeForAnimationTimerTicks(m_azimuthOffsetController);
    UniversalScreenSetAnimationProvider(provider);
}

void AlignerSettingsScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    // Stops before any filter or controller is set up, so the form is then shown with no bindings.
    if (!preferences) {
        qDebug() << "Null application model in aligner settings screen";
        return;
    }

    IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver();
    // QLabel has no click signal, so the filter is what lets eventFilter react to presses on these
    // three values.
    for (QLabel* value : {m_form->AzimuthValue, m_form->TiltValue, m_form->RollValue}) {
        value->installEventFilter(this);
        // The beep comes from the screen's filter, together with opening the entry.
        if (buzzer)
            buzzer->RegisterSilentWidget(value);
    }

    // Each threshold controller shows its setting in the label that a press also opens for
    // editing.
    m_controllers.append(
        new OrientationThresholdViewController(preferences->GetAzimuthThresholdSetting(), m_form->AzimuthValue, 0));
    m_controllers.append(
        new OrientationThresholdViewController(preferences->GetTiltThresholdSetting(), m_form->TiltValue, 1));
    m_controllers.append(
        new OrientationThresholdViewController(preferences->GetRollThresholdSetting(), m_form->RollValue, 0));
    m_controllers.append(new BooleanSettingPushbuttonViewController(preferences->GetTiltIndicatorEnabledSetting(),
                                                                    m_form->TiltEnableButton));
    m_controllers.append(new BooleanSettingPushbuttonViewController(preferences->GetRollIndicatorEnabledSetting(),
                                                                    m_form->RollEnableButton));
    m_controllers.append(new BooleanSettingPushbuttonViewController(preferences->GetTiltDisplayInvertedSetting(),
                                                                    m_form->TiltInvertButton));
    m_controllers.append(new BooleanSettingPushbuttonViewController(
        preferences->GetAzimuthIndicatorEnabledSetting(), m_form->AzimuthEnableButton));
    m_controllers.append(
        new ULongSettingPushButtonViewController(preferences->GetRollPrecisionSetting(), m_form->RollPrecisionButton, 0, 1));
    // Constructed only once all eight are in the list, each against the same model.
    for (ViewController* controller : qAsConst(m_controllers))
        controller->Construct(applicationModel);

    m_backController =
        new PushButtonViewController(m_form->backButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);

    // Held apart from m_controllers, so it is subscribed, released and deleted by its own lines in
    // each of those methods.
    m_azimuthOffsetController =
        new EnumeratedSettingRadioButtonViewController(preferences->GetAzimuthOffsetSetting(), this);
    connect(m_azimuthOffsetController, &EnumeratedSettingRadioButtonViewController::SettingChanged, this,
            &AlignerSettingsScreen::AzimuthOffsetSettingChanged);
    m_azimuthOffsetController->Construct(applicationModel);

    UniversalScreenConstruct(applicationModel);
}

void AlignerSettingsScreen::Shutdown()
{
    // takeFirst empties the list as it goes, so a second Shutdown finds nothing left to release.
    while (!m_controllers.isEmpty()) {
        ViewController* controller = m_controllers.takeFirst();
        ReleaseTickedController(m_tickProvider, controller);
    }
    ReleaseTickedController(m_tickProvider, m_azimuthOffsetController);
    // Cleared so that the event filter and the offset handler do nothing after shutdown.
    m_applicationModel = nullptr;
}

bool AlignerSettingsScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses on the three threshold labels count, and only while a model is set; returning
    // false in every case lets the label still receive the event.
    if (event->type() == QEvent::MouseButtonPress
        && (watched == m_form->AzimuthValue || watched == m_form->TiltValue || watched == m_form->RollValue)
        && m_applicationModel) {
        if (IBuzzerDriver* buzzer = m_applicationModel->GetBuzzerDriver())
            buzzer->ValidBeep();
        if (IViewManager* viewManager = m_applicationModel->GetViewManager())
            viewManager->PresentScreen(AlignerThreshold);
    }
    return false;
}

void AlignerSettingsScreen::AzimuthOffsetSettingChanged()
{
    qDebug() << "Notifying observers";
    // The orientation model may not yet hold an orientation; then there is nothing to notify.
    IOrientationModel* orientation = m_applicationModel ? m_applicationModel->GetOrientationModel() : nullptr;
    if (orientation && orientation->GetOrientation())
        orientation->GetOrientation()->NotifyObserversOfChange();
}

void AlignerSettingsScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    // The buttons share the caption's width equally by integer division. For a caption from x=10
    // to x=309 and three buttons, each is 300/3 = 100 wide, placed at x=10, 110 and 210, 45 high,
    // starting 11 pixels below the caption's bottom edge; any remainder of the division is left
    // empty at the right.
    if (m_azimuthOffsetController && !m_azimuthOffsetController->Buttons().isEmpty()) {
        const QRect caption = m_form->AzimuthOffsetLabel->geometry();
        const auto& buttons = m_azimuthOffsetController->Buttons();
        const int width = (caption.right() - caption.left() + 1) / buttons.size();
        for (int i = 0; i < buttons.size(); ++i)
            buttons.at(i)->setGeometry(caption.left() + i * width, caption.bottom() + kRadioRowGap, width,
                                       kRadioButtonHeight);
    }
    UniversalScreenResizeAction();
}
