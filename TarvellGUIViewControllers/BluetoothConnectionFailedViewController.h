#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <QObject>

class BluetoothConnectionFailPopupView;

// Raises the connection-failure popup on whatever screen is showing when the last
// rangefinder connection attempt failed, naming the rangefinder; closing it clears the
// failure, and the popup goes on the next tick.
class BluetoothConnectionFailedViewController : public QObject,
                                                public IAnimationTimerRecipient,
                                                public IConstructable
{
    Q_OBJECT

public:
    // The popup is not owned; a null one throws ExceptionCodeBadArgument. Hides it.
    explicit BluetoothConnectionFailedViewController(BluetoothConnectionFailPopupView* popup);
    ~BluetoothConnectionFailedViewController() override;

    // Keeps the model; the close button gives the valid tone.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void UpdateViewGeometry();

public slots:
    void ClearButtonClicked();

private:
    BluetoothConnectionFailPopupView* m_popup;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_shown = false;
};
