/*
 * Runs the instrument's touch interface: it builds every screen, both on-screen keyboards and the
 * main window, and decides which single screen is visible. PresentScreen, GoBackToPreviousScreen,
 * ResetScreens and SetViewStack change m_history and m_historyDepth, a fixed array used as a stack
 * whose top is the current screen. Each of them then calls ShowScreen, which runs the hide and
 * show hooks and notifies observers. Construct must come after the constructor and before Show, so
 * that the hooks get the application model and not null.
 */
#include "ViewManager.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IScreen.h"
#include "MainWindow.h"
#include "OnScreenNumpad.h"
#include "OnScreenQwertyKeyboard.h"
#include "TarvellStyleProvider.h"

#include "AdminPasswordScreen.h"
#include "AlignerSettingsScreen.h"
#include "AlignerThresholdScreen.h"
#include "AlignmentScreen.h"
#include "BluetoothDisplayNameScreen.h"
#include "BluetoothScreen.h"
#include "CalibrationScreen.h"
#include "CalibrationSelectScreen.h"
#include "CameraSettingsScreen.h"
#include "DebugScreen.h"
#include "DeviceInfoScreen.h"
#include "DisplaySettingsScreen.h"
#include "FactoryResetScreen.h"
#include "FirmwareUpgradeScreen.h"
#include "GnssCalibrationScreen.h"
#include "HeightSettingsScreen.h"
#include "HelpScreen.h"
#include "HelpScreenZoomed.h"
#include "JobEditScreen.h"
#include "JobManagerScreen.h"
#include "MainMenuScreen.h"
#include "ManualHeightEntryScreen.h"
#include "NoteScreen.h"
#include "PathInformationEntryScreen.h"
#include "PathPreloadScreen.h"
#include "PreferencesScreen.h"
#include "ReportFilterScreen.h"
#include "ReportTableScreen.h"
#include "ReportViewScreen.h"
#include "SatelliteSettingsScreen.h"
#include "SettingsScreen.h"
#include "SiteInformationEntryScreen.h"
#include "SitePreloadScreen.h"
#include "TaskManagerScreen.h"
#include "TechIdEntryScreen.h"
#include "TimeZoneScreen.h"

#include <QDebug>
#include <QImage>
#include <QPixmap>

namespace
{
// The screenshot of a measurement leaves out the menu column on the left.
constexpr int kMenuColumnWidth = 110;
// The fixed window size: every screen gets this geometry, and screenshots grab this rectangle.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 480;
// The keyboards cover the lower half of the window.
const QRect kKeyboardGeometry(0, 240, 800, 240);

// Any value IsTarvellScreen rejects throws ExceptionCodeBadArgument before it can be used as an
// index into m_screens or m_history.
void ThrowUnlessScreen(int value)
{
    if (!IsTarvellScreen(value))
        throw ExceptionCodeBadArgument;
}
}

