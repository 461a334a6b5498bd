#pragma once

#include "IApplicationSubModel.h"
#include "IRevisionManager.h"

// Reads the board revision from the device tree once, at Construct, and answers the
// revision-dependent questions of the battery, power and MCU services. A development
// host has no revision file and is told apart from every board.
class RevisionManager final : public IRevisionManager, public IApplicationSubModel
{
public:
    RevisionManager() = default;
    RevisionManager(const RevisionManager&) = delete;
    RevisionManager& operator=(const RevisionManager&) = delete;

    HardwareRevision_t GetHardwareRevision() override;
    bool IsMcuPresent() override;
    QString MCULinkPort(bool* valid) override;
    bool GetMcuResetPins(int* resetPin, int* boot0Pin) override;
    bool GetPowerButtonPin(int* pin) override;
    bool QueryGpioPins(int* first, int* second, int* third) override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // The code that the revision file gives; also used by Construct.
    static HardwareRevision_t ReadHardwareRevision();

private:
    static bool IsBoardRevision(HardwareRevision_t revision);

    HardwareRevision_t m_revision = HardwareRevisionUnrecognised;
};
