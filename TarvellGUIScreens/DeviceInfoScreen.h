#pragma once

#include "IScreen.h"

#include <memory>

class DeviceInfoView;
class DeviceInfoViewController;
class PushButtonViewController;
class Ui_DeviceInfoScreen;

// A read-only panel with the board revision and the versions of the software, the
// power-management firmware and the GNSS receiver configuration.
class DeviceInfoScreen : public IScreen
{
    Q_OBJECT

public:
    explicit DeviceInfoScreen(QWidget* parent);
    ~DeviceInfoScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // Gathers the values again on the next tick.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

protected:
    // The panel keeps a 75-pixel margin inside the area right of the side bar and below
    // the title bar.
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_DeviceInfoScreen> m_form;
    DeviceInfoView* m_view;
    std::unique_ptr<PushButtonViewController> m_backController;
    std::unique_ptr<DeviceInfoViewController> m_controller;
    IApplicationModel* m_applicationModel = nullptr;
};
