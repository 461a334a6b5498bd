#include "PowerModel.h"

#include "DevicePath.h"
#include "IAlignmentDatabase.h"
#include "IAlignmentDatabaseManager.h"
#include "IApplicationModel.h"
#include "IAutoShutOffDelaySetting.h"
#include "IGpsModel.h"
#include "ILogManager.h"
#include "IMCULinkManager.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "IRevisionManager.h"
#include "IViewManager.h"
#include "PhysicalMemory.h"

#include <QDebug>
#include <QEvent>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
const char* const BacklightFile = "/sys/class/backlight/lcd-bl/brightness";
const char* const GpioExportFile = "/sys/class/gpio/export";
const char* const VoltageFile = "/sys/class/power_supply/ds2780-battery.0/voltage_now";
const char* const BackedUpLogFile = "/opt/tarvell/backed/log.txt";

// The backlight driver takes 16 (dimmest) to 255 (brightest).
const unsigned BacklightFloor = 16;
const unsigned BacklightSpan = 239;

// The button held for three ticks (1.5 s) asks for power-off.
const int PowerOffRequested = 3;

// The register block that tells whether external power is connected: both bits of the
// mask are set while it is.
const quint64 ExternalPowerRegisterPage = 0x47401000u;
const quint32 ExternalPowerRegisterOffset = 0xC60u;
const quint8 ExternalPowerMask = 0x18;

// Readings outside these bounds are no battery voltage.
const double LowestVoltage = 2.5;
const double HighestVoltage = 4.4;
const double NormalVoltage = 3.5;
const double LowVoltage = 3.1;
const double EmptyVoltage = 3.0;
// A minute of low battery between two power-off requests.
const int LowBatteryRequestTicks = 119;

QString WithLibraryFailure(const char* text, int code)
{
    const char* description = KLT_Error_GetDescription(code);
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromLatin1(text))
        .arg(code)
        .arg(description ? QString::fromLocal8Bit(description) : QString());
}
}

PowerModel::PowerModel()
{
    // Empty records until Construct prepares them again and reports any failure.
    KLT_Process_Initialize(&m_poweroffProcess);
    KLT_Process_Initialize(&m_rebootProcess);
}

PowerModel::~PowerModel()
{
    KLT_Process_Close(&m_poweroffProcess);
    KLT_Process_Close(&m_rebootProcess);
}

void PowerModel::SetBrightness(unsigned percent)
{
    m_rawBrightness = std::min(percent, 100u) * BacklightSpan / 100u + BacklightFloor;
    if (!m_backlightFile)
        return;
    // The backlight driver takes each write whole; the truncation matters only to a
    // plain file standing in for it.
    if (!m_backlightFile->open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Text)) {
        LogError(QStringLiteral("Failed to open brightness driver file"), __FILE__, __LINE__);
        return;
    }
    const QByteArray text = QByteArray::number(m_rawBrightness);
    if (m_backlightFile->write(text) < text.size())
        LogError(QStringLiteral("Failed to write to brightness driver file"), __FILE__, __LINE__);
    m_backlightFile->close();
}

unsigned PowerModel::GetBrightness()
{
    if (m_rawBrightness <= BacklightFloor)
        return 0;
    return (m_rawBrightness * 100u - BacklightFloor * 100u) / BacklightSpan;
}

int PowerModel::GetPowerOffRequest()
{
    return m_powerOffRequest;
}

void PowerModel::ClearPowerOffRequest()
{
    m_powerOffRequest = 0;
    m_lowBatteryTicks = 0;
}

void PowerModel::PowerOff()
{
    qDebug() << "Running poweroff";
    SaveTechnicianWork();
    RemoveBackedUpLogFile();
    RunPowerCommand("poweroff", &m_poweroffProcess, "Unable to start poweroff process",
                    "Failed to read from poweroff process");
    EndProgram(0);
}

