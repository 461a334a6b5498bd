#pragma once

#include "IGpioControl.h"

#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

// GPIO lines of a development host: each write lands, as "echo" would leave it, in the
// stand-in sysfs file under the instrument root (folders made as needed), and every
// write is remembered in order, so that a test can follow a reset sequence. Without a
// stand-in root nothing is written to the host's own sysfs; the writes are only
// remembered.
class SimulatedGpioControl : public IGpioControl
{
public:
    // One write: the instrument path of the sysfs file and the text written to it
    // (without the line end).
    using Write = QPair<QString, QByteArray>;

    bool Export(int pin) override;
    bool SetDirection(int pin, const QByteArray& direction) override;
    bool SetValue(int pin, int value) override;

    QList<Write> Writes() const;

private:
    bool WriteFile(const QString& instrumentPath, const QByteArray& text);

    mutable QMutex m_mutex;
    QList<Write> m_writes;
};
