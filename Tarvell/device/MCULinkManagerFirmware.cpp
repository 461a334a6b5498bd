// The MCU firmware files in the binaries folder and the upgrade of the MCU with
// stm32flash through its bootloader, entered by holding boot0 high across a reset.

#include "MCULinkManager.h"

#include "CheckedShellCommand.h"
#include "DevicePath.h"
#include "GpioEffect.h"
#include "IApplicationModel.h"
#include "IPathManager.h"
#include "IRevisionManager.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

namespace
{
// Folder of the firmware files in the path manager's table.
constexpr int BinariesFolder = 4;
// The same speed code the link first opens with in MCULinkManager.cpp, so the port reopened after
// flashing runs at the link's speed.
constexpr unsigned LinkSpeedCode = 0x1002;
const char* const Stm32FlashProgram = "/usr/local/bin/stm32flash";

// The CRC that the firmware build appends: polynomial 0x04C11DB7 taken most significant
// bit first, no reflection, no final XOR, the register started at 0 and first given four
// 0xFF bytes (the MCU's own CRC unit works the same way).
quint32 FirmwareCrc(const QByteArray& image)
{
    // Each byte is XORed into the top eight bits of the register, which is then shifted once per
    // bit, applying the polynomial whenever the top bit was set.
    quint32 crc = 0;
    auto feed = [&crc](quint8 byte) {
        crc ^= quint32(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : (crc << 1);
    };
    for (int i = 0; i < 4; ++i)
        feed(0xFF);
    for (char byte : image)
        feed(quint8(byte));
    return crc;
}

// A word for "sh -c", taken literally whatever it holds.
QByteArray ShellQuoted(const QByteArray& word)
{
    // Words made only of these characters pass unchanged. Anything else is wrapped in single
    // quotes, with each quote written as '\'' so it closes, escapes and reopens. For example, a
    // b's becomes 'a b'\''s'. An empty word fails the + match and becomes ''.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=@%+,-]+$"));
    if (plain.match(QString::fromLocal8Bit(word)).hasMatch())
        return word;
    QByteArray quoted = word;
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}
}

QString MCULinkManager::GetLatestFirmwareFileName(bool* valid)
{
    // A null flag pointer gets an empty name. The name is also empty when no file matches this
    // board or the newest one failed its CRC.
    if (!valid)
        return QString();
    *valid = false;
    if (m_firmwareFiles.isEmpty())
        return QString();
    const FirmwareFileInfo latest = FindLatestFirmware(BoardRevision());
    // The placeholder that FindLatestFirmware starts from has version 0.
    if (latest.version == 0 || !latest.crcValid)
        return QString();
    *valid = true;
    return latest.fullFilename;
}

bool MCULinkManager::UpgradeFirmware()
{
    if (!IsMcuPresent())
        return false;
    return UpgradeMcuFirmware();
}

void MCULinkManager::FindFirmwareFiles()
{
    if (!m_applicationModel) {
        qDebug() << "Null application model in MCULinkManager";
        return;
    }
    IPathManager* paths = m_applicationModel->GetPathManager();
    if (!paths) {
        qDebug() << "Null path manager in MCULinkManager";
        return;
    }
    // A name such as Tarvell_PowerManagement_r9_v12.bin gives board 9 and version 12. A number too
    // large for toUInt makes the file skipped. Entries are appended in the directory's unsorted
    // order.
    static const QRegularExpression firmwareName(QStringLiteral("^Tarvell_PowerManagement_r(\\d+)_v(\\d+).bin$"));
    const QDir folder = paths->GetDirectory(BinariesFolder);
    const QStringList names = folder.entryList(QDir::NoFilter, QDir::Unsorted);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = firmwareName.match(name);
        if (!match.hasMatch())
            continue;
        bool boardParsed = false;
        bool versionParsed = false;
        FirmwareFileInfo info;
        info.boardRevision = match.captured(1).toUInt(&boardParsed, 10);
        info.version = match.captured(2).toUInt(&versionParsed, 10);
        if (!boardParsed || !versionParsed)
            continue;
        info.fullFilename = folder.absoluteFilePath(name);
        info.crcValid = false;
        m_firmwareFiles.append(info);
    }
}

