#include "SitePreloadScreen.h"

#include "DistanceUnitsSetting.h"
#include "EnumeratedSetting.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IGpsModel.h"
#include "IPreferencesModel.h"
#include "PanelLook.h"
#include "PushButtonViewController.h"
#include "SitePreloadListViewController.h"
#include "TarvellCommand.h"
#include "ui_SitePreloadScreen.h"

#include <QDebug>

SitePreloadScreen::SitePreloadScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_SitePreloadScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    // The back button shows only its icon over the column, with no frame.
    m_form->BackButton->setStyleSheet(QString::fromLatin1(PanelLook::kButtonStyleSheet));
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->SitesLabel->setText(QStringLiteral("Sites"));
}

SitePreloadScreen::~SitePreloadScreen() = default;

QString SitePreloadScreen::ScreenTitle()
{
    return QStringLiteral("Site Select");
}

void SitePreloadScreen::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    m_backController = std::make_unique<PushButtonViewController>(
        m_form->BackButton, applicationModel->GetCommand(GoBackToPreviousScreen));
    m_backController->Construct(applicationModel);

    IGpsModel* gps = applicationModel->GetGpsModel();
    // Without the preloaded list or a position (a program still being put together) the
    // list stays empty.
    if (!applicationModel->GetSitePreloaderModel() || !gps || !gps->GetGeolocation()) {
        UniversalScreenConstruct(applicationModel);
        return;
    }
    IPreferencesModel* preferences = applicationModel->GetPreferencesModel();
    auto* units = preferences ? dynamic_cast<EnumeratedSetting<DistanceUnitsSetting>*>(
                                    preferences->GetDistanceUnitsSetting())
                              : nullptr;
    m_listController = std::make_unique<SitePreloadListViewController>(
        applicationModel->GetSitePreloaderModel(), gps ? gps->GetGeolocation() : nullptr, units,
        m_form->SitePreloadList, m_form->AcceptButton, m_form->UpButton, m_form->DownButton);
    m_listController->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void SitePreloadScreen::Shutdown()
{
}

void SitePreloadScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    if (m_listController)
        m_listController->UpdateView();
}

void SitePreloadScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
    if (m_listController)
        provider->SubscribeForAnimationTimerTicks(m_listController.get());
}

void SitePreloadScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
