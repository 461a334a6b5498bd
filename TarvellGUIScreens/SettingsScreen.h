#pragma once

#include "IScreen.h"

#include <QList>
#include <memory>

class PushButtonViewController;
class Ui_SettingsView;

// The settings menu: six large icon buttons open the alignment, satellite, options, power,
// Bluetooth and height settings, and the left column holds the back button and the
// factory reset. It edits nothing itself.
class SettingsScreen : public IScreen
{
    Q_OBJECT

public:
    explicit SettingsScreen(QWidget* parent);
    ~SettingsScreen() override;

    QString ScreenTitle() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    // Binds every button to its navigation command. A null model throws
    // ExceptionCodeBadArgument.
    void Construct(IApplicationModel* applicationModel) override;
    // Forgets the application model; the button controllers stay.
    void Shutdown() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_SettingsView> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    // Back, power, satellite, alignment, options, height, factory reset, Bluetooth.
    QList<PushButtonViewController*> m_buttonControllers;
};