void PowerModel::Reboot()
{
    qDebug() << "Running reboot";
    SaveTechnicianWork();
    RemoveBackedUpLogFile();
    RunPowerCommand("reboot", &m_rebootProcess, "Unable to start reboot process", "Failed to read from reboot process");
    EndProgram(0);
}

void PowerModel::ResetAutoShutOffCounter()
{
    m_inactivityTicks = 0;
}

bool PowerModel::IsExternalPowerPresent()
{
    return m_externalPower;
}

PowerState PowerModel::GetPowerState()
{
    if (m_filteredVoltage >= NormalVoltage)
        return PowerStateNormal;
    if (m_filteredVoltage >= LowVoltage)
        return PowerStateLow;
    return PowerStateCritical;
}

void PowerModel::SetAutoPowerOffEnabled(bool enabled)
{
    m_autoPowerOffEnabled = enabled;
}

void PowerModel::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    m_backlightFile = std::make_unique<QFile>(DevicePath::Map(QString::fromLatin1(BacklightFile)));
    m_gpioExportFile.reset();
    m_gpioValueFile.reset();
    m_voltageFile = std::make_unique<QFile>(DevicePath::Map(QString::fromLatin1(VoltageFile)));

    if (KLT_Process_Initialize(&m_poweroffProcess) != KLT_OK)
        LogError(QStringLiteral("Failed to initialize poweroff process"), __FILE__, __LINE__);
    if (KLT_Process_Initialize(&m_rebootProcess) != KLT_OK)
        LogError(QStringLiteral("Failed to initialize reboot process"), __FILE__, __LINE__);

    if (m_timerId == 0)
        m_timerId = startTimer(500, Qt::CoarseTimer);
}

void PowerModel::Shutdown()
{
}

bool PowerModel::eventFilter(QObject* /*watched*/, QEvent* event)
{
    if (!event)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        ResetAutoShutOffCounter();
        return m_eventsConsumed;
    case QEvent::MouseButtonRelease:
        // Once the instrument is going down, touches reach no screen.
        return m_eventsConsumed;
    default:
        return false;
    }
}

void PowerModel::timerEvent(QTimerEvent* /*event*/)
{
    CheckPowerButton();
    CountInactivity();
    SenseExternalPower();
    UpdateBatteryVoltage();
    CheckLowBattery();
}

void PowerModel::EndProgram(int status)
{
    // The receiver and accelerometer threads read through device objects that the end of
    // the program destroys: they stop first, so that none of them reads a device already
    // gone while the process winds down.
    IGpsModel* gps = m_applicationModel ? m_applicationModel->GetGpsModel() : nullptr;
    if (auto* receiverThreads = dynamic_cast<IApplicationSubModel*>(gps))
        receiverThreads->Shutdown();
    std::exit(status);
}

