/*
 * Lets the user pick the height source from a list. Construct reads the height source setting from
 * the preferences model and binds it to the form's list through an
 * EnumeratedSettingListViewController, next to a back button wired to the go-back command. Both
 * controllers are raw pointers owned by the screen and freed only in the destructor. Shutdown just
 * forgets the model.
 */
#include "HeightSettingsScreen.h"

#include "EnumeratedSettingListViewController.h"
#include "IApplicationModel.h"
#include "IPreferencesModel.h"
#include "PushButtonViewController.h"
#include "TarvellCommand.h"
#include "ui_HeightSettingsScreen.h"

#include <QDebug>

HeightSettingsScreen::HeightSettingsScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_HeightSettingsScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    m_form->HeightListLabel->setText(QStringLiteral("Height Input"));
    m_form->BackLabel->setText(QStringLiteral("Back"));
}

HeightSettingsScreen::~HeightSettingsScreen()
{
    delete m_backController;
    // The list controller is disconnected before it is deleted.
    if (m_listController) {
        m_listController->Disconnect();
        delete m_listController;
    }
}

QString HeightSettingsScreen::ScreenTitle()
{
    return QStringLiteral("Height Input");
}

void HeightSettingsScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    // The list is subscribed only if Construct has already built it.
    if (m_listController)
        provider->SubscribeForAnimationTimerTicks(m_listController);
    UniversalScreenSetAnimationProvider(provider);
}

void HeightSettingsScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    IPreferencesModel* preferences = applicationModel ? applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences) {
        qDebug() << "Null application model in height settings screen";
        // Returns before building any controller, so later calls see null controllers and skip
        // them. Unlike the display settings screen, the model pointer stays set here.
        return;
    }
    m_backController =
        new PushButtonViewController(m_form->BackButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);
    m_listController = new EnumeratedSettingListViewController(preferences->GetHeightSourceSetting(), m_form->HeightList);
    m_listController->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void HeightSettingsScreen::Shutdown()
{
    m_applicationModel = nullptr;
}

void HeightSettingsScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
