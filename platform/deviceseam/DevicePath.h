#pragma once

#include <QByteArray>
#include <QString>

// Every absolute path of the instrument ("/opt/tarvell/...", "/etc/...", "/sys/...",
// "/dev/...", "/var/run/...", "/proc/...") reaches the file system through these
// functions. On the instrument the variable TARVELL_ROOT is unset or empty and paths
// are unchanged; on a development host or in a test it names a directory that stands
// in for "/", so the program never touches the host's own files and devices.
namespace DevicePath
{
// The directory that stands in for "/", or an empty text on the instrument.
QString Root();

// Maps an absolute instrument path under the root. Relative paths, and paths already
// under the root, are returned unchanged.
QString Map(const QString& absolutePath);
QByteArray Map(const char* absolutePath);

// True on the instrument itself: no stand-in root, and the device tree carries a
// hardware revision. Only then do the real device effects run.
bool IsInstrument();
}
