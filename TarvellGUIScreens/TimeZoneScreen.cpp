/*
 * Builds the time zone form and three controllers on the preferences: Back bound to the go-back
 * command, a list bound to the time zone setting and a button bound to the daylight-saving
 * setting. Construct must come before SetAnimationTimerProvider, which subscribes only controllers
 * that exist by then. Shutdown leaves everything in place, and the destructor disconnects and
 * deletes the controllers.
 */
#include "TimeZoneScreen.h"

#include "BooleanSettingPushbuttonViewController.h"
#include "EnumeratedSettingListViewController.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IPreferencesModel.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_TimeZoneScreen.h"

#include <QDebug>
#include <QScrollBar>

TimeZoneScreen::TimeZoneScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_TimeZoneScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->DaylightSavingsLabel->setText(QStringLiteral("Daylight Savings"));
    m_form->TimeZoneLabel->setText(QStringLiteral("Time Zone"));
}

TimeZoneScreen::~TimeZoneScreen()
{
    // Deleting null does nothing, so a screen whose Construct returned early is torn down the same
    // way.
    delete m_backController;
    if (m_listController) {
        // Each setting controller is disconnected from its setting before it is deleted.
        m_listController->Disconnect();
        delete m_listController;
    }
    if (m_daylightSavingsController) {
        m_daylightSavingsController->Disconnect();
        delete m_daylightSavingsController;
    }
}

QString TimeZoneScreen::ScreenTitle()
{
    return QStringLiteral("Time Zone");
}

void TimeZoneScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    if (m_listController)
        provider->SubscribeForAnimationTimerTicks(m_listController);
    if (m_daylightSavingsController)
        provider->SubscribeForAnimationTimerTicks(m_daylightSavingsController);
    UniversalScreenSetAnimationProvider(provider);
}

void TimeZoneScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    // Without preferences no controller is built, and the common screen setup is skipped as well.
    if (!preferences) {
        qDebug() << "Null application model in time zone screen";
        return;
    }
    m_backController =
        new PushButtonViewController(m_form->BackButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);
    m_listController =
        new EnumeratedSettingListViewController(preferences->GetTimeZoneSetting(), m_form->TimeZoneListView);
    m_listController->Construct(applicationModel);
    m_daylightSavingsController = new BooleanSettingPushbuttonViewController(
        preferences->GetDaylightSavingsEnabledSetting(), m_form->DaylightSavingsButton);
    m_daylightSavingsController->Construct(applicationModel);
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        // Only the two arrows are registered with the buzzer on this screen.
        buzzer->RegisterValidWidget(m_form->UpButton);
        buzzer->RegisterValidWidget(m_form->DownButton);
    }
    UniversalScreenConstruct(applicationModel);
}

void TimeZoneScreen::Shutdown()
{
}

// setupUi connects this slot to UpButton's pressed signal through its name. The page step moves
// the view by one page without changing the selected row.
void TimeZoneScreen::on_UpButton_pressed()
{
    m_form->TimeZoneListView->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
}

// Same for one page down; at the end of the list the scroll bar stays at its maximum.
void TimeZoneScreen::on_DownButton_pressed()
{
    m_form->TimeZoneListView->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
}

void TimeZoneScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
