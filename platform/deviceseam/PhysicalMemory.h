#pragma once

#include "EffectSlot.h"
#include "IPhysicalMemory.h"

#include <QList>
#include <QMutex>

// Maps the page from "/dev/mem" (opened read-write and synchronous, mapped shared for
// reading and writing as the register block needs) and reads the byte.
class DevicePhysicalMemory : public IPhysicalMemory
{
public:
    Result ReadByte(quint64 pageAddress, quint32 offset, quint8* value) override;
};

// Maps nothing: remembers every read and answers with a value the test or the desktop
// run chose, so that a development host never touches its own hardware.
class RecordingPhysicalMemory : public IPhysicalMemory
{
public:
    struct Access
    {
        quint64 pageAddress;
        quint32 offset;
    };

    Result ReadByte(quint64 pageAddress, quint32 offset, quint8* value) override;

    // The byte every read gives (0 at first) and the outcome of the reads.
    void SetValue(quint8 value);
    void SetResult(Result result);
    QList<Access> Accesses() const;

private:
    mutable QMutex m_mutex;
    QList<Access> m_accesses;
    quint8 m_value = 0;
    Result m_result = Result::Read;
};

namespace DeviceEffects
{
EffectSlot<IPhysicalMemory>& PhysicalMemory();
}
