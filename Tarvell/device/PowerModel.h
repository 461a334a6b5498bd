#pragma once

#include "IApplicationSubModel.h"
#include "IPowerModel.h"
#include "KLT_System.h"
#include "SinglePoleIIRLowPassFilter.h"

#include <QFile>

#include <memory>

class QEvent;
class QTimerEvent;

// The instrument's power housekeeping on a 500 ms timer: it watches the power button,
// counts the time without use and powers off after the technician's auto shut-off delay,
// senses external power, follows the battery voltage and asks for (or carries out) a
// power-off when the battery runs low. It also sets the display backlight and carries
// out power-off and reboot, saving the technician's preferences and target entries first.
class PowerModel : public IPowerModel, public IApplicationSubModel
{
    Q_OBJECT

public:
    PowerModel();
    ~PowerModel() override;
    PowerModel(const PowerModel&) = delete;
    PowerModel& operator=(const PowerModel&) = delete;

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

    // Installed on the whole application: every press means the instrument is in use.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // The 500 ms housekeeping tick.
    void timerEvent(QTimerEvent* event) override;
    // Ends the program once power-off or reboot is under way.
    virtual void EndProgram(int status);

private:
    void CheckPowerButton();
    void CountInactivity();
    void SenseExternalPower();
    void UpdateBatteryVoltage();
    bool ReadFuelGaugeVolts(double* volts);
    void CheckLowBattery();

    void SaveTechnicianWork();
    void RemoveBackedUpLogFile();
    void RunPowerCommand(const char* command, KLT_Process_t* process, const char* startError,
                         const char* readError);
    unsigned AutoShutOffDelaySeconds() const;
    void LogError(const QString& message, const char* sourceFile, int line) const;

    IApplicationModel* m_applicationModel = nullptr;

    std::unique_ptr<QFile> m_backlightFile;
    unsigned m_rawBrightness = 0;

    int m_gpioSetupState = 0;
    std::unique_ptr<QFile> m_gpioExportFile;
    std::unique_ptr<QFile> m_gpioValueFile;
    int m_lastButtonValue = 1;

    int m_powerOffRequest = 0;
    int m_inactivityTicks = 0;
    bool m_eventsConsumed = false;
    bool m_externalPower = false;

    std::unique_ptr<QFile> m_voltageFile;
    double m_filteredVoltage = 4.2;
    SinglePoleIIRLowPassFilter m_voltageFilter{0.95};
    int m_lowBatteryTicks = 120;

    bool m_autoPowerOffEnabled = true;
    KLT_Process_t m_poweroffProcess{};
    KLT_Process_t m_rebootProcess{};
    int m_timerId = 0;
};
