#pragma once

#include "IScreen.h"

#include <memory>

class BluetoothDisplayNameUpdateViewController;
class KeyboardFocusAutoPresenter;
class PushButtonViewController;
class Ui_BluetoothDisplayNameScreen;

// The name under which the instrument shows itself to the companion app: typed on the
// on-screen keyboard, stored on Accept, whereupon the screen goes back.
class BluetoothDisplayNameScreen : public IScreen
{
    Q_OBJECT

public:
    explicit BluetoothDisplayNameScreen(QWidget* parent);
    ~BluetoothDisplayNameScreen() override;

    QString ScreenTitle() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // The keyboard up, the stored name in the box on the next tick.
    void ScreenWillAppear(IApplicationModel* applicationModel) override;
    void SetAnimationTimerProvider(IAnimationTimerProvider* provider) override;

public slots:
    // An accepted name: back to the Bluetooth screen.
    void DisplayNameUpdated(bool accepted);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui_BluetoothDisplayNameScreen> m_form;
    KeyboardFocusAutoPresenter* m_presenter = nullptr;
    BluetoothDisplayNameUpdateViewController* m_nameController = nullptr;
    std::unique_ptr<PushButtonViewController> m_backController;
    IApplicationModel* m_applicationModel = nullptr;
};