void PowerModel::CheckPowerButton()
{
    IRevisionManager* revisions = m_applicationModel ? m_applicationModel->GetRevisionManager() : nullptr;
    int pin = 0;
    if (m_gpioSetupState == 0) {
        // Make the button's line available in sysfs.
        if (!m_gpioExportFile)
            m_gpioExportFile = std::make_unique<QFile>(DevicePath::Map(QString::fromLatin1(GpioExportFile)));
        if (m_gpioExportFile->isOpen())
            return;
        if (!revisions || !revisions->GetPowerButtonPin(&pin)) {
            qDebug() << "Failed to retrieve power button pin";
            return;
        }
        if (!m_gpioExportFile->open(QIODevice::WriteOnly)) {
            LogError(QStringLiteral("Failed to open gpio export file"), __FILE__, __LINE__);
            return;
        }
        m_gpioExportFile->write(QByteArray::number(pin));
        m_gpioExportFile->close();
        m_gpioSetupState = 1;
        return;
    }

    if (!revisions || !revisions->GetPowerButtonPin(&pin)) {
        LogError(QStringLiteral("Failed to open GPIO value file for powerbutton setup"), __FILE__, __LINE__);
        return;
    }
    if (!m_gpioValueFile) {
        m_gpioValueFile = std::make_unique<QFile>(
            DevicePath::Map(QStringLiteral("/sys/class/gpio/gpio%1/value").arg(pin)));
    }
    if (m_gpioValueFile->isOpen()) {
        m_gpioValueFile->close();
        return;
    }
    if (!m_gpioValueFile->open(QIODevice::ReadOnly | QIODevice::Text)) {
        LogError(QStringLiteral("Failed to open gpio value file"), __FILE__, __LINE__);
        return;
    }
    const QByteArray text = m_gpioValueFile->read(16);
    m_gpioValueFile->close();
    if (text.isEmpty()) {
        LogError(QStringLiteral("Failed to read from GPIO file"), __FILE__, __LINE__);
        return;
    }
    bool isNumber = false;
    const int value = text.trimmed().toInt(&isNumber, 10);
    if (!isNumber) {
        LogError(QStringLiteral("Failed to read a value from the GPIO value file"), __FILE__, __LINE__);
        return;
    }
    m_lastButtonValue = value;
    if (value == 1) {
        // Held: one step closer to the power-off request.
        if (m_powerOffRequest < INT_MAX)
            ++m_powerOffRequest;
    } else if (m_powerOffRequest < PowerOffRequested) {
        // Let go before the request: a short press asks for nothing. A request already
        // raised stays until the screen clears it.
        m_powerOffRequest = 0;
    }
}

void PowerModel::CountInactivity()
{
    IViewManager* views = m_applicationModel ? m_applicationModel->GetViewManager() : nullptr;
    // A firmware upgrade must never be cut short by the instrument switching itself off.
    if (views && views->CurrentScreen() == FirmwareUpgrade) {
        m_inactivityTicks = 0;
        return;
    }
    if (m_inactivityTicks < INT_MAX)
        ++m_inactivityTicks;
    const unsigned delay = AutoShutOffDelaySeconds();
    // Two ticks a second.
    if (delay > 0 && delay < unsigned(m_inactivityTicks / 2) && m_autoPowerOffEnabled)
        PowerOff();
}

void PowerModel::SenseExternalPower()
{
    // A development host has no such register: mapping its physical memory would read
    // (or disturb) whatever its own hardware keeps there.
    IRevisionManager* revisions = m_applicationModel ? m_applicationModel->GetRevisionManager() : nullptr;
    if (!revisions || revisions->GetHardwareRevision() == HardwareRevisionDevelopmentHost)
        return;
    quint8 value = 0;
    switch (DeviceEffects::PhysicalMemory().Get().ReadByte(ExternalPowerRegisterPage, ExternalPowerRegisterOffset,
                                                           &value)) {
    case IPhysicalMemory::Result::Read:
        m_externalPower = (value & ExternalPowerMask) == ExternalPowerMask;
        break;
    case IPhysicalMemory::Result::DeviceNotOpened:
        qDebug() << "An error occurred opening /dev/mem";
        break;
    case IPhysicalMemory::Result::PageNotMapped:
        break;
    }
}

void PowerModel::UpdateBatteryVoltage()
{
    if (!m_applicationModel)
        return;
    IRevisionManager* revisions = m_applicationModel->GetRevisionManager();
    if (!revisions)
        return;
    switch (revisions->GetHardwareRevision()) {
    case HardwareRevision8:
    case HardwareRevision9: {
        double volts = 0.0;
        if (!ReadFuelGaugeVolts(&volts))
            return;
        const double filtered = m_voltageFilter.Filter(volts);
        if (filtered > LowestVoltage && filtered < HighestVoltage)
            m_filteredVoltage = filtered;
        else
            qDebug() << "Received weird battery voltage, got:" << filtered;
        break;
    }
    case HardwareRevisionCode10:
    case HardwareRevision10: {
        IMCULinkManager* link = m_applicationModel->GetMCULinkManager();
        if (!link)
            return;
        bool valid = false;
        const float volts = link->GetBatteryVoltage(&valid);
        if (valid)
            m_filteredVoltage = double(volts);
        break;
    }
    default:
        break;
    }
}

