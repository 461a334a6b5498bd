// The serial receiver of the GNSS model: the port, the NMEA communicator that decodes
// its sentences into the fix record, and the configurator that sends it its
// configuration, its last known position and the rate of its attitude messages. Also
// the receiver identification that both receivers report into the preferences.
#include "GpsModel.h"

#include "DevicePath.h"
#include "IApplicationModel.h"
#include "IBooleanSetting.h"
#include "IIntegerSetting.h"
#include "IPreferencesModel.h"
#include "ITextSetting.h"
#include "IULongSetting.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Used only when the dual-antenna hub is not running; OpenReceiverPort leaves it closed otherwise.
const char* const ReceiverPort = "/dev/ttyACM0";
const unsigned ReceiverPortSpeed = 0x1002;  // B115200
const char* const ConfigurationFolder = "/etc";
const char* const BootConfigurationFile = "/etc/gnss_boot_config";
// The same file that SaveCurrentPosition writes as "latitude,longitude" with six significant
// digits (or empty when the geolocation is invalid); RestoreLastPosition reads it back into the
// serial receiver.
const char* const LastPositionFile = "/opt/tarvell/database/lastposition.csv";
const int ConfigurationUploadMode = 2;
const int NoReceiverSerialNumber = 12345678;
// A receiver that streams faster than the port can be emptied must not hold the tick.
const int MaxDrainReads = 4096;
// PumpReceiver makes this many communicator updates on every tick, whether or not they fail.
const int CommunicatorUpdatesPerTick = 100;

// The whole number that the decimal digits of a text make, when there are some and
// the number fits a 32-bit signed integer.
bool serialNumberFromDigits(const QByteArray& text, int* serialNumber)
{
    // Only the digits are kept, wherever they stand: "SN-00123 A" becomes "00123", which parses as
    // 123.
    QByteArray digits;
    for (char character : text) {
        if (character >= '0' && character <= '9')
            digits.append(character);
    }
    if (digits.isEmpty())
        return false;
    bool ok = false;
    // Too many digits for an unsigned 64-bit number make ok false; "3000000000" parses but exceeds
    // 2147483647; both return false and leave *serialNumber untouched.
    const qulonglong value = digits.toULongLong(&ok);
    if (!ok || value > qulonglong(std::numeric_limits<std::int32_t>::max()))
        return false;
    *serialNumber = int(value);
    return true;
}

// One coordinate of the last position file: a single-precision number of degrees that
// a receiver can take as a position.
bool positionDegrees(const QByteArray& text, double limit, float* degrees)
{
    // Non-finite values and anything beyond the limit are rejected, so "91.0" fails as a latitude
    // (limit 90) but passes as a longitude (limit 180).
    bool ok = false;
    const float value = text.toFloat(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > limit)
        return false;
    *degrees = value;
    return true;
}
}

bool GpsModel::OpenReceiverPort()
{
    // While the hub runs, success is reported with the port left closed and m_portOpen unchanged,
    // which ReuploadReceiverConfiguration then refuses.
    if (m_hub.isRunning())
        return true;
    const int result = KLT_UART_OpenMedium(ReceiverPort, ReceiverPortSpeed, &m_port);
    if (result != 0) {
        qDebug().noquote() << KltFailure(QStringLiteral("Error opening COM port "), result);
        return false;
    }
    m_portOpen = true;
    return true;
}

void GpsModel::DrainReceiverPort()
{
    char buffer[64];
    // Reads 64-byte chunks until a read returns nothing or fails, at most 4096 reads (256 KiB) per
    // call.
    for (int read = 0; read < MaxDrainReads; ++read) {
        size_t count = 0;
        const int result = KLT_COM_Read(&m_port, buffer, sizeof buffer, &count);
        if (result != 0) {
            const char* description = KLT_Error_GetDescription(result);
            LogError(QStringLiteral("Error %1 emptying COM port, description: %2")
                         .arg(result)
                         .arg(QString::fromLatin1(description ? description : "")),
                     __FILE__, __LINE__);
            return;
        }
        if (count == 0)
            return;
    }
}

void GpsModel::InitializeReceiverProtocol()
{
    // OnDecodedSentence gets this model back as its context, so every sentence decoded during
    // PumpReceiver lands in ReceiveSentence and m_fix on the calling thread.
    int result = KLT_NMEA_Communicator_Initialize(&m_port, &GpsModel::OnDecodedSentence, this, &m_communicator, 0);
    if (result != 0) {
        LogError(KltFailure(QStringLiteral("Error in KLT_NMEA_Communicator_Initialize "), result), __FILE__,
                 __LINE__);
        return;
    }
    // The communicator counts as ready even if the configurator then fails: sentences are still
    // decoded, but every configurator step below checks m_configuratorReady and fails with a log
    // entry.
    m_communicatorReady = true;

    result = KLT_Hemisphere_Configurator_Initialize(&m_configurator, &m_communicator);
    if (result != 0) {
        qDebug().noquote() << KltFailure(QStringLiteral("Error in KLT_Hemisphere_Configurator_Initialize "), result);
        return;
    }
    m_configuratorReady = true;
}

