/*
 * Two tone generators share one interface that callers use by opening a console, making tones on
 * it and closing it again. The console generator searches devices and standard streams for a
 * descriptor that answers a console request and sounds tones through the KDMKTONE ioctl. The
 * recording generator hands out one fixed simulated descriptor, keeps a count of open consoles and
 * stores each request argument for tests to read back. DeviceEffects::Tones gives its slot the
 * console generator as the first factory and the recording generator as the second.
 */
#include "ToneGenerator.h"

#include "DevicePath.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
bool IsConsole(int fd)
{
    char keyboardType = 0;
    // Only whether the ioctl succeeds matters: the keyboard type it fills in is never read, and a
    // descriptor that is not a console makes the call fail.
    return ioctl(fd, KDGKBTYPE, &keyboardType) == 0;
}

bool PermissionRefused()
{
    // Must be called straight after the failed open, before anything else can overwrite errno.
    return errno == EACCES || errno == EPERM;
}

// Read-write first; a console the program may only read or only write still takes
// tone requests.
int OpenDevice(const QByteArray& path)
{
    const int flags = O_NOCTTY | O_CLOEXEC;
    int fd = open(path.constData(), O_RDWR | flags);
    // Only a refused permission leads to another mode; any other failure, such as a missing device
    // (ENOENT), returns -1 at once.
    if (fd < 0 && PermissionRefused())
        fd = open(path.constData(), O_RDONLY | flags);
    if (fd < 0 && PermissionRefused())
        fd = open(path.constData(), O_WRONLY | flags);
    return fd;
}
}

int ConsoleToneGenerator::OpenConsole()
{
    static const char* const devices[] = {"/dev/tty", "/dev/tty0", "/dev/console"};
    static const int standardStreams[] = {STDERR_FILENO, STDOUT_FILENO, STDIN_FILENO};
    // Devices and streams are tried in turn, so when "/dev/tty" fails, standard error is asked
    // before "/dev/tty0" is opened.
    for (int i = 0; i < 3; ++i) {
        const int fd = OpenDevice(DevicePath::Map(devices[i]));
        if (fd >= 0) {
            if (IsConsole(fd))
                return fd;
            // A descriptor that opened but is not a console is closed here so the search does not
            // leak it.
            close(fd);
        }
        if (IsConsole(standardStreams[i]))
            return standardStreams[i];
    }
    return -1;
}

void ConsoleToneGenerator::CloseConsole(int console)
{
    // Descriptors 0 to 2 are the borrowed standard streams, and -1 means nothing was found, so
    // only a descriptor above 2 is closed.
    if (console > STDERR_FILENO)
        close(console);
}

int ConsoleToneGenerator::MakeTone(int console, unsigned long argument)
{
    // On success this returns 0; on failure it returns the errno value itself, not -1.
    return ioctl(console, KDMKTONE, argument) == 0 ? 0 : errno;
}

int RecordingToneGenerator::OpenConsole()
{
    if (!m_consoleFound)
        return -1;
    // Counting each console handed out lets a test check that every open was matched by a close.
    ++m_openConsoles;
    return kSimulatedConsole;
}

void RecordingToneGenerator::CloseConsole(int console)
{
    // Any other value leaves the count unchanged.
    if (console == kSimulatedConsole)
        --m_openConsoles;
}

int RecordingToneGenerator::MakeTone(int console, unsigned long argument)
{
    // A descriptor this generator never handed out gets EBADF.
    if (console != kSimulatedConsole)
        return EBADF;
    m_arguments.append(argument);
    return 0;
}

QList<RecordingToneGenerator::Tone> RecordingToneGenerator::Tones() const
{
    QList<Tone> tones;
    // The argument packs the divider in its low 16 bits and the length in its high 16 bits:
    // 0x00C80A98 becomes divider 0x0A98 (2712) and durationMs 0xC8 (200).
    for (unsigned long argument : m_arguments)
        tones.append({static_cast<unsigned int>(argument & 0xFFFFu),
                      static_cast<unsigned int>((argument >> 16) & 0xFFFFu)});
    return tones;
}

namespace DeviceEffects
{
EffectSlot<IToneGenerator>& Tones()
{
    // As a function-local static, the slot is built on the first call and shared by every later
    // call.
    static EffectSlot<IToneGenerator> slot([] { return std::make_unique<ConsoleToneGenerator>(); },
                                           [] { return std::make_unique<RecordingToneGenerator>(); });
    return slot;
}
}
