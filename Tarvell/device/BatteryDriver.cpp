/*
 * Turns the fuel gauge's voltage file into a battery percentage on each animation tick for the
 * listed boards, smooths it and passes level and low flag to the battery model. Each sysfs value
 * is read over two calls to ReadStep: one opens the file and the next reads and closes it, so a
 * new value arrives at most every second call. Temperature readings follow the same path and now
 * and then reach a rotating log through an output stream splitter. The log library reports file
 * changes through a static callback, which is routed to the driver recorded in
 * g_temperatureLogDriver.
 */
#include "BatteryDriver.h"

#include "BatteryModel.h"
#include "DevicePath.h"
#include "IApplicationModel.h"
#include "IMCULinkManager.h"
#include "IRevisionManager.h"

#include <QDebug>

#include <cstring>

namespace
{
const char* const VoltageFile = "/sys/class/power_supply/ds2780-battery.0/voltage_now";
const char* const TemperatureFile = "/sys/class/power_supply/ds2780-battery.0/temp";
const char* const TemperatureLogBase = "/opt/tarvell/database/temperature_log";

// The fuel gauge's readings outside these bounds are no battery voltage.
const double LowestVoltage = 2.5;
const double HighestVoltage = 4.4;
// At or below this percentage the model is told the battery is low, so 24 % counts as low and 25 %
// does not.
const unsigned LowLevel = 24;

// One temperature in this many reaches the log, so that it spans days of use.
const int TemperatureLogInterval = 128;

// The temperature log belongs to the one driver of the process.
BatteryDriver* g_temperatureLogDriver = nullptr;
// Counts temperature reads since the last logged one and is shared by every driver in the process,
// not kept per instance.
int g_temperatureReadCount = 0;

// Forwards printf-style arguments to the splitter's vprintf; the format attribute lets the
// compiler check each call's arguments against its format string.
int FormatToSplitter(KLT_OutputStreamSplitter* splitter, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
int FormatToSplitter(KLT_OutputStreamSplitter* splitter, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int result = KLT_OutputStreamSplitterVfPrintf(splitter, format, arguments);
    va_end(arguments);
    return result;
}
}

// With a null collaborator the constructor returns before making files or subscribing, so no tick
// arrives and ReadStep finds no file.
BatteryDriver::BatteryDriver(IApplicationModel* applicationModel, BatteryModel* batteryModel)
{
    if (!applicationModel || !batteryModel) {
        qDebug() << "Null application model and/or battery model passed to battery driver";
        return;
    }
    m_applicationModel = applicationModel;
    m_batteryModel = batteryModel;
    m_voltage.file = std::make_unique<QFile>(DevicePath::Map(QString::fromLatin1(VoltageFile)));
    m_temperatureFile.file = std::make_unique<QFile>(DevicePath::Map(QString::fromLatin1(TemperatureFile)));
    m_applicationModel->SubscribeForAnimationTimerTicks(this);
}

BatteryDriver::~BatteryDriver()
{
    if (m_temperatureLogOpen && m_temperatureLog.stream)
        KLT_CloseLog(&m_temperatureLog);
    if (g_temperatureLogDriver == this)
        g_temperatureLogDriver = nullptr;
}

// Only the voltage is read here, and the model is updated only on ticks where UpdateVoltage
// completes a read.
void BatteryDriver::AnimationTimerFired(unsigned int /*periodMilliseconds*/)
{
    if (!m_applicationModel || !m_batteryModel)
        return;
    // Boards 8, 9 and 10 (code 11); the code 10 is no board.
    IRevisionManager* revisions = m_applicationModel->GetRevisionManager();
    if (!revisions)
        return;
    // Only the boards whose fuel gauge the kernel exposes; never a development host.
    switch (revisions->GetHardwareRevision()) {
    case HardwareRevision8:
    case HardwareRevision9:
    case HardwareRevision10:
        break;
    default:
        return;
    }
    if (UpdateVoltage())
        m_batteryModel->SetBatteryState(int(m_level), m_level <= LowLevel, false);
}

// Example: "3650000" parses to 3,650,000 µV, and 3.65 V lies inside the exclusive bounds, so it
// maps to 65 %, which is filtered and truncated to a whole percent. Any failed step leaves m_level
// unchanged.
bool BatteryDriver::UpdateVoltage()
{
    QByteArray text;
    if (!ReadStep(m_voltage, &text))
        return false;
    bool isNumber = false;
    const unsigned microvolts = text.toUInt(&isNumber, 10);
    if (!isNumber)
        return false;
    const double volts = microvolts / 1000000.0;
    if (!(volts > LowestVoltage && volts < HighestVoltage))
        return false;
    const double filtered = m_filter.Filter(double(BatteryPercentFromMicrovolts(microvolts)));
    m_level = unsigned(filtered);
    return true;
}

// The integer is taken as tenths of a degree, so "253" becomes 25.3 °C; each successful read
// counts toward the temperature log.
bool BatteryDriver::ReadTemperature()
{
    QByteArray text;
    if (!ReadStep(m_temperatureFile, &text))
        return false;
    bool isNumber = false;
    const int tenths = text.toInt(&isNumber, 10);
    if (!isNumber)
        return false;
    m_temperature = float(tenths) / 10.0f;
    LogTemperature();
    return true;
}

// Maps 3.0 V to 4.0 V linearly onto 0 to 100 %, so 3.5 V gives 50; an invalid or missing reading
// leaves m_level unchanged.
void BatteryDriver::UpdateLevelFromMcu()
{
    IMCULinkManager* link = m_applicationModel ? m_applicationModel->GetMCULinkManager() : nullptr;
    if (!link)
        return;
    bool valid = false;
    const float volts = link->GetBatteryVoltage(&valid);
    if (!valid)
        return;
    if (volts >= 4.0f)
        m_level = 100;
    else if (volts <= 3.0f)
        m_level = 0;
    else
        m_level = unsigned((volts - 3.0f) * 100.0f);
}

unsigned BatteryDriver::BatteryPercentFromMicrovolts(unsigned microvolts)
{
    // Linear from 3.0 V (empty) to 4.0 V (full).
    if (microvolts >= 4000000u)
        return 100;
    // Integer division truncates, so 3,659,999 µV gives (365,999,900 − 300,000,000) / 1,000,000 =
    // 65.
    if (microvolts <= 3000000u)
        return 0;
    return unsigned((quint64(microvolts) * 100u - 300000000u) / 1000000u);
}

// A call on a closed value only opens the file and always returns false. If the open fails, the
// state stays Closed and the open is tried again on the next call.
bool BatteryDriver::ReadStep(SysfsValue& value, QByteArray* text)
{
    if (!value.file)
        return false;
    if (value.state == Closed) {
        if (value.file->isOpen() || (value.file->exists() && value.file->open(QIODevice::ReadOnly | QIODevice::Text)))
            value.state = Open;
        return false;
    }
    // The state returns to Closed before any check, so a failed read starts over with a fresh
    // open.
    value.state = Closed;
    if (!value.file->isOpen())
        return false;
    QByteArray read = value.file->read(64);
    value.file->close();
    if (read.endsWith('\n'))
        read.chop(1);
    if (read.isEmpty())
        return false;
    *text = read;
    return true;
}

// Every read that returns early still advances the counter; the counter is reset before any open
// attempt, so a failing open waits a full interval before it is tried again.
void BatteryDriver::LogTemperature()
{
    if (g_temperatureReadCount < TemperatureLogInterval) {
        ++g_temperatureReadCount;
        return;
    }
    g_temperatureReadCount = 0;
    // A log whose rotation failed has no file any more: open it again.
    if ((!m_temperatureLogOpen || !m_temperatureLog.stream) && !OpenTemperatureLog())
        return;
    if (FormatToSplitter(&m_splitter, "%f\n", double(m_temperature)) != KLT_OK) {
        qDebug() << "Failed to output temperature data to log file";
        return;
    }
    KLT_OutputStreamSplitterFlush(&m_splitter);
    KLT_LogUpdate(&m_temperatureLog);
}

bool BatteryDriver::OpenTemperatureLog()
{
    if (KLT_OutputStreamSplitterInitialize(&m_splitter) != KLT_OK)
        return false;
    KLT_LogSettings settings;
    std::memset(&settings, 0, sizeof settings);
    const QByteArray basePath = DevicePath::Map(TemperatureLogBase);
    // Only a path shorter than the buffer is copied, so strncpy's limit of size minus one and the
    // zeroed settings keep its terminator.
    if (basePath.size() >= int(sizeof settings.basePath)) {
        // A cut-off path would name another file.
        qDebug() << "Opening temperature log failed";
        return false;
    }
    std::strncpy(settings.basePath, basePath.constData(), sizeof settings.basePath - 1);
    settings.maxFileSize = 128000;
    settings.maxFileCount = 2;
    KLT_LogCallbacks callbacks{};
    callbacks.stateChanged = &BatteryDriver::LogFileStateChangedCallback;
    // Set before KLT_OpenLog, so that any state change reported during the open already reaches
    // this driver. If the open fails, m_temperatureLogOpen stays false and the next logged reading
    // tries again.
    g_temperatureLogDriver = this;
    if (KLT_OpenLog(&settings, &callbacks, &m_temperatureLog) != KLT_OK) {
        qDebug() << "Opening temperature log failed";
        return false;
    }
    m_temperatureLogOpen = true;
    return true;
}

// The callback's signature carries no context, so it reaches the driver stored in
// g_temperatureLogDriver; when none is stored the change is dropped.
void BatteryDriver::LogFileStateChangedCallback(KLT_Log* log, KLT_LogStateChange_t change)
{
    if (g_temperatureLogDriver)
        g_temperatureLogDriver->OnLogFileStateChanged(log, change);
}

// Keeps the splitter's streams in step with the log's files: an opened file is added and a closing
// one removed.
void BatteryDriver::OnLogFileStateChanged(KLT_Log* log, KLT_LogStateChange_t change)
{
    switch (change) {
    case KLT_LOG_FILE_OPENED:
        if (log && log->stream && KLT_OutputStreamSplitterAdd(&m_splitter, log->stream) != KLT_OK)
            qDebug() << "Failed to add to stream splitter";
        break;
    case KLT_LOG_FILE_CLOSING:
        if (log && log->stream && KLT_OutputStreamSplitterRemove(&m_splitter, log->stream) != KLT_OK)
            qDebug() << "Failed to remove file from stream splitter";
        break;
    default:
        break;
    }
}
