#pragma once

#include "ExceptionCodes.h"
#include "IViewManager.h"

#include <QImage>
#include <QStringList>

// A view manager for tests of whatever drives the shell (commands, controllers, device
// services): it records each navigation as a line ("PresentScreen 2", "SetViewStack
// 0,33,34", "GoBackToPreviousScreen", "ResetScreens", ...) and keeps the screen last
// presented. It refuses values that name no screen as the real one does, and tells its
// observers of every presentation that changes the screen.
class RecordingViewManager : public IViewManager
{
public:
    void Show() override
    {
        calls.append(QStringLiteral("Show"));
        PresentScreen(MainMenu);
    }
    void PresentScreen(TarvellScreen screen) override
    {
        if (!IsTarvellScreen(screen))
            throw ExceptionCodeBadArgument;
        calls.append(QStringLiteral("PresentScreen %1").arg(static_cast<int>(screen)));
        if (screen == current)
            return;
        current = screen;
        NotifyObserversOfChange();
    }
    void GoBackToPreviousScreen() override { calls.append(QStringLiteral("GoBackToPreviousScreen")); }
    QString CurrentScreenTitle() override { return title; }
    TarvellScreen CurrentScreen() override { return current; }
    TarvellScreen PreviousScreen() override { return previous; }
    QImage* TakeScreenshot() override
    {
        calls.append(QStringLiteral("TakeScreenshot"));
        return BlankScreen(690, 480);
    }
    QImage* TakeFullScreenshot() override
    {
        calls.append(QStringLiteral("TakeFullScreenshot"));
        return BlankScreen(800, 480);
    }
    void ShowTitleBar() override { calls.append(QStringLiteral("ShowTitleBar")); }
    void ShowTitleScreenshotButton() override { calls.append(QStringLiteral("ShowTitleScreenshotButton")); }
    void HideTitleBar() override { calls.append(QStringLiteral("HideTitleBar")); }
    void LowerKeyboard() override { keyboardLowered = true; }
    void RaiseKeyboard() override { keyboardLowered = false; }
    bool KeyboardLowered() override { return keyboardLowered; }
    void RepaintScreen(TarvellScreen screen) override
    {
        calls.append(QStringLiteral("RepaintScreen %1").arg(static_cast<int>(screen)));
    }
    void ResetScreens() override
    {
        calls.append(QStringLiteral("ResetScreens"));
        current = MainMenu;
    }
    void SetViewStack(QVector<TarvellScreen> stack) override
    {
        QStringList values;
        for (TarvellScreen screen : stack) {
            if (!IsTarvellScreen(screen))
                throw ExceptionCodeBadArgument;
            values.append(QString::number(static_cast<int>(screen)));
        }
        calls.append(QStringLiteral("SetViewStack ") + values.join(QLatin1Char(',')));
        if (!stack.isEmpty())
            current = stack.last();
    }

    IOnScreenKeyboard* PresentOnScreenNumpad() override
    {
        calls.append(QStringLiteral("PresentOnScreenNumpad"));
        return nullptr;
    }
    IOnScreenKeyboard* PresentOnScreenQwertyKeyboard() override
    {
        calls.append(QStringLiteral("PresentOnScreenQwertyKeyboard"));
        return nullptr;
    }
    void DismissKeyboard() override { calls.append(QStringLiteral("DismissKeyboard")); }
    IOnScreenKeyboard* VisibleKeyboard() override { return nullptr; }

    QStringList calls;
    TarvellScreen current = MainMenu;
    TarvellScreen previous = MainMenu;
    QString title;
    bool keyboardLowered = false;

private:
    // A picture of a blank screen: its pixels are set, so whoever encodes it writes the
    // same bytes every time.
    static QImage* BlankScreen(int width, int height)
    {
        auto* image = new QImage(width, height, QImage::Format_RGB32);
        image->fill(Qt::black);
        return image;
    }
};