bool PowerModel::ReadFuelGaugeVolts(double* volts)
{
    if (!m_voltageFile)
        m_voltageFile = std::make_unique<QFile>(DevicePath::Map(QString::fromLatin1(VoltageFile)));
    if (!m_voltageFile->open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray text = m_voltageFile->read(16);
    m_voltageFile->close();
    bool isNumber = false;
    const qlonglong microvolts = text.trimmed().toLongLong(&isNumber, 10);
    if (!isNumber)
        return false;
    const double value = double(microvolts) / 1000000.0;
    if (!(value > LowestVoltage && value < HighestVoltage))
        return false;
    *volts = value;
    return true;
}

void PowerModel::CheckLowBattery()
{
    const double volts = m_filteredVoltage;
    if (!(volts > LowestVoltage && volts < LowVoltage))
        return;
    // The first low tick asks at once; once the technician dismissed the request it
    // comes back after a minute of low battery.
    if (m_lowBatteryTicks <= LowBatteryRequestTicks)
        ++m_lowBatteryTicks;
    else
        m_powerOffRequest = PowerOffRequested;
    if (volts <= EmptyVoltage)
        PowerOff();
}

void PowerModel::SaveTechnicianWork()
{
    if (!m_applicationModel)
        return;
    // The technician's own alignment settings are the ones stored, not those of a job
    // in progress: after the restart the technician's own are in force again.
    IPreferencesModel* preferences = m_applicationModel->GetPreferencesModel();
    if (preferences)
        preferences->RestoreAlignmentSettings();
    IAlignmentDatabaseManager* databases = m_applicationModel->GetAlignmentDatabaseManager();
    IAlignmentDatabase* database = databases ? databases->GetDatabase() : nullptr;
    if (!database)
        return;
    if (preferences)
        database->SavePreferences(preferences);
    database->StoreInputContents(m_applicationModel->GetAlignerModel());
}

void PowerModel::RemoveBackedUpLogFile()
{
    // The file lies on the data partition: only while no USB host has the partition,
    // and under the storage lock so that the host cannot take it meanwhile.
    IPathManager* paths = m_applicationModel ? m_applicationModel->GetPathManager() : nullptr;
    if (!paths || !paths->IsStorageAvailable()) {
        qDebug() << "Data partition unavailable, leaving" << BackedUpLogFile;
        return;
    }
    paths->LockStorage();
    const QString path = DevicePath::Map(QString::fromLatin1(BackedUpLogFile));
    if (QFile::exists(path) && !QFile::remove(path))
        qDebug() << "Failed to remove" << path;
    paths->UnlockStorage();
}

void PowerModel::RunPowerCommand(const char* command, KLT_Process_t* process, const char* startError,
                                 const char* readError)
{
    const int opened = KLT_Process_Open(command, process);
    if (opened != KLT_OK) {
        LogError(WithLibraryFailure(startError, opened), __FILE__, __LINE__);
        return;
    }
    // From now on the instrument is going down: touches reach no screen.
    m_eventsConsumed = true;
    char output[256];
    bool dataRead = false;
    bool finished = false;
    const int read = KLT_Process_Read(process, output, sizeof output, &dataRead, &finished);
    if (read != KLT_OK)
        LogError(WithLibraryFailure(readError, read), __FILE__, __LINE__);
    KLT_Process_Close(process);
}

unsigned PowerModel::AutoShutOffDelaySeconds() const
{
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    IEnumeratedSetting* setting = preferences ? preferences->GetAutoShutOffDelaySetting() : nullptr;
    auto* delay = setting ? dynamic_cast<IAutoShutOffDelaySetting*>(setting->GetCurrentValue()) : nullptr;
    return delay ? delay->SecondsBeforePowerOff() : 0;
}

void PowerModel::LogError(const QString& message, const char* sourceFile, int line) const
{
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (log)
        log->LogError(message, sourceFile, line);
    else
        qDebug().noquote() << message;
}
