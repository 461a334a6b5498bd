/*
 * Runs the polling side of the MCU link. Each tick of m_timer first tries, every 2 s until it
 * succeeds, to open the serial port and build the uLink and master-link layers on it. Once
 * m_linkState is 1, each tick sends one request, cycling through battery info, firmware version
 * and, for firmware above 4, error status. Every request goes through Exchange, and the Send
 * methods parse the answer into the cached fields that the getters return with a validity flag.
 * Time-outs add to m_timeoutCount, which any good answer resets; at five, ticks stop sending but
 * keep stepping.
 */
#include "MCULinkManager.h"

#include "IApplicationModel.h"
#include "ILogManager.h"
#include "IRevisionManager.h"

#include <QDebug>
#include <QTimerEvent>
#include <QtEndian>

#include <cstring>

namespace
{
constexpr int PollIntervalMs = 2000;
constexpr int MaxTimeouts = 5;
// Speed code of the MCU link: 115200 baud.
constexpr unsigned LinkSpeedCode = 0x1002;
// Every request carries this word as its payload.
constexpr quint32 RequestWord = 42;
// The error status is only known to firmware newer than this.
constexpr quint32 LastVersionWithoutErrorStatus = 4;

// Error codes the library has no text for give an empty string.
QString Description(int code)
{
    const char* text = KLT_Error_GetDescription(code);
    return text ? QString::fromLocal8Bit(text) : QString();
}

// Reads four bytes as a little-endian word and reinterprets its bits as an IEEE float. memcpy
// copies the bits without an aliasing cast.
float FloatAt(const quint8* bytes)
{
    const quint32 word = qFromLittleEndian<quint32>(bytes);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}
}

MCULinkManager::MCULinkManager()
{
    // The library's records start zero-filled; the serial record is then marked closed,
    // so that nothing ever mistakes it for an open port.
    std::memset(&m_stopwatch, 0, sizeof m_stopwatch);
    std::memset(&m_com, 0, sizeof m_com);
    std::memset(&m_uLink, 0, sizeof m_uLink);
    std::memset(&m_masterLink, 0, sizeof m_masterLink);
    KLT_COM_Initialize(&m_com);
}

MCULinkManager::~MCULinkManager()
{
    m_timer.stop();
    CloseMedium();
}

float MCULinkManager::GetBatteryVoltage(bool* valid)
{
    // A null flag pointer gets 0 and nothing is reported. Before the first good battery answer the
    // value is 0 and the flag is false.
    if (!valid)
        return 0.0f;
    *valid = m_batteryInfoValid;
    return m_batteryVoltage;
}

float MCULinkManager::GetBatteryTemperature(bool* valid)
{
    if (!valid)
        return 0.0f;
    *valid = m_batteryInfoValid;
    return m_batteryTemperature;
}

quint16 MCULinkManager::GetBatteryCapacity(bool* valid)
{
    if (!valid)
        return 0;
    *valid = m_batteryInfoValid;
    return m_batteryCapacity;
}

quint32 MCULinkManager::GetFirmwareVersion(bool* valid)
{
    if (!valid)
        return 0;
    *valid = m_firmwareVersionValid;
    return m_firmwareVersion;
}

// Sends all three requests at once, outside the timer's rotation and without the time-out gate.
// The firmware answer just read decides whether the error status is asked for. Only time-outs make
// the result false; other link errors and malformed answers still return true.
bool MCULinkManager::PollMcu()
{
    m_timeoutsSeen = 0;
    SendBatteryInfoRequest();
    SendFirmwareVersionRequest();
    if (m_firmwareVersion > LastVersionWithoutErrorStatus)
        SendErrorStatusRequest();
    return m_timeoutsSeen == 0;
}

// Without an MCU the timer never starts, so no link is opened and no poll runs. The firmware list
// also stays empty, so GetLatestFirmwareFileName reports nothing valid.
void MCULinkManager::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!IsMcuPresent())
        return;
    FindFirmwareFiles();
    ValidateFirmwareFiles();
    m_timer.start(PollIntervalMs, this);
}

// Stopping the timer first keeps a tick from running PollStep on records that TerminateMcuLink is
// releasing.
void MCULinkManager::Shutdown()
{
    // No poll may reach for the port after it is closed.
    m_timer.stop();
    TerminateMcuLink();
}

