#include "AlignmentScreen.h"

#include "AlignmentInformationType.h"
#include "AzimuthIndicatorView.h"
#include "CrosshairsBullseyeOrientationView.h"
#include "ExceptionCodes.h"
#include "GeolocationInfoViewController.h"
#include "GpsAlignmentInformationView.h"
#include "IAccelerometerModel.h"
#include "IAlignerModel.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "ICommand.h"
#include "IGpsModel.h"
#include "IOrientationModel.h"
#include "IPreferencesModel.h"
#include "OrientationViewController.h"
#include "RollIndicatorView.h"
#include "SitePathInformationView.h"
#include "SitePathInformationViewController.h"
#include "TarvellCommand.h"
#include "TiltIndicatorView.h"
#include "VirtualHorizonOrientationView.h"

#include <QDebug>
#include <QLabel>

namespace
{
// Width of the menu column on the left.
const int kMenuWidth = 110;
}

AlignmentScreen::AlignmentScreen(QWidget* parent)
    : PlainScreen(parent, QString(), true)
    , m_horizon(new VirtualHorizonOrientationView(this))
    , m_overlay(new CrosshairsBullseyeOrientationView(this))
    , m_azimuth(new AzimuthIndicatorView(this))
    , m_tilt(new TiltIndicatorView(this))
    , m_roll(new RollIndicatorView(this))
    , m_sitePathPanel(new SitePathInformationView(this))
    , m_positionPanel(new GpsAlignmentInformationView(this))
{
    // The title bar names the screen; the middle belongs to the picture.
    if (QLabel* title = findChild<QLabel*>(QStringLiteral("TitleLabel")))
        title->hide();
}

// Shutdown normally leaves nothing here; controllers still held are deleted without
// touching their models, which may be gone already.
AlignmentScreen::~AlignmentScreen()
{
    qDeleteAll(m_controllers);
}

QString AlignmentScreen::ScreenTitle()
{
    IAlignerModel* aligner = ApplicationModel() ? ApplicationModel()->GetAlignerModel() : nullptr;
    if (!aligner)
        return QString();
    switch (aligner->GetMode()) {
    case AlignmentInformationType::Site:
        return QStringLiteral("Antenna Alignment");
    case AlignmentInformationType::Path:
        return QStringLiteral("Microwave Alignment");
    default:
        return QString();
    }
}

void AlignmentScreen::Construct(IApplicationModel* applicationModel)
{
    if (!applicationModel)
        throw ExceptionCodeBadArgument;
    IPreferencesModel* preferences = applicationModel->GetPreferencesModel();
    IAlignerModel* aligner = applicationModel->GetAlignerModel();
    IGpsModel* gps = applicationModel->GetGpsModel();
    IOrientationModel* orientation = applicationModel->GetOrientationModel();
    if (!preferences || !aligner || !gps || !orientation)
        throw ExceptionCodeBadArgument;

    m_roll->SetPrecisionSetting(preferences->GetRollPrecisionSetting());

    m_positionPanel->Construct(applicationModel);
    auto* geolocationController = new GeolocationInfoViewController(gps->GetGeolocation(), m_positionPanel);
    m_sitePathPanel->Construct(applicationModel);
    m_sitePathController = new SitePathInformationViewController(aligner, m_sitePathPanel);

    MutableOrientation* measured = orientation->GetOrientation();
    IMutableOrientation* target = aligner->GetTargetOrientation();
    m_controllers << new OrientationViewController(measured, target, m_azimuth, m_azimuth, nullptr)
                  << new OrientationViewController(measured, target, m_tilt, m_tilt,
                                                   preferences->GetTiltIndicatorEnabledSetting())
                  << new OrientationViewController(measured, target, m_roll, m_roll,
                                                   preferences->GetRollIndicatorEnabledSetting())
                  << new OrientationViewController(measured, target, m_horizon, m_horizon, nullptr)
                  << new OrientationViewController(measured, target, m_overlay, m_overlay, nullptr)
                  << m_sitePathController << geolocationController;
    for (ViewController* controller : qAsConst(m_controllers))
        controller->Construct(applicationModel);

    connect(m_positionPanel, &GpsAlignmentInformationView::HeightEditRequested, this,
            &AlignmentScreen::EditManualHeightSelected);
    connect(m_sitePathPanel, &SitePathInformationView::InformationEditWasRequested, this,
            &AlignmentScreen::EditSitePathSettingsSelected);
    connect(m_azimuth, &OrientationView::clicked, this, &AlignmentScreen::EditSitePathSettingsSelected);
    connect(m_tilt, &OrientationView::clicked, this, &AlignmentScreen::EditSitePathSettingsSelected);
    connect(m_roll, &OrientationView::clicked, this, &AlignmentScreen::EditSitePathSettingsSelected);

    // The panels and tiles beep themselves, through the slots above.
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        buzzer->RegisterSilentWidget(m_sitePathPanel);
        buzzer->RegisterSilentWidget(m_positionPanel);
        buzzer->RegisterSilentWidget(m_azimuth);
        buzzer->RegisterSilentWidget(m_tilt);
        buzzer->RegisterSilentWidget(m_roll);
    }

    PlainScreen::Construct(applicationModel);
}

