/*
 * Binds three stored preferences, the coordinate format, the datum and the geoid, each to the list
 * on its own tab through an EnumeratedSettingListViewController. Construct creates these
 * controllers and the back controller as raw pointers that the screen owns and deletes.
 * SetAnimationTimerProvider subscribes the list controllers and keeps the provider, which Shutdown
 * uses to release them; a provider given before Construct subscribes none of them. The arrow
 * buttons page the list on the current tab.
 */
#include "SatelliteSettingsScreen.h"

#include "EnumeratedSettingListViewController.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IPreferencesModel.h"
#include "PushButtonViewController.h"
#include "ReleaseTickedController.h"
#include "TarvellCommand.h"
#include "ui_SatelliteSettingsScreen.h"

#include <QDebug>
#include <QScrollBar>
#include <QTabBar>

namespace
{
// Tab indices used by PagedList; the geoid tab, index 2, has no entry, so the arrows do nothing
// there.
enum SatelliteTab { PositionTab = 0, DatumTab = 1 };
}

SatelliteSettingsScreen::SatelliteSettingsScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_SatelliteSettingsScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->BackLabel->setText(QStringLiteral("Back"));
    // Titles are set by index, so the tabs must stay in the order Position, Datum, Geoid, which
    // SatelliteTab also assumes.
    m_form->tabWidget->setTabText(0, QStringLiteral("Position"));
    m_form->tabWidget->setTabText(1, QStringLiteral("Datum"));
    m_form->tabWidget->setTabText(2, QStringLiteral("Geoid"));
}

SatelliteSettingsScreen::~SatelliteSettingsScreen()
{
    // Each list controller still held is disconnected before it is deleted; the back controller is
    // simply deleted below.
    for (EnumeratedSettingListViewController* controller : {m_positionController, m_datumController, m_geoidController}) {
        if (controller) {
            controller->Disconnect();
            delete controller;
        }
    }
    delete m_backController;
}

QString SatelliteSettingsScreen::ScreenTitle()
{
    return QStringLiteral("Satellite Settings");
}

void SatelliteSettingsScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    // Kept so that Shutdown can release the controllers from the same provider.
    m_tickProvider = provider;
    for (EnumeratedSettingListViewController* controller : {m_positionController, m_datumController, m_geoidController}) {
        if (controller)
            provider->SubscribeForAnimationTimerTicks(controller);
    }
    UniversalScreenSetAnimationProvider(provider);
}

void SatelliteSettingsScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    // Without preferences nothing is built, and every later pointer check finds null.
    if (!preferences) {
        qDebug() << "Null application model in satellite settings screen";
        return;
    }
    m_positionController =
        new EnumeratedSettingListViewController(preferences->GetCoordinateFormatSetting(), m_form->PositionList);
    m_positionController->Construct(applicationModel);
    m_datumController = new EnumeratedSettingListViewController(preferences->GetDatumFormatSetting(), m_form->DatumList);
    m_datumController->Construct(applicationModel);
    m_geoidController = new EnumeratedSettingListViewController(preferences->GetGeoidFormatSetting(), m_form->GeoidList);
    m_geoidController->Construct(applicationModel);
    m_backController =
        new PushButtonViewController(m_form->backButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);
    // The tab bar and both arrows are registered to beep as valid touches.
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        buzzer->RegisterValidWidget(m_form->tabWidget->tabBar());
        buzzer->RegisterValidWidget(m_form->UpButton);
        buzzer->RegisterValidWidget(m_form->DownButton);
    }
    UniversalScreenConstruct(applicationModel);
}

void SatelliteSettingsScreen::Shutdown()
{
    // The back controller is not released here; it lives until the destructor.
    ReleaseTickedController(m_tickProvider, m_positionController);
    ReleaseTickedController(m_tickProvider, m_datumController);
    ReleaseTickedController(m_tickProvider, m_geoidController);
    m_applicationModel = nullptr;
}

QListWidget* SatelliteSettingsScreen::PagedList() const
{
    // For example, tab 0 gives PositionList and tab 1 gives DatumList, while tab 2 (Geoid) or -1
    // gives null.
    switch (m_form->tabWidget->currentIndex()) {
    case PositionTab:
        return m_form->PositionList;
    case DatumTab:
        return m_form->DatumList;
    default:
        return nullptr;
    }
}

void SatelliteSettingsScreen::on_UpButton_clicked()
{
    // The null check keeps the arrows inert on the geoid tab.
    if (QListWidget* list = PagedList())
        list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
}

void SatelliteSettingsScreen::on_DownButton_clicked()
{
    if (QListWidget* list = PagedList())
        list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
}

void SatelliteSettingsScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