void MCULinkManager::AsyncMessageHandlerCallback(void* context, const KLT_App_MsgInfo_t* message, const void* data,
                                                 int length)
{
    // context is only checked for null; none of the parameters changes state here.
    if (!context || !message || !data || length <= 0) {
        qDebug() << "Bad parameter passed to AsyncMessageHandlerCallback in MCULinkManager";
        return;
    }
    const char* name = nullptr;
    switch (message->messageId) {
    case Tarvell_BatteryInfo_Request: name = "Tarvell_BatteryInfo_Request"; break;
    case Tarvell_BatteryInfo_Response: name = "Tarvell_BatteryInfo_Response"; break;
    case Tarvell_FirmwareVersion_Request: name = "Tarvell_FirmwareVersion_Request"; break;
    case Tarvell_FirmwareVersion_Response: name = "Tarvell_FirmwareVersion_Response"; break;
    case Tarvell_SOM_Error: name = "Tarvell_SOM_Error"; break;
    case Tarvell_MCU_Acknowledge: name = "Tarvell_MCU_Acknowledge"; break;
    // Identifiers outside the MessageId set are dropped without a log line.
    default: return;
    }
    qDebug().noquote() << QStringLiteral("Unexpected asynchronous %1 from MCU").arg(QLatin1String(name));
}

void MCULinkManager::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // While m_linkState is 0 each tick retries the whole link setup, so a failed attempt is tried
    // again 2 s later.
    if (m_linkState == 0)
        InitializeMcuLink();
    else
        PollStep();
}

void MCULinkManager::InitializeMcuLink()
{
    // The steps run in dependency order: port, then uLink on it, then master link on the uLink.
    // Each failure undoes only what was already opened and leaves m_linkState at 0.
    if (KLT_Stopwatch_Initialize(&m_stopwatch) != 0) {
        qDebug() << "MCULinkManager stopwatch init failed";
        return;
    }
    // A port that a firmware upgrade reopened while the link was down is taken afresh.
    CloseMedium();
    // Resets the record that CloseMedium may just have closed, so the open below starts from a
    // fresh state.
    const int initialized = KLT_COM_Initialize(&m_com);
    if (initialized != 0) {
        LogError(QStringLiteral("COM Initialize failed with: %1").arg(initialized), __FILE__, __LINE__);
        return;
    }
    IRevisionManager* revisions = Revisions();
    bool valid = false;
    const QString port = revisions ? revisions->MCULinkPort(&valid) : QString();
    if (!valid) {
        LogError(QStringLiteral("Invalid port for MCU link"), __FILE__, __LINE__);
        return;
    }
    // The port name comes from the revision manager, converted to local 8-bit for the C library.
    if (KLT_UART_OpenMedium(port.toLocal8Bit().constData(), LinkSpeedCode, &m_com) != 0) {
        LogError(QStringLiteral("MCU link open UART medium failed"), __FILE__, __LINE__);
        return;
    }
    m_mediumOpen = true;
    if (KLT_uLink_Create(&m_com, 0, 0, KLT_GetSystemTimeMs, &m_uLink) != 0) {
        LogError(QStringLiteral("MCULinkManager create uLink failed"), __FILE__, __LINE__);
        CloseMedium();
        return;
    }
    if (KLT_App_MasterLink_Initialize(&m_uLink, AsyncMessageHandlerCallback, 0, this, 1, &m_masterLink) != 0) {
        LogError(QStringLiteral("MCULinkManager error while initializing master link"), __FILE__, __LINE__);
        KLT_Link_Terminate(&m_uLink);
        CloseMedium();
        return;
    }
    qDebug() << "Link Established!";
    m_linkState = 1;
}

// m_pollState starts at PollFirmwareVersion. With firmware 5 the ticks run firmware, error status,
// battery, firmware and so on. With firmware 3 they alternate firmware and battery. Once the
// time-out limit is reached nothing is sent, but the state still advances and the message prints
// on every tick.
void MCULinkManager::PollStep()
{
    const bool errorStatusKnown = m_firmwareVersion > LastVersionWithoutErrorStatus;
    if (m_timeoutCount < MaxTimeouts) {
        switch (m_pollState) {
        case PollBatteryInfo: SendBatteryInfoRequest(); break;
        case PollFirmwareVersion: SendFirmwareVersionRequest(); break;
        case PollErrorStatus:
            if (errorStatusKnown)
                SendErrorStatusRequest();
            break;
        // Out-of-range states send nothing and are sent back to PollBatteryInfo below.
        default: break;
        }
    }
    // The firmware-version answer just taken decides whether the error status comes next.
    switch (m_pollState) {
    case PollBatteryInfo: m_pollState = PollFirmwareVersion; break;
    case PollFirmwareVersion:
        m_pollState = m_firmwareVersion > LastVersionWithoutErrorStatus ? PollErrorStatus : PollBatteryInfo;
        break;
    default: m_pollState = PollBatteryInfo; break;
    }
    if (m_timeoutCount >= MaxTimeouts)
        qDebug() << "Error, MCU Link has exceeded timeout count";
}

