#pragma once

#include "DevicePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal pair standing in for a serial line: the test plays the device on the
// master side, and the instrument opens the slave side as its serial port. The slave is
// made raw and held open, so that the device's side never sees a hang-up while the
// instrument closes and reopens the port.
class PtyPair
{
public:
    PtyPair()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        m_slavePath = QString::fromLocal8Bit(ptsname(m_master));
        m_slave = open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        termios settings{};
        tcgetattr(m_slave, &settings);
        cfmakeraw(&settings);
        tcsetattr(m_slave, TCSANOW, &settings);
    }

    ~PtyPair()
    {
        if (m_slave >= 0)
            close(m_slave);
        if (m_master >= 0)
            close(m_master);
    }

    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // The device's end.
    int Master() const { return m_master; }

    // Places the instrument's end at an instrument device path ("/dev/ttyACM0") in the root.
    bool LinkAt(const QString& instrumentPath) const
    {
        const QString path = DevicePath::Map(instrumentPath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        return m_slave >= 0 && QFile::link(m_slavePath, path);
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