void AlignmentScreen::SetAnimationTimerProvider(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug() << "Null animation provider passed to alignment screen";
        return;
    }
    m_tickProvider = provider;
    for (ViewController* controller : qAsConst(m_controllers))
        provider->SubscribeForAnimationTimerTicks(controller);
    UniversalScreenSetAnimationProvider(provider);
}

void AlignmentScreen::Shutdown()
{
    while (!m_controllers.isEmpty()) {
        ViewController* controller = m_controllers.takeFirst();
        controller->Disconnect();
        // A tick after the shutdown must not reach a deleted controller.
        if (m_tickProvider) {
            try {
                m_tickProvider->UnSubscribeFromAnimationTimerTicks(controller);
            } catch (ExceptionCodes) {
                // The provider has let it go already.
            }
        }
        delete controller;
    }
    m_tickProvider = nullptr;
    m_sitePathController = nullptr;
    disconnect(m_sitePathPanel, &SitePathInformationView::InformationEditWasRequested, this,
               &AlignmentScreen::EditSitePathSettingsSelected);
    disconnect(m_azimuth, &OrientationView::clicked, this, &AlignmentScreen::EditSitePathSettingsSelected);
    disconnect(m_tilt, &OrientationView::clicked, this, &AlignmentScreen::EditSitePathSettingsSelected);
    disconnect(m_roll, &OrientationView::clicked, this, &AlignmentScreen::EditSitePathSettingsSelected);
    m_sitePathPanel->Shutdown();
    m_positionPanel->Shutdown();
    PlainScreen::Shutdown();
}

void AlignmentScreen::ScreenWillAppear(IApplicationModel* applicationModel)
{
    PlainScreen::ScreenWillAppear(applicationModel);
    IApplicationModel* model = ApplicationModel();
    if (!model)
        return;
    if (IAccelerometerModel* accelerometer = model->GetAccelerometerModel())
        accelerometer->StartMeasuring();
    if (IPreferencesModel* preferences = model->GetPreferencesModel()) {
        m_overlay->AssignCrosshairsSetting(preferences->GetShowCrosshairsSetting());
        m_overlay->AssignDisplayBullseyeSetting(preferences->GetShowTargetBullseyeSetting());
    }
    m_overlay->update();
    // The summary follows the target on the next tick.
    if (m_sitePathController)
        m_sitePathController->UpdateView();
}

void AlignmentScreen::ScreenDidDisappear(IApplicationModel* /*applicationModel*/)
{
    IApplicationModel* model = ApplicationModel();
    if (IAccelerometerModel* accelerometer = model ? model->GetAccelerometerModel() : nullptr)
        accelerometer->StopMeasuring();
}

void AlignmentScreen::RunCommandIfEnabled(int id)
{
    ICommand* command = ApplicationModel()->GetCommand(id);
    if (command && command->IsEnabled())
        command->Execute();
}

void AlignmentScreen::EditSitePathSettingsSelected()
{
    IApplicationModel* model = ApplicationModel();
    if (!model)
        return;
    if (IBuzzerDriver* buzzer = model->GetBuzzerDriver())
        buzzer->ValidBeep();
    IAlignerModel* aligner = model->GetAlignerModel();
    if (!aligner)
        return;
    switch (aligner->GetMode()) {
    case AlignmentInformationType::Site:
        RunCommandIfEnabled(ShowSiteInformationEntryScreen);
        break;
    case AlignmentInformationType::Path:
        RunCommandIfEnabled(ShowPathInformationEntryScreen);
        break;
    default:
        break;
    }
}

void AlignmentScreen::EditManualHeightSelected()
{
    IApplicationModel* model = ApplicationModel();
    if (!model)
        return;
    if (IBuzzerDriver* buzzer = model->GetBuzzerDriver())
        buzzer->ValidBeep();
    RunCommandIfEnabled(ShowManualHeightScreen);
}

void AlignmentScreen::resizeEvent(QResizeEvent* event)
{
    PlainScreen::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int left = kMenuWidth;
    m_tilt->setGeometry(w - 242, 45, 242, 73);
    m_roll->setGeometry(left, 45, 242, 73);
    // From 10 pixels left of the roll tile's right edge to 9 pixels right of the tilt
    // tile's left edge; each panel leaves 30 pixels to it.
    m_azimuth->setGeometry(left + 231, h - 220, w - left - 463, 220);
    m_sitePathPanel->setGeometry(left, 369, 201, h - 369);
    m_positionPanel->setGeometry(w - 203, 369, 203, h - 369);
    m_horizon->setGeometry(left, 45, w - left, h);
    m_overlay->setGeometry(left, 45, w - left, 324);
}

void AlignmentScreen::paintEvent(QPaintEvent* /*event*/)
{
    IApplicationModel* model = ApplicationModel();
    IAlignerModel* aligner = model ? model->GetAlignerModel() : nullptr;
    if (!aligner)
        return;
    // A path has no roll to align.
    if (aligner->GetMode() == AlignmentInformationType::Site) {
        IPreferencesModel* preferences = model->GetPreferencesModel();
        m_roll->setVisible(preferences && preferences->GetRollIndicatorEnabledSetting()->GetValue());
    } else if (aligner->GetMode() == AlignmentInformationType::Path) {
        m_roll->hide();
    }
}