// Each request carries RequestWord as a 4-byte payload. The answer buffer is zeroed first, so
// bytes the MCU did not send read as 0. The answer's id and length are copied back even when the
// call fails, so callers check the result first.
int MCULinkManager::Exchange(quint16 requestId, void* answer, quint32 answerSize, quint16* answerId,
                             quint32* answerLength)
{
    quint32 word = RequestWord;
    KLT_App_MsgInfo_t request{};
    request.messageId = requestId;
    request.type = 2;
    request.sequence = 0;
    request.payload = &word;
    request.payloadLength = sizeof word;
    request.payloadCapacity = sizeof word;

    std::memset(answer, 0, answerSize);
    KLT_App_MsgInfo_t response{};
    response.payload = answer;
    response.payloadCapacity = answerSize;

    const int result = KLT_App_MasterLink_SendAppCommand(&m_masterLink, &request, &response, 1);
    *answerId = response.messageId;
    *answerLength = response.payloadLength;
    return result;
}

// m_timeoutsSeen serves PollMcu's result, and m_timeoutCount serves the polling gate. The == test
// logs the abort message once, on the fifth time-out, and not on later ones.
void MCULinkManager::CountTimeout(const char* what)
{
    LogError(QStringLiteral("Error, MCU Link timed out polling %1").arg(QLatin1String(what)), __FILE__, __LINE__);
    ++m_timeoutsSeen;
    if (++m_timeoutCount == MaxTimeouts)
        LogError(QStringLiteral("Timeout counter exceded max value, aborting MCU communication"), __FILE__, __LINE__);
}

void MCULinkManager::SendBatteryInfoRequest()
{
    // The layout is voltage float in bytes 0–3, temperature float in 4–7 and a 16-bit capacity in
    // 8–9, hence the 10-byte minimum. The buffer has room for 12.
    quint8 answer[12];
    quint16 answerId = 0;
    quint32 length = 0;
    const int result = Exchange(Tarvell_BatteryInfo_Request, answer, sizeof answer, &answerId, &length);
    if (result != 0) {
        LogError(QStringLiteral("Received error from MCU link, Description: ") + Description(result), __FILE__,
                 __LINE__);
        // Only time-outs count toward the limit; other link errors are logged and the poll simply
        // moves on.
        if (result == KLT_ERROR_TIMEOUT)
            CountTimeout("battery info");
        return;
    }
    // An acknowledge in place of a response is treated as the MCU refusing the request.
    if (answerId == Tarvell_MCU_Acknowledge) {
        LogError(QStringLiteral("MCU responded with an unknown error"), __FILE__, __LINE__);
        return;
    }
    // Any other answer id is ignored without a log line, and the cached values stay as they were.
    if (answerId != Tarvell_BatteryInfo_Response)
        return;
    if (length < 10) {
        // Readings the MCU did not send are not made up from the empty buffer.
        qDebug().noquote() << QStringLiteral("Battery info from MCU too short, got %1 bytes").arg(length);
        return;
    }
    const float voltage = FloatAt(answer);
    const float temperature = FloatAt(answer + 4);
    const quint16 capacity = qFromLittleEndian<quint16>(answer + 8);
    qDebug().noquote() << QStringLiteral("Battery voltage: %1").arg(double(voltage));
    qDebug().noquote() << QStringLiteral("Battery temperature: %1").arg(double(temperature));
    qDebug().noquote() << QStringLiteral("Battery capacity: %1").arg(capacity);
    m_batteryVoltage = voltage;
    m_batteryTemperature = temperature;
    m_batteryCapacity = capacity;
    m_batteryInfoValid = true;
    // A good answer re-enables polling after earlier time-outs.
    m_timeoutCount = 0;
}

