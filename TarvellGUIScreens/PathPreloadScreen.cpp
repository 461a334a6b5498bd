#include "PathPreloadScreen.h"

#include "DistanceUnitsSetting.h"
#include "EnumeratedSetting.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IGpsModel.h"
#include "IPreferencesModel.h"
#include "PanelLook.h"
#include "PushButtonViewController.h"
#include "PathPreloadListViewController.h"
#include "TarvellCommand.h"
#include "ui_PathPreloadScreen.h"

#include <QDebug>

PathPreloadScreen::PathPreloadScreen(QWidget* parent)
    : IScreen(parent, false, false, false, false)
    , m_form(std::make_unique<Ui_PathPreloadScreen>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::WindowFlags());
    setAttribute(Qt::WA_StyledBackground, true);
    // The back button shows only its icon over the column, with no frame.
    m_form->BackButton->setStyleSheet(QString::fromLatin1(PanelLook::kButtonStyleSheet));
    m_form->AcceptLabel->setText(QStringLiteral("Accept"));
    m_form->BackLabel->setText(QStringLiteral("Back"));
    m_form->PathLabel->setText(QStringLiteral("Paths"));
}

PathPreloadScreen::~PathPreloadScreen() = default;

QString PathPreloadScreen::ScreenTitle()
{
    return QStringLiteral("Path Select");
}

void PathPreloadScreen::Construct(IApplicationModel* applicationModel)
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
    if (!applicationModel->GetPathPreloaderModel() || !gps || !gps->GetGeolocation()) {
        UniversalScreenConstruct(applicationModel);
        return;
    }
    IPreferencesModel* preferences = applicationModel->GetPreferencesModel();
    auto* units = preferences ? dynamic_cast<EnumeratedSetting<DistanceUnitsSetting>*>(
                                    preferences->GetDistanceUnitsSetting())
                              : nullptr;
    m_listController = std::make_unique<PathPreloadListViewController>(
        applicationModel->GetPathPreloaderModel(), gps ? gps->GetGeolocation() : nullptr, units,
        m_form->PathPreloadList, m_form->AcceptButton, m_form->UpButton, m_form->DownButton);
    m_listController->Construct(applicationModel);
    UniversalScreenConstruct(applicationModel);
}

void PathPreloadScreen::Shutdown()
{
}

void PathPreloadScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
    if (m_listController)
        m_listController->UpdateView();
}

void PathPreloadScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug().noquote() << QStringLiteral("Null animation provider given to ") + ScreenTitle();
        return;
    }
    UniversalScreenSetAnimationProvider(provider);
    if (m_listController)
        provider->SubscribeForAnimationTimerTicks(m_listController.get());
}

void PathPreloadScreen::resizeEvent(QResizeEvent* event)
{
    IScreen::resizeEvent(event);
    UniversalScreenResizeAction();
}