ViewManager::ViewManager()
    : m_styleProvider(std::make_unique<TarvellStyleProvider>())
{
    // Every history slot starts as the main menu, so PreviousScreen returns MainMenu even before
    // anything is presented, because it reads slot 0 at depths below 3.
    m_history.fill(MainMenu);
    m_mainWindow = new MainWindow();
    // Each screen and keyboard gets the main window as its Qt parent, so it draws inside the
    // window; the destructor still deletes each one itself before deleting the window.
    QWidget* parent = m_mainWindow;

    m_screens[MainMenu] = new MainMenuScreen(parent);
    m_screens[Settings] = new SettingsScreen(parent);
    m_screens[Alignment] = new AlignmentScreen(parent);
    m_screens[SiteInformationEntry] = new SiteInformationEntryScreen(parent);
    m_screens[CameraSettings] = new CameraSettingsScreen(parent);
    m_screens[DisplaySettings] = new DisplaySettingsScreen(parent);
    m_screens[ReportView] = new ReportViewScreen(parent);
    m_screens[SatelliteSettings] = new SatelliteSettingsScreen(parent);
    m_screens[PathInformationEntry] = new PathInformationEntryScreen(parent);
    m_screens[AlignerSettings] = new AlignerSettingsScreen(parent);
    m_screens[Preferences] = new PreferencesScreen(parent);
    m_screens[Help] = new HelpScreen(parent);
    m_screens[HelpZoomed] = new HelpScreenZoomed(parent);
    m_screens[Bluetooth] = new BluetoothScreen(parent);
    m_screens[HeightSettings] = new HeightSettingsScreen(parent);
    m_screens[Debug] = new DebugScreen(parent);
    m_screens[ManualHeightEntry] = new ManualHeightEntryScreen(parent);
    m_screens[AlignerThreshold] = new AlignerThresholdScreen(parent);
    m_screens[ReportTable] = new ReportTableScreen(parent);
    m_screens[Calibration] = new CalibrationScreen(parent);
    m_screens[FirmwareUpgrade] = new FirmwareUpgradeScreen(parent);
    m_screens[TimeZone] = new TimeZoneScreen(parent);
    m_screens[AdminPassword] = new AdminPasswordScreen(parent);
    m_screens[ReportFilter] = new ReportFilterScreen(parent);
    m_screens[FactoryReset] = new FactoryResetScreen(parent);
    m_screens[DeviceInfo] = new DeviceInfoScreen(parent);
    m_screens[BluetoothDisplayName] = new BluetoothDisplayNameScreen(parent);
    m_screens[SitePreload] = new SitePreloadScreen(parent);
    m_screens[PathPreload] = new PathPreloadScreen(parent);
    m_screens[GnssCalibration] = new GnssCalibrationScreen(parent);
    m_screens[Note] = new NoteScreen(parent);
    m_screens[CalibrationSelect] = new CalibrationSelectScreen(parent);
    m_screens[JobManager] = new JobManagerScreen(parent);
    m_screens[TaskManager] = new TaskManagerScreen(parent);
    m_screens[TechIdEntry] = new TechIdEntryScreen(parent);
    m_screens[JobEdit] = new JobEditScreen(parent);

    // Slots with no screen stay null in the value-initialised array; Construct and Shutdown skip
    // them, and deleting them in the destructor does nothing.
    for (IScreen* screen : m_screens) {
        if (!screen)
            continue;
        screen->hide();
        screen->setGeometry(0, 0, kWindowWidth, kWindowHeight);
    }

    m_numpad = new OnScreenNumpad(m_styleProvider.get(), parent);
    m_numpad->hide();
    m_qwertyKeyboard = new OnScreenQwertyKeyboard(m_styleProvider.get(), parent);
    m_qwertyKeyboard->hide();
}

ViewManager::~ViewManager()
{
    // Children are deleted before the main window, and each leaves its parent's child list as it
    // goes, so deleting the window does not free them a second time. The keyboards are deleted
    // before the style provider they were built with.
    for (IScreen*& screen : m_screens) {
        delete screen;
        screen = nullptr;
    }
    delete m_numpad;
    delete m_qwertyKeyboard;
    m_styleProvider.reset();
    delete m_mainWindow;
}

void ViewManager::Construct(IApplicationModel* applicationModel)
{
    if (!applicationModel)
        throw ExceptionCodeBadArgument;
    m_applicationModel = applicationModel;
    // The main window is constructed before any screen is handed it as a tick provider.
    m_mainWindow->Construct(applicationModel);
    for (IScreen* screen : m_screens) {
        if (!screen)
            continue;
        screen->Construct(applicationModel);
        screen->SetAnimationTimerProvider(m_mainWindow);
    }
    // Without a buzzer driver, the keyboards are not registered and construction goes on.
    if (IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver()) {
        buzzer->RegisterSilentWidget(m_qwertyKeyboard);
        buzzer->RegisterSilentWidget(m_numpad);
    }
    m_qwertyKeyboard->Construct(applicationModel);
    m_numpad->Construct(applicationModel);
}

void ViewManager::Shutdown()
{
    for (IScreen* screen : m_screens) {
        if (screen)
            screen->Shutdown();
    }
    m_mainWindow->Shutdown();
    m_numpad->hide();
    m_qwertyKeyboard->hide();
    m_visibleKeyboard = nullptr;
    // Only the depth is cleared; m_currentScreen still points at the last screen shown, so a later
    // PresentScreen of that same screen pushes nothing.
    m_historyDepth = 0;
}