void MCULinkManager::ValidateFirmwareFiles()
{
    // Files are kept even when their CRC fails; only the flag marks them unusable for an upgrade.
    for (FirmwareFileInfo& info : m_firmwareFiles)
        info.crcValid = CheckFirmwareFileCrc(info.fullFilename);
}

bool MCULinkManager::CheckFirmwareFileCrc(const QString& path) const
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray contents = file.readAll();
    // The last four bytes are the stored little-endian CRC, and at least one image byte must
    // precede them. A 100-byte file has a 96-byte image and its CRC in bytes 96–99.
    if (contents.size() < 5)
        return false;
    const int imageSize = contents.size() - 4;
    const quint32 stored = qFromLittleEndian<quint32>(contents.constData() + imageSize);
    if (FirmwareCrc(QByteArray::fromRawData(contents.constData(), imageSize)) != stored) {
        LogError(path + QStringLiteral(" Failed it's CRC check"), __FILE__, __LINE__);
        return false;
    }
    return true;
}

// The strict > means a version-0 file is never chosen, and of two files with the same version the
// one earlier in the list is kept. A board with no file gets the placeholder named /dev/null.
FirmwareFileInfo MCULinkManager::FindLatestFirmware(quint32 boardRevision) const
{
    FirmwareFileInfo latest;
    latest.fullFilename = QStringLiteral("/dev/null");
    for (const FirmwareFileInfo& info : m_firmwareFiles) {
        if (info.boardRevision == boardRevision && info.version > latest.version)
            latest = info;
    }
    return latest;
}

quint32 MCULinkManager::BoardRevision() const
{
    IRevisionManager* revisions = Revisions();
    if (!revisions)
        return 0;
    // The file names carry the printed board revision; revision 10 has code 11.
    switch (revisions->GetHardwareRevision()) {
    case HardwareRevisionDevelopmentHost: return 1;
    case HardwareRevision8: return 8;
    case HardwareRevision9: return 9;
    case HardwareRevision10: return 10;
    default: return 0;
    }
}

bool MCULinkManager::UpgradeMcuFirmware()
{
    const FirmwareFileInfo latest = FindLatestFirmware(BoardRevision());
    // The port stays open when this check fails, so polling carries on undisturbed.
    if (latest.version == 0 || latest.fullFilename.isEmpty() || !latest.crcValid) {
        qDebug() << "Had an issue with calling firmware upgrade";
        qDebug().noquote() << QStringLiteral("FirmwareVersion: %1").arg(latest.version);
        qDebug().noquote() << QStringLiteral("FullFilename: %1").arg(latest.fullFilename);
        qDebug().noquote() << QStringLiteral("CRCValid: %1").arg(latest.crcValid ? "true" : "false");
        return false;
    }
    // The port goes to stm32flash; a port already closed (link never up, or a failed
    // upgrade before) has nothing to close.
    if (m_mediumOpen) {
        if (KLT_COM_Close(&m_com) != 0) {
            qDebug() << "Failed to close COM port for MCU firmware upgrade";
            return false;
        }
        m_mediumOpen = false;
    }
    IRevisionManager* revisions = Revisions();
    int resetPin = -1;
    int boot0Pin = -1;
    if (!revisions || !revisions->GetMcuResetPins(&resetPin, &boot0Pin)) {
        qDebug() << "Failed to retrieve reset/boot0 pins for the firmware upgrade process";
        return false;
    }
    // FirmwareUpgradeGPIOPinSetup exports both pins and makes them outputs before they are driven.
    // Its result is not checked here.
    IGpioControl& gpio = DeviceEffects::Gpio().Get();
    FirmwareUpgradeGPIOPinSetup(&gpio);

    // Boot0 high across a reset starts the MCU's bootloader.
    gpio.SetValue(boot0Pin, 1);
    gpio.SetValue(resetPin, 1);
    gpio.SetValue(resetPin, 0);
    gpio.SetValue(boot0Pin, 0);

    // stm32flash needs the port to itself, which is why the medium was closed above.
    const bool flashed = RunStm32Flash(latest.fullFilename);

    // A reset with boot0 low starts the firmware, the new one or, after a failed flash,
    // whatever the MCU holds; the link is reopened either way.
    gpio.SetValue(resetPin, 1);
    gpio.SetValue(resetPin, 0);

    bool valid = false;
    const QString port = revisions->MCULinkPort(&valid);
    if (!valid) {
        LogError(QStringLiteral("Invalid port for MCU link during firmware upgrade"), __FILE__, __LINE__);
        return false;
    }
    // The reopened port keeps the uLink and master-link records built on m_com, so polling resumes
    // without going through InitializeMcuLink again.
    if (KLT_UART_OpenMedium(port.toLocal8Bit().constData(), LinkSpeedCode, &m_com) != 0) {
        LogError(QStringLiteral("MCULinkManager Open UART medium failed"), __FILE__, __LINE__);
        return false;
    }
    m_mediumOpen = true;
    // A flash counts as done only when the port also reopened; a successful flash followed by a
    // failed reopen returns false.
    m_timeoutCount = 0;
    return flashed;
}

