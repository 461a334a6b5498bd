#pragma once

#include "IScreen.h"

#include <memory>

class DateLineEditViewController;
class DebugInformationEditViewController;
class IntegerLineEditViewController;
class KeyboardFocusAutoPresenter;
class PopupViewController;
class PushButtonViewController;
class TextPopupView;
class Ui_DebugScreen;

// The administrator page behind the access code: the instrument's calibration date and
// serial number, "Save Changes" (stores both and starts the REST server), "Self-Test"
// (switches the automatic power-off off and stops the REST server) and the way to the
// device information.
class DebugScreen : public IScreen
{
    Q_OBJECT

public:
    explicit DebugScreen(QWidget* parent);
    ~DebugScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // Shows the stored values, with the keyboard up for the date.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

public slots:
    // Straight to the main menu, with the history of screens cleared.
    void on_backButton_clicked();
    void SaveButtonPressed();
    void SelfTestButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_DebugScreen> m_form;
    IApplicationModel* m_applicationModel = nullptr;
    TextPopupView* m_popup;
    KeyboardFocusAutoPresenter* m_presenter = nullptr;
    DateLineEditViewController* m_dateController = nullptr;
    IntegerLineEditViewController* m_serialController = nullptr;
    std::unique_ptr<DebugInformationEditViewController> m_editController;
    std::unique_ptr<PushButtonViewController> m_deviceInfoController;
    std::unique_ptr<PushButtonViewController> m_selfTestController;
    std::unique_ptr<PopupViewController> m_popupController;
};
