#pragma once

#include "IApplicationSubModel.h"
#include "IPowerModel.h"

// Power housekeeping for a host without power hardware: brightness stays at 50 percent,
// there is no external power, the battery reads critical, and a power-off request builds
// up over three 500 ms steps, as if the power button were held. Powering off and
// rebooting do nothing.
class TestPowerModel : public IPowerModel, public IApplicationSubModel
{
    Q_OBJECT

public:
    // Starts the request steps.
    TestPowerModel();
    TestPowerModel(const TestPowerModel&) = delete;
    TestPowerModel& operator=(const TestPowerModel&) = delete;

    void SetBrightness(unsigned percent) override;
    unsigned GetBrightness() override;
    int GetPowerOffRequest() override;
    void ClearPowerOffRequest() override;
    void PowerOff() override;
    void Reboot() override;
    void ResetAutoShutOffCounter() override;
    bool IsExternalPowerPresent() override;
    PowerState GetPowerState() override;
    void SetAutoPowerOffEnabled(bool enabled) override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

protected:
    // One request step.
    void timerEvent(QTimerEvent* event) override;

private:
    int m_requestLevel = 0;
    IApplicationModel* m_applicationModel = nullptr;
};
