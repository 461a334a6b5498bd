#pragma once

#include "IAnimationTimerRecipient.h"
#include "KLT_Log.h"
#include "KLT_OutputStreamSplitter.h"
#include "SinglePoleIIRLowPassFilter.h"

#include <QByteArray>
#include <QFile>

#include <memory>

class BatteryModel;
class IApplicationModel;

// Reads the fuel gauge's battery voltage on the GUI's animation tick, turns it into a
// smoothed charge level and hands level and low-battery flag to the battery model that
// the status icons and power screens read. It also offers the battery temperature, kept
// in a temperature log now and then, and a level from the MCU's voltage reading.
class BatteryDriver final : public IAnimationTimerRecipient
{
public:
    // Both collaborators are kept, not owned; with either missing the driver stays idle.
    BatteryDriver(IApplicationModel* applicationModel, BatteryModel* batteryModel);
    ~BatteryDriver();
    BatteryDriver(const BatteryDriver&) = delete;
    BatteryDriver& operator=(const BatteryDriver&) = delete;

    void AnimationTimerFired(unsigned int periodMilliseconds) override;

    // One step of the voltage reading; true when a new level was worked out.
    bool UpdateVoltage();
    // One step of the temperature reading; true when a new temperature was read.
    bool ReadTemperature();
    // The level from the MCU's battery voltage; the battery model is not told.
    void UpdateLevelFromMcu();
    static unsigned BatteryPercentFromMicrovolts(unsigned microvolts);

    // The last level worked out, in percent, and the last temperature in °C.
    unsigned BatteryLevel() const { return m_level; }
    float Temperature() const { return m_temperature; }

    static void LogFileStateChangedCallback(KLT_Log* log, KLT_LogStateChange_t change);

private:
    // A sysfs value is read in two steps, one a tick: open, then read and close.
    enum ReadState
    {
        Closed = 1,
        Open = 2,
    };
    struct SysfsValue
    {
        std::unique_ptr<QFile> file;
        ReadState state = Closed;
    };
    static bool ReadStep(SysfsValue& value, QByteArray* text);

    void LogTemperature();
    bool OpenTemperatureLog();
    void OnLogFileStateChanged(KLT_Log* log, KLT_LogStateChange_t change);

    BatteryModel* m_batteryModel = nullptr;
    IApplicationModel* m_applicationModel = nullptr;
    SysfsValue m_voltage;
    SysfsValue m_temperatureFile;
    unsigned m_level = 0;
    float m_temperature = 0.0f;
    bool m_temperatureLogOpen = false;
    KLT_Log m_temperatureLog{};
    KLT_OutputStreamSplitter m_splitter{};
    SinglePoleIIRLowPassFilter m_filter{0.95};
};
