/*
 * Lays out and runs the strip above the screens. The constructor makes the widgets, Construct
 * attaches a controller to each model that exists, SetAnimationTimer subscribes those controllers
 * to the tick, and Shutdown undoes both. The list of controllers and the remembered provider let
 * Shutdown unsubscribe, disconnect and delete every controller in one pass. Calls go Construct,
 * then SetAnimationTimer, then Shutdown, and the destructor runs Shutdown itself.
 */
#include "TitleBar.h"

#include "AutosizeTextView.h"
#include "BatteryIconView.h"
#include "BatteryIconViewController.h"
#include "BluetoothStatusIconView.h"
#include "BluetoothStatusIconViewController.h"
#include "DebugScreenViewController.h"
#include "ExceptionCodes.h"
#include "GpsStatusIconView.h"
#include "GpsStatusIconViewController.h"
#include "IAnimationTimerProvider.h"
#include "IApplicationModel.h"
#include "IBatteryModel.h"
#include "IGpsModel.h"
#include "IGpsSystemModel.h"
#include "IViewManager.h"
#include "PanelLook.h"
#include "ScreenShotButtonViewController.h"
#include "ScreenTitleViewController.h"
#include "TarvellCommand.h"

#include <QDebug>
#include <QIcon>
#include <QPainter>
#include <QPushButton>

namespace
{
// Takes a recipient off the tick; one that is not (or no longer) subscribed is left be.
void Unsubscribe(IAnimationTimerProvider* provider, IAnimationTimerRecipient* recipient)
{
    if (!provider || !recipient)
        return;
    // Any ExceptionCodes value the provider throws is swallowed, so the shutdown loop keeps going.
    try {
        provider->UnSubscribeFromAnimationTimerTicks(recipient);
    } catch (ExceptionCodes) {
    }
}
}

TitleBar::TitleBar(QWidget* parent)
    : QWidget(parent, Qt::WindowFlags())
    , m_batteryIcon(new BatteryIconView(this))
    , m_bluetoothIcon(new BluetoothStatusIconView(this))
    , m_title(new AutosizeTextView(this))
    , m_gesture(new DebugScreenViewController())
    , m_screenshotButton(new QPushButton(this))
{
    setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0);"));
    // It is created without a parent and parented afterwards, so Qt deletes it with the bar. As an
    // event filter on the battery icon, it sees the icon's events.
    m_gesture->setParent(this);
    m_batteryIcon->installEventFilter(m_gesture);
    m_screenshotButton->setObjectName(QStringLiteral("ScreenshotButton"));
    m_screenshotButton->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0);"));
    m_screenshotButton->setIcon(QIcon(QStringLiteral(":/icons/screenshot-icon-48.png")));
    m_screenshotButton->setIconSize(QSize(82, 82));
    m_screenshotButton->setEnabled(false);
    m_screenshotButton->hide();
}

TitleBar::~TitleBar()
{
    // The screenshot controller is not in the list Shutdown empties, so it is deleted separately
    // here.
    Shutdown();
    delete m_screenshotController;
}

void TitleBar::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel)
        return;
    // A model that is missing leaves its item as it is rather than the whole bar unbuilt.
    if (IBatteryModel* battery = applicationModel->GetBatteryModel())
        m_controllers.append(new BatteryIconViewController(battery, m_batteryIcon));
    if (IViewManager* viewManager = applicationModel->GetViewManager())
        m_controllers.append(new ScreenTitleViewController(viewManager, m_title));

    // The three bars are made even without a GPS model, so resizeEvent always has them to place.
    // Only their controllers depend on the satellite systems.
    m_gpsBar = new GpsStatusIconView(this, applicationModel);
    m_beidouBar = new GpsStatusIconView(this, applicationModel);
    m_glonassBar = new GpsStatusIconView(this, applicationModel);
    IGpsModel* gpsModel = applicationModel->GetGpsModel();
    const std::pair<GpsStatusIconView*, unsigned> bars[] = {
        {m_gpsBar, SatelliteSystemIdGps},
        {m_beidouBar, SatelliteSystemIdBeiDou},
        {m_glonassBar, SatelliteSystemIdGlonass},
    };
    for (const auto& bar : bars) {
        IGpsSystemModel* system = gpsModel ? gpsModel->GetSatelliteSystem(bar.second) : nullptr;
        if (!system)
            continue;
        m_controllers.append(
            new GpsStatusIconViewController(system, bar.first, applicationModel->GetOrientationModel()));
    }

    // This controller is kept outside m_controllers, so Shutdown unsubscribes and deletes it but
    // does not call Disconnect on it.
    m_bluetoothController = new BluetoothStatusIconViewController(m_bluetoothIcon);
    m_gesture->Construct(applicationModel);
    m_bluetoothController->Construct(applicationModel);

    m_screenshotController =
        new ScreenShotButtonViewController(m_screenshotButton, applicationModel->GetCommand(TakeScreenshot));
    m_screenshotController->Construct(applicationModel);
    connect(m_screenshotButton, &QPushButton::pressed, m_screenshotController,
            &ScreenShotButtonViewController::TakeScreenshot);
    // Place the bars that did not exist at the last resize.
    resizeEvent(nullptr);
}