void ViewManager::Show()
{
    m_mainWindow->show();
    // Pushes MainMenu as the first history entry (depth 0 to 1), unless the main menu is already
    // the shown screen.
    PresentScreen(MainMenu);
}

void ViewManager::PresentScreen(TarvellScreen screen)
{
    ThrowUnlessScreen(screen);
    // When the history is full, the request does nothing: neither the id nor the shown screen
    // changes.
    if (m_historyDepth >= HistoryCapacity)
        return;
    m_currentScreenId = screen;
    IScreen* next = m_screens[screen];
    // Presenting the screen already shown leaves the history unchanged and runs no hooks; only the
    // id is reassigned.
    if (next == m_currentScreen)
        return;
    m_history[m_historyDepth++] = screen;
    ShowScreen(next);
}

void ViewManager::GoBackToPreviousScreen()
{
    // PreviousScreen gives history[depth-2] from depth 3 up and history[0] below that; at depth 2
    // these are the same entry.
    const TarvellScreen previous = PreviousScreen();
    const TarvellScreen current = CurrentScreen();
    // For example, with history [MainMenu] and MainMenu current, previous equals current, so the
    // main menu's disappear and appear hooks run again and the depth stays 1.
    if (previous == current) {
        // Nothing below this screen: the main menu, without touching the history.
        m_currentScreenId = MainMenu;
        ShowScreen(m_screens[MainMenu]);
        return;
    }
    // With history [MainMenu, Settings] (depth 2), the target is history[0], MainMenu, and the
    // depth drops to 1; the popped entry stays in the array but lies beyond the depth.
    if (m_historyDepth < 2)
        return;
    const TarvellScreen target = m_history[m_historyDepth - 2];
    --m_historyDepth;
    m_currentScreenId = target;
    ShowScreen(m_screens[target]);
}

QString ViewManager::CurrentScreenTitle()
{
    // Empty until the first screen has been shown.
    return m_currentScreen ? m_currentScreen->ScreenTitle() : QString();
}

TarvellScreen ViewManager::CurrentScreen()
{
    return m_currentScreenId;
}

TarvellScreen ViewManager::PreviousScreen()
{
    if (m_historyDepth >= 3)
        return m_history[m_historyDepth - 2];
    return m_history[0];
}

QImage* ViewManager::TakeScreenshot()
{
    // Cuts the grab from x = 110, giving a 690 x 480 image; the caller gets a newly allocated
    // QImage that nothing here keeps or frees.
    const QPixmap window = m_mainWindow->grab(QRect(0, 0, kWindowWidth, kWindowHeight));
    return new QImage(
        window.copy(kMenuColumnWidth, 0, kWindowWidth - kMenuColumnWidth, kWindowHeight).toImage());
}

QImage* ViewManager::TakeFullScreenshot()
{
    return new QImage(m_mainWindow->grab(QRect(0, 0, kWindowWidth, kWindowHeight)).toImage());
}

void ViewManager::ShowTitleBar()
{
    m_mainWindow->ShowTitleBar();
}

void ViewManager::ShowTitleScreenshotButton()
{
    m_mainWindow->ShowTitleScreenshotButton();
}

void ViewManager::HideTitleBar()
{
    m_mainWindow->HideTitleBar();
}

void ViewManager::LowerKeyboard()
{
    // Lowering changes only the stacking order among the window's children: the keyboards stay
    // shown, and the flag records the state for KeyboardLowered.
    m_numpad->lower();
    m_qwertyKeyboard->lower();
    m_keyboardLowered = true;
}

void ViewManager::RaiseKeyboard()
{
    m_numpad->raise();
    m_qwertyKeyboard->raise();
    m_keyboardLowered = false;
}

bool ViewManager::KeyboardLowered()
{
    return m_keyboardLowered;
}

void ViewManager::RepaintScreen(TarvellScreen screen)
{
    // Unlike PresentScreen, an unknown value is logged and ignored instead of thrown.
    if (!IsTarvellScreen(screen)) {
        qDebug() << "Repaint of screen" << static_cast<int>(screen) << "ignored: no such screen";
        return;
    }
    // The animation timer update is forced before repaint(), which paints at once instead of
    // scheduling.
    m_mainWindow->ForceUpdateAnimationTimer();
    m_screens[screen]->repaint();
}