bool MCULinkManager::FirmwareUpgradeGPIOPinSetup(IGpioControl* gpio)
{
    if (!gpio) {
        qDebug() << "Null process passed to FirmwareUpgradeGPIOPinSetup";
        return false;
    }
    IRevisionManager* revisions = Revisions();
    int resetPin = -1;
    int boot0Pin = -1;
    if (!revisions || !revisions->GetMcuResetPins(&resetPin, &boot0Pin)) {
        qDebug() << "Failed to retrieve reset/boot0 pins for the firmware upgrade process";
        return false;
    }
    // Export makes each pin usable, and direction "out" lets SetValue drive it.
    gpio->Export(boot0Pin);
    gpio->Export(resetPin);
    gpio->SetDirection(boot0Pin, "out");
    gpio->SetDirection(resetPin, "out");
    return true;
}

// Refuses while the link holds the port, and on a board without an MCU.
bool MCULinkManager::RunStm32Flash(const QString& path)
{
    if (m_mediumOpen) {
        qDebug() << "Error, attempted to run the stm32flash utility while the com medium is open for klt-link";
        return false;
    }
    if (!IsMcuPresent()) {
        qDebug() << "Error, attempted to update a non-present MCU";
        return false;
    }
    bool valid = false;
    const QString port = Revisions()->MCULinkPort(&valid);
    // -w writes the image and -g 0x00 asks stm32flash to start execution at address 0 afterwards.
    // Both the image path and the port name mapped by DevicePath::Map go through ShellQuoted, so
    // spaces or quotes in them stay one argument.
    const QByteArray command = QByteArray(Stm32FlashProgram) + " -w " + ShellQuoted(QFile::encodeName(path))
                               + " -g 0x00 " + ShellQuoted(QFile::encodeName(DevicePath::Map(port)));
    qDebug() << "Started stm32flash util";
    const CheckedShellCommand::Outcome outcome = CheckedShellCommand::Run(command, m_flashTimeoutMs);
    qDebug() << "Finished stm32flash util";
    // The three failure cases are checked in order: the program could not start, it ran past
    // m_flashTimeoutMs, or it exited with a non-zero status.
    if (!outcome.started) {
        LogError(QStringLiteral("MCU firmware upgrade failed: stm32flash could not be started"), __FILE__, __LINE__);
        return false;
    }
    if (!outcome.finished) {
        LogError(QStringLiteral("MCU firmware upgrade failed: stm32flash did not finish within %1 ms")
                     .arg(m_flashTimeoutMs),
                 __FILE__, __LINE__);
        return false;
    }
    if (outcome.exitStatus != 0) {
        LogError(QStringLiteral("MCU firmware upgrade failed: stm32flash exited with status %1")
                     .arg(outcome.exitStatus),
                 __FILE__, __LINE__);
        return false;
    }
    return true;
}
