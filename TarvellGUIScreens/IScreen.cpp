/*
 * Implements the system popups that every screen carries. The constructor makes their views as
 * hidden children, and the flags leave out power-off, charger or calibration.
 * UniversalScreenConstruct later creates each remaining popup's controller once and constructs it
 * with the model. The tick subscription and the resize placement then walk whichever controllers
 * exist. The appear/disappear hooks and the animation setter do nothing here, so screens can
 * override them. Two helpers lay out an icon button with its caption 8 pixels below it.
 */
#include "IScreen.h"

#include "BluetoothConnectionFailPopupView.h"
#include "BluetoothConnectionFailedViewController.h"
#include "CalibrationWarningViewController.h"
#include "ChargerDetectViewController.h"
#include "DismissiblePopupView.h"
#include "FreeSpaceWarningViewController.h"
#include "IAnimationTimerProvider.h"
#include "PoweroffView.h"
#include "PoweroffViewController.h"
#include "SystemPopupTexts.h"
#include "TextPopupView.h"

#include <QLabel>
#include <QPushButton>

IScreen::IScreen(QWidget* parent, bool /*unused*/, bool noPowerOff, bool noCharger,
                 bool noCalibrationWarning)
    : QWidget(parent, Qt::WindowFlags())
    , m_noPowerOffPopup(noPowerOff)
    , m_noChargerPopup(noCharger)
    , m_noCalibrationWarningPopup(noCalibrationWarning)
{
    if (!m_noPowerOffPopup) {
        m_poweroffView = new PoweroffView(this);
        m_poweroffView->hide();
    }
    if (!m_noChargerPopup) {
        const QString text = SystemPopupTexts::TurnOffToCharge();
        m_chargerPopup = new TextPopupView(text, text, this);
        m_chargerPopup->hide();
    }
    if (!m_noCalibrationWarningPopup) {
        // Its controller gives it the number of days.
        m_calibrationPopup = new TextPopupView(QString(), QString(), this);
        m_calibrationPopup->hide();
    }
    // No flag covers the Bluetooth failure and free-space popups, so every screen has them.
    m_bluetoothFailPopup = new BluetoothConnectionFailPopupView(QString(), this);
    m_bluetoothFailPopup->hide();
    const QString outOfMemory = QStringLiteral("Out of memory, please delete old reports");
    m_freeSpacePopup =
        new DismissiblePopupView(QStringLiteral("WARNING!"), outOfMemory, outOfMemory, this);
    m_freeSpacePopup->hide();
}

IScreen::~IScreen() = default;

void IScreen::ScreenWillAppear(IApplicationModel* /*applicationModel*/)
{
}

void IScreen::ScreenDidAppear(IApplicationModel* /*applicationModel*/)
{
}

void IScreen::ScreenWillDisappear(IApplicationModel* /*applicationModel*/)
{
}

void IScreen::ScreenDidDisappear(IApplicationModel* /*applicationModel*/)
{
}

void IScreen::SetAnimationTimerProvider(IAnimationTimerProvider* /*provider*/)
{
}

void IScreen::UniversalScreenConstruct(IApplicationModel* applicationModel)
{
    // The view check keeps left-out popups without a controller. The controller check lets a
    // repeated call reuse the controller and only construct it again with the new model.
    if (m_poweroffView && !m_poweroffController)
        m_poweroffController = std::make_unique<PoweroffViewController>(m_poweroffView, this);
    if (m_poweroffController)
        m_poweroffController->Construct(applicationModel);
    if (m_chargerPopup && !m_chargerController)
        m_chargerController = std::make_unique<ChargerDetectViewController>(m_chargerPopup);
    if (m_chargerController)
        m_chargerController->Construct(applicationModel);
    if (m_calibrationPopup && !m_calibrationController)
        m_calibrationController = std::make_unique<CalibrationWarningViewController>(m_calibrationPopup);
    if (m_calibrationController)
        m_calibrationController->Construct(applicationModel);
    // These two controllers have no flag, so the first call always creates them and every call
    // constructs them.
    if (!m_bluetoothFailController)
        m_bluetoothFailController =
            std::make_unique<BluetoothConnectionFailedViewController>(m_bluetoothFailPopup);
    m_bluetoothFailController->Construct(applicationModel);
    if (!m_freeSpaceController)
        m_freeSpaceController = std::make_unique<FreeSpaceWarningViewController>(m_freeSpacePopup);
    m_freeSpaceController->Construct(applicationModel);
}

void IScreen::UniversalScreenSetAnimationProvider(IAnimationTimerProvider* provider)
{
    // A null provider subscribes nothing. Before UniversalScreenConstruct there are no
    // controllers, so nothing is subscribed. Each call hands every existing controller to the
    // provider again.
    if (!provider)
        return;
    for (IAnimationTimerRecipient* controller : SystemPopupControllers())
        provider->SubscribeForAnimationTimerTicks(controller);
}

void IScreen::UniversalScreenResizeAction()
{
    if (m_poweroffController)
        m_poweroffController->UpdateViewGeometry();
    if (m_chargerController)
        m_chargerController->UpdateViewGeometry();
    if (m_calibrationController)
        m_calibrationController->UpdateViewGeometry();
    if (m_bluetoothFailController)
        m_bluetoothFailController->UpdateViewGeometry();
    if (m_freeSpaceController)
        m_freeSpaceController->UpdateViewGeometry();
}

QList<IAnimationTimerRecipient*> IScreen::SystemPopupControllers() const
{
    QList<IAnimationTimerRecipient*> controllers;
    if (m_poweroffController)
        controllers.append(m_poweroffController.get());
    if (m_chargerController)
        controllers.append(m_chargerController.get());
    if (m_calibrationController)
        controllers.append(m_calibrationController.get());
    if (m_bluetoothFailController)
        controllers.append(m_bluetoothFailController.get());
    if (m_freeSpaceController)
        controllers.append(m_freeSpaceController.get());
    return controllers;
}

// Example: size 64, a label 20 high, centre (400, 240). Left is 368 and top is 240 - (64 + 8 + 20)
// / 2 = 194. The button spans rows 194 to 258 and the caption 266 to 286, so the 8-pixel gap
// counts in the centred height.
void IScreen::PlaceButtonAndLabelByCenter(QPushButton* button, QLabel* label, int x, int y,
                                          int size)
{
    const int labelHeight = label->sizeHint().height();
    const int left = x - size / 2;
    // Divides by 2.0 and then truncates. With an odd total such as 93, 240 - 46.5 = 193.5 becomes
    // 193, so the pair sits half a pixel higher.
    const int top = static_cast<int>(y - (size + 8 + labelHeight) / 2.0);
    button->setGeometry(left, top, size, size);
    label->setGeometry(left, top + size + 8, size, labelHeight);
}

// Example: y 480, size 64, a label 20 high. Top is 480 - 92 = 388, the button ends at 452, and the
// caption spans 460 to 480.
void IScreen::PlaceButtonAndLabelByBottom(QPushButton* button, QLabel* label, int x, int y,
                                          int size)
{
    const int labelHeight = label->sizeHint().height();
    const int left = x - size / 2;
    const int top = y - (labelHeight + size + 8);
    button->setGeometry(left, top, size, size);
    label->setGeometry(left, top + size + 8, size, labelHeight);
}
