#pragma once

#include "IAnimationTimerProvider.h"
#include "IApplicationSubModel.h"
#include "IViewManager.h"
#include "TarvellScreen.h"

#include <QObject>

#include <array>
#include <memory>

class IScreen;
class MainWindow;
class OnScreenKeyboard;
class OnScreenNumpad;
class OnScreenQwertyKeyboard;
class TarvellStyleProvider;

// The shell of the touch interface. It owns the main window, one screen per screen value,
// both on-screen keyboards and their style provider. It shows one screen at a time, keeps
// a history of at most 38 screens, switches screens with a fixed order of hooks
// (the old screen's will-disappear, hide, did-disappear, the keyboard dismissed, the new
// screen's will-appear, show, did-appear, a repaint scheduled, the observers told),
// takes screenshots and passes tick subscriptions through to the main window.
//
// Created by the application object after every other sub-model and the commands, and
// constructed last of all sub-models.
class ViewManager : public QObject,
                    public IViewManager,
                    public IAnimationTimerProvider,
                    public IApplicationSubModel
{
    Q_OBJECT

public:
    // The history holds at most this many screens.
    static constexpr int HistoryCapacity = TarvellScreenSlotCount;

    // Builds the main window, every screen (hidden, 800 x 480) and both keyboards.
    ViewManager();
    ViewManager(const ViewManager&) = delete;
    ViewManager& operator=(const ViewManager&) = delete;
    ~ViewManager() override;

    // Sets up the main window, then every screen in table order (each handed the main
    // window as its tick provider right after), then the keyboards. A null application
    // model throws ExceptionCodeBadArgument.
    void Construct(IApplicationModel* applicationModel) override;
    // Shuts the screens and the main window down, hides both keyboards and empties the
    // history.
    void Shutdown() override;

    void Show() override;
    void PresentScreen(TarvellScreen screen) override;
    void GoBackToPreviousScreen() override;
    QString CurrentScreenTitle() override;
    TarvellScreen CurrentScreen() override;
    TarvellScreen PreviousScreen() override;
    QImage* TakeScreenshot() override;
    QImage* TakeFullScreenshot() override;
    void ShowTitleBar() override;
    void ShowTitleScreenshotButton() override;
    void HideTitleBar() override;
    void LowerKeyboard() override;
    void RaiseKeyboard() override;
    bool KeyboardLowered() override;
    void RepaintScreen(TarvellScreen screen) override;
    void ResetScreens() override;
    void SetViewStack(QVector<TarvellScreen> stack) override;

    IOnScreenKeyboard* PresentOnScreenNumpad() override;
    IOnScreenKeyboard* PresentOnScreenQwertyKeyboard() override;
    void DismissKeyboard() override;
    IOnScreenKeyboard* VisibleKeyboard() override;

    void SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient) override;
    void UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient) override;

    // The one switch routine of every presentation.
    void ShowScreen(IScreen* next);

    // For the start-up and the tests: the screen of a value (null for 20 and 21), the main
    // window and the history as it stands (oldest first).
    IScreen* Screen(TarvellScreen screen) const;
    MainWindow* Window() const;
    QVector<TarvellScreen> History() const;

private:
    IOnScreenKeyboard* PresentKeyboard(OnScreenKeyboard* keyboard);

    std::unique_ptr<TarvellStyleProvider> m_styleProvider;
    IApplicationModel* m_applicationModel = nullptr;
    std::array<IScreen*, TarvellScreenSlotCount> m_screens{};
    std::array<TarvellScreen, HistoryCapacity> m_history;
    int m_historyDepth = 0;
    IScreen* m_currentScreen = nullptr;
    TarvellScreen m_currentScreenId = MainMenu;
    OnScreenNumpad* m_numpad = nullptr;
    OnScreenQwertyKeyboard* m_qwertyKeyboard = nullptr;
    OnScreenKeyboard* m_visibleKeyboard = nullptr;
    MainWindow* m_mainWindow = nullptr;
    bool m_keyboardLowered = false;
};
