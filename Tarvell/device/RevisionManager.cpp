/*
 * Reads the board's hardware revision once, in Construct, from a device-tree file and answers
 * hardware questions from that stored value. A missing file means a development host, while
 * unreadable or unknown contents give HardwareRevisionUnrecognised. The MCU link, power button and
 * GPIO answers all depend on Construct having run.
 */
#include "RevisionManager.h"

#include "DevicePath.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{
const char* const RevisionFile = "/proc/device-tree/hardware,revision";
const int PowerButtonGpio = 7;
}

HardwareRevision_t RevisionManager::GetHardwareRevision()
{
    return m_revision;
}

// The switch only logs a revision it does not list; the answer is false for every revision.
bool RevisionManager::IsMcuPresent()
{
    switch (m_revision) {
    case HardwareRevisionUnrecognised:
    case HardwareRevisionDevelopmentHost:
    case HardwareRevision8:
    case HardwareRevision9:
    case HardwareRevisionCode10:
    case HardwareRevision10:
        break;
    default:
        qDebug() << "unrecognized revision value is currently in use";
        break;
    }
    // No board revision carries the power-management MCU yet.
    return false;
}

// The port depends on the revision while valid comes from IsMcuPresent, so even the development
// host's adapter port comes back with valid false.
QString RevisionManager::MCULinkPort(bool* valid)
{
    if (!valid) {
        qDebug() << "Error, null valid pointer passed to MCULinkPort";
        return QStringLiteral("/dev/null");
    }
    *valid = IsMcuPresent();
    switch (m_revision) {
    case HardwareRevisionDevelopmentHost:
        // A USB serial adapter on the bench.
        return QStringLiteral("/dev/ttyUSB0");
    case HardwareRevisionUnrecognised:
    case HardwareRevision8:
    case HardwareRevision9:
    case HardwareRevisionCode10:
    case HardwareRevision10:
        return QStringLiteral("/dev/null");
    default:
        *valid = false;
        return QStringLiteral("/dev/null");
    }
}

bool RevisionManager::GetMcuResetPins(int* /*resetPin*/, int* /*boot0Pin*/)
{
    return false;
}

// Only board revisions have the button; the development host and an unrecognised board get false,
// and pin is left unwritten.
bool RevisionManager::GetPowerButtonPin(int* pin)
{
    if (!pin || !IsBoardRevision(m_revision))
        return false;
    *pin = PowerButtonGpio;
    return true;
}

bool RevisionManager::QueryGpioPins(int* first, int* second, int* third)
{
    return first && second && third && IsBoardRevision(m_revision);
}

void RevisionManager::Construct(IApplicationModel* /*applicationModel*/)
{
    m_revision = ReadHardwareRevision();
}

void RevisionManager::Shutdown()
{
}

HardwareRevision_t RevisionManager::ReadHardwareRevision()
{
    QFile file(DevicePath::Map(QString::fromLatin1(RevisionFile)));
    if (!file.exists()) {
        qDebug() << "Revision file doesn't exists, assuming development host";
        return HardwareRevisionDevelopmentHost;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "Failed to open revision file (which exists according to QFile)";
        return HardwareRevisionUnrecognised;
    }
    // Sixteen bytes go into a zeroed seventeen-byte buffer, so strtol always meets a terminator.
    char buffer[17] = {};
    const qint64 count = file.read(buffer, 16);
    file.close();
    if (count <= 0) {
        qDebug().nospace() << "Failed to Read from revision file, got " << count << " characters";
        return HardwareRevisionUnrecognised;
    }
    // A decimal number, leading blanks allowed and whatever follows it (a newline)
    // ignored; a number beyond the range of int is no revision either.
    char* end = nullptr;
    // strtol sets errno only on overflow, so a stale ERANGE left from earlier would reject a good
    // number.
    errno = 0;
    const long parsed = std::strtol(buffer, &end, 10);
    if (end == buffer) {
        qDebug() << "failed to parse contents of revision file";
        return HardwareRevisionUnrecognised;
    }
    // long may be wider than int, so a value such as 5000000000 on a 64-bit long fits long but is
    // still refused here.
    if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
        qDebug() << "Unkown hardware revision value read, got:" << QByteArray(buffer, int(end - buffer));
        return HardwareRevisionUnrecognised;
    }
    const int value = int(parsed);
    HardwareRevision_t revision;
    // Only 8, 9 and 10 map to revisions: "10\n" parses to 10 and becomes HardwareRevision10, while
    // 11 is unrecognised.
    switch (value) {
    case 8:
        revision = HardwareRevision8;
        break;
    case 9:
        revision = HardwareRevision9;
        break;
    case 10:
        revision = HardwareRevision10;
        break;
    default:
        qDebug() << "Unkown hardware revision value read, got:" << value;
        return HardwareRevisionUnrecognised;
    }
    qDebug().nospace() << "Found revision " << value << " hardware";
    return revision;
}

// A range check on enum values, so it counts whatever the enum places between HardwareRevision8
// and HardwareRevision10.
bool RevisionManager::IsBoardRevision(HardwareRevision_t revision)
{
    return revision >= HardwareRevision8 && revision <= HardwareRevision10;
}