void TitleBar::Shutdown()
{
    // The bars subscribe themselves while a system searches; they leave before the tick
    // is emptied, so that none counts itself subscribed afterwards.
    for (GpsStatusIconView* bar : {m_gpsBar, m_beidouBar, m_glonassBar}) {
        if (!bar)
            continue;
        try {
            bar->DetachFromAnimationTimer();
        } catch (ExceptionCodes) {
            // The tick was emptied already: nothing left to leave.
        }
    }
    while (!m_controllers.isEmpty()) {
        // Taking each controller from the front empties the list as it goes, so a second Shutdown
        // finds nothing left to delete.
        ViewController* controller = m_controllers.takeFirst();
        Unsubscribe(m_provider, controller);
        controller->Disconnect();
        delete controller;
    }
    if (m_bluetoothController) {
        Unsubscribe(m_provider, m_bluetoothController);
        delete m_bluetoothController;
        m_bluetoothController = nullptr;
    }
    m_provider = nullptr;
}

void TitleBar::SetAnimationTimer(IAnimationTimerProvider* provider)
{
    if (!provider) {
        qDebug() << "Null animation timer provider argument in TitleBar";
        return;
    }
    m_provider = provider;
    // Only controllers that Construct made are subscribed, so calling this before Construct
    // subscribes nothing.
    for (ViewController* controller : m_controllers)
        provider->SubscribeForAnimationTimerTicks(controller);
    if (m_bluetoothController)
        provider->SubscribeForAnimationTimerTicks(m_bluetoothController);
}

void TitleBar::EnableScreenshotButton()
{
    m_screenshotButton->show();
    m_screenshotButton->setEnabled(true);
    if (m_screenshotController)
        m_screenshotController->Enable();
}

void TitleBar::showEvent(QShowEvent* /*event*/)
{
}

void TitleBar::resizeEvent(QResizeEvent* event)
{
    // Construct calls this with null to lay the bar out again, and the base handler is then
    // skipped.
    if (event)
        QWidget::resizeEvent(event);
    const int barWidth = width();
    // Items sit 8 pixels from the top and bottom edges and are 16:9 wide.
    const int itemHeight = height() - 16;
    // For an 800 x 45 bar, itemHeight is 29 and itemWidth is 29*16/9 = 51 by integer division. The
    // battery sits at x 8, the screenshot button at 67 and the title at 126 with width 607. The
    // Bluetooth icon sits at 649, GLONASS at 682 and GPS at 741, which leaves 8 pixels at the
    // right edge.
    const int itemWidth = itemHeight * 16 / 9;
    m_batteryIcon->setGeometry(8, 8, itemWidth, itemHeight);
    m_screenshotButton->setGeometry(itemWidth + 16, 8, itemWidth, itemHeight);
    m_title->setGeometry(2 * itemWidth + 24, 8, barWidth - 40 - 3 * itemWidth, itemHeight);
    // The icon is square, itemHeight on each side. With the example above it covers x 649 to 677,
    // and the title's covered right comes to 733 - 641 = 92 pixels.
    m_bluetoothIcon->setGeometry(barWidth - 24 - 2 * itemWidth - itemWidth / 2, 8, itemHeight, itemHeight);
    // The title's right end lies under the Bluetooth icon and the satellite bars: its text
    // keeps 8 pixels clear of the icon.
    m_title->SetCoveredRight(m_title->geometry().right() + 1 - (m_bluetoothIcon->x() - 8));
    // BeiDou and GLONASS share a place; GLONASS shows.
    if (m_beidouBar) {
        // BeiDou is hidden again on every resize, so showing it from elsewhere lasts only until
        // the next resize.
        m_beidouBar->setGeometry(barWidth - 16 - 2 * itemWidth, 8, itemWidth, itemHeight);
        m_beidouBar->hide();
    }
    if (m_glonassBar) {
        m_glonassBar->setGeometry(barWidth - 16 - 2 * itemWidth, 8, itemWidth, itemHeight);
        m_glonassBar->show();
    }
    if (m_gpsBar)
        m_gpsBar->setGeometry(barWidth - 8 - itemWidth, 8, itemWidth, itemHeight);
}

void TitleBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    painter.setPen(QColor(35, 61, 92));
    painter.setBrush(QColor(240, 240, 240));
    // The rectangle is one pixel short of the height, so its bottom outline falls on the bar's
    // last row.
    painter.drawRect(QRect(0, 0, width(), height() - 1));
}
