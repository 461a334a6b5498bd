#pragma once

#include "IScreen.h"

#include <QString>

class PushButtonViewController;
class QLabel;
class QPushButton;

// A screen whose own form is not built yet: its title in the middle of the screen's blue
// and, in the translucent column on the left, a back button bound to the go-back command,
// so that the technician can always leave it. It is presented, left and kept in the
// history like any screen.
class PlainScreen : public IScreen
{
    Q_OBJECT

public:
    // The three flags leave out the power-off prompt, the charger notice and the
    // calibration warning, as on the screen base.
    PlainScreen(QWidget* parent, const QString& title, bool withBackButton, bool noPowerOff = false,
                bool noCharger = false, bool noCalibrationWarning = false);
    ~PlainScreen() override;

    QString ScreenTitle() override;
    // Keeps the application model and binds the back button to its command.
    void Construct(IApplicationModel* applicationModel) override;
    // Forgets the application model.
    void Shutdown() override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;
    // Shows the title as it is now (some screens build it from the current target).
    void ScreenWillAppear(IApplicationModel* applicationModel) override;

protected:
    // Null until Construct and after Shutdown.
    IApplicationModel* ApplicationModel() const;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QString m_title;
    QLabel* m_titleLabel;
    // Null on a screen without a back button.
    QPushButton* m_backButton = nullptr;
    PushButtonViewController* m_backController = nullptr;
    IApplicationModel* m_applicationModel = nullptr;
};
