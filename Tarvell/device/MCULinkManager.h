#pragma once

#include "FirmwareFileInfo.h"
#include "IApplicationSubModel.h"
#include "IMCULinkManager.h"
#include "KLT_Link.h"
#include "KLT_System.h"

#include <QBasicTimer>
#include <QList>
#include <QObject>

class IGpioControl;
class IRevisionManager;

// The serial link to the power-management MCU. Every 2 s it asks the MCU, in turn, for
// the battery readings, its firmware version and, on firmware newer than 4, its error
// status, and keeps the latest answers for the power model, the battery driver and the
// device information. It also flashes new MCU firmware from the binaries folder. All of
// it only runs on a board that the revision manager reports to carry an MCU.
class MCULinkManager : public QObject, public IMCULinkManager, public IApplicationSubModel
{
    Q_OBJECT

public:
    // Message identifiers of the MCU link.
    enum MessageId : quint16
    {
        Tarvell_BatteryInfo_Request = 1,
        Tarvell_BatteryInfo_Response = 2,
        Tarvell_FirmwareVersion_Request = 3,
        Tarvell_FirmwareVersion_Response = 4,
        Tarvell_ErrorStatus_Request = 5,
        Tarvell_ErrorStatus_Response = 6,
        Tarvell_SOM_Error = 0x7F,
        Tarvell_MCU_Acknowledge = 0xFF,
    };

    MCULinkManager();
    ~MCULinkManager() override;
    MCULinkManager(const MCULinkManager&) = delete;
    MCULinkManager& operator=(const MCULinkManager&) = delete;

    float GetBatteryVoltage(bool* valid) override;
    float GetBatteryTemperature(bool* valid) override;
    quint16 GetBatteryCapacity(bool* valid) override;
    quint32 GetFirmwareVersion(bool* valid) override;
    bool UpgradeFirmware() override;
    bool PollMcu() override;
    QString GetLatestFirmwareFileName(bool* valid) override;

    // Keeps the application model; on a board with an MCU, finds and checks the firmware
    // files and starts the 2 s link timer.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Messages the MCU sends unasked; context is the manager. None changes a value.
    static void AsyncMessageHandlerCallback(void* context, const KLT_App_MsgInfo_t* message, const void* data,
                                            int length);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    friend class TestMCULinkManager;
    friend class TestMCUFirmwareUpgrade;

    enum PollState
    {
        PollBatteryInfo = 0,
        PollFirmwareVersion = 1,
        PollErrorStatus = 2,
    };

    // Link (MCULinkManager.cpp).
    void InitializeMcuLink();
    void PollStep();
    void SendBatteryInfoRequest();
    void SendFirmwareVersionRequest();
    void SendErrorStatusRequest();
    int Exchange(quint16 requestId, void* answer, quint32 answerSize, quint16* answerId, quint32* answerLength);
    void CountTimeout(const char* what);
    void TerminateMcuLink();
    void CloseMedium();
    IRevisionManager* Revisions() const;
    bool IsMcuPresent() const;
    void LogError(const QString& message, const char* sourceFile, int line) const;

    // Firmware files and upgrade (MCULinkManagerFirmware.cpp).
    void FindFirmwareFiles();
    void ValidateFirmwareFiles();
    bool CheckFirmwareFileCrc(const QString& path) const;
    FirmwareFileInfo FindLatestFirmware(quint32 boardRevision) const;
    quint32 BoardRevision() const;
    bool UpgradeMcuFirmware();
    bool FirmwareUpgradeGPIOPinSetup(IGpioControl* gpio);
    bool RunStm32Flash(const QString& path);

    IApplicationModel* m_applicationModel = nullptr;

    float m_batteryVoltage = 0.0f;
    float m_batteryTemperature = 0.0f;
    quint16 m_batteryCapacity = 0;
    bool m_batteryInfoValid = false;

    quint32 m_firmwareVersion = 0;
    bool m_firmwareVersionValid = false;

    quint16 m_lastErrorCode = 0;
    quint16 m_lastErrorCounter = 0;
    bool m_errorInfoValid = false;

    QList<FirmwareFileInfo> m_firmwareFiles;

    int m_pollState = PollFirmwareVersion;
    int m_linkState = 0; // 0 not established, 1 established
    int m_timeoutCount = 0;
    // Time-outs since PollMcu began, for its result.
    int m_timeoutsSeen = 0;
    // Whether the serial medium is open in m_com (a record that was never opened must not
    // be closed).
    bool m_mediumOpen = false;
    // Longest wait for stm32flash to program the MCU.
    int m_flashTimeoutMs = 30000;

    QBasicTimer m_timer;

    KLT_Stopwatch_t m_stopwatch;
    KLT_COM_t m_com;
    KLT_uLink_t m_uLink;
    KLT_App_MasterLink_t m_masterLink;
};