void GpsModel::PumpReceiver()
{
    if (!m_communicatorReady)
        return;
    // A failing update is logged and the loop goes on, so a lasting error can log up to 100
    // entries per tick.
    for (int update = 0; update < CommunicatorUpdatesPerTick; ++update) {
        const int result = KLT_NMEA_Communicator_Update(&m_communicator);
        if (result != 0)
            LogError(KltFailure(QStringLiteral("Error in KLT_NMEA_Communicator_Update "), result), __FILE__,
                     __LINE__);
    }
}

// A static entry point for the library's plain C callback; a null context or sentence is ignored.
void GpsModel::OnDecodedSentence(void* context, const KLT_NMEA_Sentence_t* sentence)
{
    if (context && sentence)
        static_cast<GpsModel*>(context)->ReceiveSentence(sentence);
}

void GpsModel::ReceiveSentence(const KLT_NMEA_Sentence_t* sentence)
{
    const int result = KLT_NMEA_Accumulator_ReceiveSentence(&m_fix, sentence);
    if (result != 0)
        LogError(KltFailure(QStringLiteral("KLT_NMEA_Accumulator_ReceiveSentence failed "), result), __FILE__,
                 __LINE__);
    // Set even when the accumulator reports a failure, so any decoded sentence counts as new data.
    m_freshFix = true;
}

// Each step runs again on later calls until its own flag is set. The configuration upload needs
// m_receiverConfigurationFound, which UpdateSerialNumber sets after it, so when nothing else has
// looked the file up, the first pass skips the upload and a later pass makes it.
void GpsModel::RunStartupConfiguration()
{
    if (!m_configurationUploaded)
        UploadReceiverConfiguration(false);
    if (!m_bootConfigurationUploaded)
        UploadBootConfiguration();
    if (!m_serialNumberRead)
        UpdateSerialNumber();
    if (!m_lastPositionRestored)
        RestoreLastPosition();
    if (!m_attitudeMessagesEnabled)
        EnableAttitudeMessages();
}

bool GpsModel::UploadReceiverConfiguration(bool force)
{
    if (!m_receiverConfigurationFound)
        return false;
    const QString file = DevicePath::Map(m_receiverConfigurationFile);
    if (!QFileInfo(file).isFile()) {
        qDebug().noquote() << "Receiver configuration file" << m_receiverConfigurationFile << "does not exist";
        return false;
    }
    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    if (!preferences)
        return false;
    const unsigned long storedCrc = preferences->GetGnssFileCrcSetting()->GetValue();

    QByteArray content;
    QFile configuration(file);
    if (configuration.open(QIODevice::ReadOnly))
        content = configuration.readAll();
    else
        LogError(QStringLiteral("Failed to open config file"), __FILE__, __LINE__);
    // An unreadable or empty file gives CRC 0, which matches a stored 0 and is then taken as
    // already uploaded.
    const quint32 crc = content.isEmpty() ? 0u
                                          : m_configurationCrc.CalculateCRC32(
                                                reinterpret_cast<const unsigned char*>(content.constData()),
                                                unsigned(content.size()));

    // An unchanged file (same CRC as the one stored in the preferences) is not sent again unless
    // forced; the new CRC is stored only after a successful write, so a failed upload is retried
    // on the next pass.
    if (crc == storedCrc && !force) {
        m_configurationUploaded = true;
        return true;
    }

    qDebug() << "Starting config file upload";
    // The existence check and the CRC use the mapped path; the configurator is given the path as
    // it was found.
    const QByteArray path = m_receiverConfigurationFile.toLatin1();
    if (!m_configuratorReady
        || KLT_Hemisphere_Configurator_WriteConfigFile(&m_configurator, path.constData(), ConfigurationUploadMode) != 0) {
        LogError(QStringLiteral("Config file upload failed..."), __FILE__, __LINE__);
        return false;
    }
    qDebug() << "Config file upload successful!";
    preferences->GetGnssFileCrcSetting()->SetValue(crc);
    m_configurationUploaded = true;
    return true;
}

bool GpsModel::ReuploadReceiverConfiguration()
{
    // Forced, so that a configuration whose CRC matches the stored one is still sent.
    if (m_connectionState == ReceiverConnectionStateConnected && m_portOpen)
        return UploadReceiverConfiguration(true);
    qDebug() << "Can't reupload GNSS config, no connection establised";
    return false;
}

bool GpsModel::UploadBootConfiguration()
{
    // Tried once per run, whatever comes of it.
    m_bootConfigurationUploaded = true;
    // The flag is already set, so a missing file or a failed write is not retried.
    if (!QFileInfo::exists(DevicePath::Map(QString::fromLatin1(BootConfigurationFile))))
        return false;
    if (!m_configuratorReady
        || KLT_Hemisphere_Configurator_WriteConfigFile(&m_configurator, BootConfigurationFile, ConfigurationUploadMode)
            != 0) {
        LogError(QStringLiteral("Config file upload failed..."), __FILE__, __LINE__);
        return false;
    }
    qDebug() << "Boot config file upload successful!";
    return true;
}

