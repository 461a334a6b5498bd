#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <QObject>

class IDeviceInfoView;

// Fills the device information panel with the board revision and the versions of the
// software, the power-management firmware and the GNSS receiver configuration. The values
// are gathered once per request, on the next tick.
class DeviceInfoViewController : public QObject, public IAnimationTimerRecipient, public IConstructable
{
    Q_OBJECT

public:
    // The view is not owned; a null one throws ExceptionCodeBadArgument.
    explicit DeviceInfoViewController(IDeviceInfoView* view);
    ~DeviceInfoViewController() override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

    // Gathers and paints the values again on the next tick.
    void UpdateView();

private:
    IApplicationModel* m_applicationModel = nullptr;
    bool m_dirty = false;
    IDeviceInfoView* m_view;
};