void MCULinkManager::SendFirmwareVersionRequest()
{
    quint8 answer[4];
    quint16 answerId = 0;
    quint32 length = 0;
    const int result = Exchange(Tarvell_FirmwareVersion_Request, answer, sizeof answer, &answerId, &length);
    if (result != 0) {
        LogError(QStringLiteral("Received error from MCU link, Description: ") + Description(result), __FILE__,
                 __LINE__);
        if (result == KLT_ERROR_TIMEOUT)
            CountTimeout("firmware version");
        return;
    }
    if (answerId == Tarvell_MCU_Acknowledge) {
        LogError(QStringLiteral("MCU responded with an unknown error"), __FILE__, __LINE__);
        return;
    }
    if (answerId != Tarvell_FirmwareVersion_Response)
        return;
    if (length < 4) {
        qDebug().noquote() << QStringLiteral("Firmware version from MCU too short, got %1 bytes").arg(length);
        return;
    }
    // The version is one little-endian 32-bit word.
    const quint32 version = qFromLittleEndian<quint32>(answer);
    qDebug().noquote() << QStringLiteral("Read firmware version: %1").arg(version);
    m_firmwareVersion = version;
    m_firmwareVersionValid = true;
    const FirmwareFileInfo latest = FindLatestFirmware(BoardRevision());
    // The answer is only compared with the newest file for this board and logged; no upgrade
    // starts from here. With no matching file the placeholder version is 0, so any answer counts
    // as up to date.
    if (version < latest.version) {
        qDebug() << "Firmware version out of date";
    } else {
        qDebug().noquote() << QStringLiteral("Latest binary info: %1").arg(latest.version);
        qDebug() << "Skipping firmware upgrade";
    }
    m_timeoutCount = 0;
}

void MCULinkManager::SendErrorStatusRequest()
{
    quint8 answer[4];
    quint16 answerId = 0;
    quint32 length = 0;
    const int result = Exchange(Tarvell_ErrorStatus_Request, answer, sizeof answer, &answerId, &length);
    if (result != 0) {
        qDebug().noquote() << QStringLiteral("Error sending error status command to MCU, got: ") + Description(result);
        if (result == KLT_ERROR_TIMEOUT)
            CountTimeout("error status");
        return;
    }
    if (answerId == Tarvell_MCU_Acknowledge) {
        LogError(QStringLiteral("MCU responded with an unknown error"), __FILE__, __LINE__);
        return;
    }
    if (answerId != Tarvell_ErrorStatus_Response)
        return;
    if (length < 4) {
        qDebug().noquote() << QStringLiteral("Error status from MCU too short, got %1 bytes").arg(length);
        return;
    }
    // The code comes first, then the counter, each a little-endian 16-bit half of the answer.
    const quint16 code = qFromLittleEndian<quint16>(answer);
    const quint16 counter = qFromLittleEndian<quint16>(answer + 2);
    qDebug().noquote() << QStringLiteral("MCU Error counter: %1").arg(counter);
    qDebug().noquote() << QStringLiteral("MCU Error code (latest): %1").arg(code);
    // m_lastErrorCounter starts at 0, so a first answer with counter 3 is logged. A counter that
    // stays the same, or drops (for example after an MCU reset), is stored without logging.
    if (counter > m_lastErrorCounter)
        LogError(QStringLiteral("Received new error from MCU, number: %1 code: %2").arg(counter).arg(code), __FILE__,
                 __LINE__);
    m_lastErrorCounter = counter;
    m_lastErrorCode = code;
    m_errorInfoValid = true;
    m_timeoutCount = 0;
}

void MCULinkManager::TerminateMcuLink()
{
    // CloseMedium is guarded by m_mediumOpen, so calling it again here or from the destructor does
    // nothing twice.
    CloseMedium();
    KLT_Link_Terminate(&m_uLink);
    KLT_App_MasterLink_Terminate(&m_masterLink);
}

void MCULinkManager::CloseMedium()
{
    if (!m_mediumOpen)
        return;
    KLT_COM_Close(&m_com);
    m_mediumOpen = false;
}

IRevisionManager* MCULinkManager::Revisions() const
{
    return m_applicationModel ? m_applicationModel->GetRevisionManager() : nullptr;
}

bool MCULinkManager::IsMcuPresent() const
{
    IRevisionManager* revisions = Revisions();
    return revisions && revisions->IsMcuPresent();
}

void MCULinkManager::LogError(const QString& message, const char* sourceFile, int line) const
{
    // Without an application model or log manager, the message goes to the debug output instead.
    ILogManager* log = m_applicationModel ? m_applicationModel->GetLogManager() : nullptr;
    if (!log) {
        qDebug().noquote() << message;
        return;
    }
    log->LogError(message, sourceFile, line);
}