void ViewManager::ResetScreens()
{
    // If the main menu is already shown, PresentScreen pushes nothing and the history stays empty.
    m_historyDepth = 0;
    PresentScreen(MainMenu);
}

void ViewManager::SetViewStack(QVector<TarvellScreen> stack)
{
    // Every entry is checked before anything changes: an entry that names no screen would
    // otherwise be shown from an empty slot when the technician goes back to it, and a
    // stack longer than the history would not fit in it.
    if (stack.size() > HistoryCapacity)
        throw ExceptionCodeBadArgument;
    for (TarvellScreen screen : qAsConst(stack))
        ThrowUnlessScreen(screen);

    // A one-entry stack also resets first, so if that entry is not MainMenu, the reset has already
    // happened when the abort below returns.
    if (stack.size() < 2) {
        ResetScreens();
        if (stack.isEmpty())
            return;
    }
    if (stack.first() != MainMenu) {
        qDebug() << "FIRST STACK ELEMENT NOT MAIN MENU, ABORTING";
        return;
    }
    // For example, [MainMenu, Settings, Debug] copies two entries (depth 2) and then presents
    // Debug, giving depth 3; if Debug is already shown, nothing is pushed and the depth stays 2. A
    // stack of exactly HistoryCapacity entries fits because one slot is left for the last entry.
    const int below = stack.size() - 1;
    for (int i = 0; i < below; ++i)
        m_history[i] = stack.at(i);
    m_historyDepth = below;
    PresentScreen(stack.last());
}

IOnScreenKeyboard* ViewManager::PresentOnScreenNumpad()
{
    return PresentKeyboard(m_numpad);
}

IOnScreenKeyboard* ViewManager::PresentOnScreenQwertyKeyboard()
{
    return PresentKeyboard(m_qwertyKeyboard);
}

void ViewManager::DismissKeyboard()
{
    if (!m_visibleKeyboard)
        return;
    m_visibleKeyboard->hide();
    m_visibleKeyboard = nullptr;
}

IOnScreenKeyboard* ViewManager::VisibleKeyboard()
{
    return m_visibleKeyboard;
}

void ViewManager::SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient)
{
    m_mainWindow->SubscribeForAnimationTimerTicks(recipient);
}

void ViewManager::UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient)
{
    m_mainWindow->UnSubscribeFromAnimationTimerTicks(recipient);
}

void ViewManager::ShowScreen(IScreen* next)
{
    // The first ShowScreen has no previous screen, so no disappear hooks run and no keyboard is
    // dismissed.
    if (m_currentScreen) {
        m_currentScreen->ScreenWillDisappear(m_applicationModel);
        m_currentScreen->hide();
        m_currentScreen->ScreenDidDisappear(m_applicationModel);
        DismissKeyboard();
    }
    next->ScreenWillAppear(m_applicationModel);
    // The pointer is set after will-appear and before show, so CurrentScreenTitle reports the old
    // screen during ScreenWillAppear and the new one from show() on.
    m_currentScreen = next;
    next->show();
    next->ScreenDidAppear(m_applicationModel);
    // update() only schedules a repaint; observers are notified last, after the new screen has
    // appeared.
    next->update();
    NotifyObserversOfChange();
}

IScreen* ViewManager::Screen(TarvellScreen screen) const
{
    // Values IsTarvellScreen rejects give null instead of an index into m_screens.
    return IsTarvellScreen(screen) ? m_screens[screen] : nullptr;
}

MainWindow* ViewManager::Window() const
{
    return m_mainWindow;
}

QVector<TarvellScreen> ViewManager::History() const
{
    // A copy of the live part, oldest first; entries beyond the depth are left out.
    return QVector<TarvellScreen>(m_history.begin(), m_history.begin() + m_historyDepth);
}

IOnScreenKeyboard* ViewManager::PresentKeyboard(OnScreenKeyboard* keyboard)
{
    // At most one keyboard is shown at a time. The presented one is always raised, even after
    // LowerKeyboard, while m_keyboardLowered keeps its value.
    DismissKeyboard();
    keyboard->show();
    keyboard->raise();
    keyboard->setGeometry(kKeyboardGeometry);
    m_visibleKeyboard = keyboard;
    return keyboard;
}
