#pragma once

#include "IApplicationSubModel.h"
#include "IFirmwareUpgradeModel.h"

#include <QObject>

// A firmware upgrade that only pretends: once started, the progress climbs one percent
// per step and the upgrade completes after the step past 100 percent. It lets the
// upgrade screen run on a development host and in demonstrations.
class TestFirmwareUpgradeModel : public QObject, public IApplicationSubModel, public IFirmwareUpgradeModel
{
    Q_OBJECT

public:
    TestFirmwareUpgradeModel() = default;
    TestFirmwareUpgradeModel(const TestFirmwareUpgradeModel&) = delete;
    TestFirmwareUpgradeModel& operator=(const TestFirmwareUpgradeModel&) = delete;

    bool IsUpgradeInProgress() override;
    bool IsUpgradeComplete() override;
    // Starts the simulated progress steps, one every 100 ms.
    bool StartUpgrade() override;
    // Stops the steps and clears the flags and the progress.
    void ResetUpgrade() override;
    int GetUpgradeProgress() override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

protected:
    // One progress step.
    void timerEvent(QTimerEvent* event) override;

private:
    bool m_inProgress = false;
    bool m_complete = false;
    int m_progress = 0;
    int m_timerId = 0;
    IApplicationModel* m_applicationModel = nullptr;
};