void GpsModel::UpdateSerialNumber()
{
    int serialNumber = NoReceiverSerialNumber;
    QString firmwareVersion;
    bool supplied = true;
    // The serial receiver's number comes from the configurator; the dual-antenna receiver's from
    // the hub's texts. A configurator failure returns before the preferences and the configuration
    // file lookup, so the whole step is retried on the next pass.
    if (!m_hub.isRunning()) {
        std::int32_t deviceSerialNumber = 0;
        if (!m_configuratorReady
            || KLT_Hemisphere_Configurator_GetDeviceInfo(&m_configurator, &deviceSerialNumber) != 0) {
            LogError(QStringLiteral("Failed to read GPS device information"), __FILE__, __LINE__);
            return;
        }
        serialNumber = deviceSerialNumber;
        firmwareVersion = QStringLiteral("N/A");
    } else {
        const QByteArray serialText = m_hub.serialNumberText();
        const QByteArray firmwareText = m_hub.firmwareVersionText();
        // Only a serial number the receiver actually gave replaces the stored one: the
        // hub's placeholder, a silent receiver's empty text or a text without a usable
        // number would overwrite the instrument's real identification.
        supplied = serialText != GnssSensorHub::PlaceholderSerialNumber
            && serialNumberFromDigits(serialText, &serialNumber);
        firmwareVersion = QString::fromUtf8(firmwareText);
    }

    IPreferencesModel* preferences = m_applicationModel ? m_applicationModel->GetPreferencesModel() : nullptr;
    // When the hub gave no usable number, m_serialNumberRead stays false and the step runs again
    // on the next pass.
    if (supplied && preferences) {
        preferences->GetSerialNumberSetting()->SetValue(serialNumber);
        preferences->GetGnssFirmwareVersionSetting()->SetValue(firmwareVersion);
        m_serialNumberRead = true;
        preferences->GetSerialNumberValidSetting()->SetValue(true);
    }

    bool found = false;
    // Runs on every call that gets this far, even when no serial number was stored.
    m_receiverConfigurationFile = FindReceiverConfigurationFile(&found);
    m_receiverConfigurationFound = found;
    qDebug().noquote() << "Got filename: " + m_receiverConfigurationFile;
}

QString GpsModel::FindReceiverConfigurationFile(bool* found)
{
    const QDir folder(DevicePath::Map(QString::fromLatin1(ConfigurationFolder)));
    QStringList names = folder.entryList({QStringLiteral("gnss_config*")}, QDir::Files | QDir::Hidden, QDir::NoSort);
    // Names compare by character code, so "gnss_config10" sorts before "gnss_config9" and the last
    // name wins: with "gnss_config_a" and "gnss_config_b" the result is "/etc/gnss_config_b",
    // built on the unmapped folder.
    std::sort(names.begin(), names.end());
    if (names.isEmpty()) {
        *found = false;
        return QString();
    }
    *found = true;
    return QString::fromLatin1(ConfigurationFolder) + QLatin1Char('/') + names.last();
}

void GpsModel::RestoreLastPosition()
{
    qDebug() << "Restoring initial state...";
    QFile file(DevicePath::Map(QString::fromLatin1(LastPositionFile)));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "Failed to open position file";
        m_lastPositionRestored = true;
        return;
    }
    QByteArray text = file.readAll();
    // Text after a NUL byte is ignored, then the rest is split at commas: "47.3769,8.54169" gives
    // two parts.
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    const QList<QByteArray> parts = text.split(',');
    // A missing file, an empty one (written while the position was invalid) or a wrong count of
    // fields marks the step done; a number that fails to parse returns without the flag, so it is
    // tried again on every pass.
    if (parts.size() != 2) {
        m_lastPositionRestored = true;
        return;
    }
    float latitude = 0.0f;
    if (!positionDegrees(parts.at(0), 90.0, &latitude)) {
        qDebug() << "Failed to convert latitude to float";
        return;
    }
    float longitude = 0.0f;
    if (!positionDegrees(parts.at(1), 180.0, &longitude)) {
        qDebug() << "Failed to convert longitude to float";
        return;
    }
    qDebug() << "Latitude: " << latitude;
    qDebug() << "Longitude: " << longitude;
    // A failed upload is only logged; the step still counts as done.
    UploadLastPosition(double(latitude), double(longitude));
    m_lastPositionRestored = true;
}

void GpsModel::UploadLastPosition(double latitude, double longitude)
{
    if (!m_configuratorReady || KLT_Hemisphere_Configurator_SetLatLon(&m_configurator, latitude, longitude) != 0)
        LogError(QStringLiteral("Failed to upload latitude/longitude"), __FILE__, __LINE__);
}

void GpsModel::EnableAttitudeMessages()
{
    // The three numbers go to the configurator as they stand; only a successful call ends the
    // retries, and each failed pass logs again.
    if (m_configuratorReady && KLT_Hemisphere_Configurator_SetDataRate(&m_configurator, 15, 19, 2) == 0) {
        m_attitudeMessagesEnabled = true;
        return;
    }
    LogError(QStringLiteral("Failed to enable PSAT,ATTSTAT messages"), __FILE__, __LINE__);
}
