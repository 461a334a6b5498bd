#pragma once

#include "EffectSlot.h"
#include "IToneGenerator.h"

#include <QList>

// The instrument's console: "/dev/tty", "/dev/tty0" and "/dev/console" in this order,
// each opened read-write or, when permission is refused, read-only or write-only, and
// kept only when it answers the keyboard-type request of a console. After each device
// that does not do, standard error, output and input (in this order) are asked the same.
class ConsoleToneGenerator : public IToneGenerator
{
public:
    int OpenConsole() override;
    // Closes what was opened; a borrowed standard stream is left open.
    void CloseConsole(int console) override;
    int MakeTone(int console, unsigned long argument) override;
};

// Sounds nothing: remembers each tone as its divider and length, so that a development
// host beeps silently and a test can hear what would have sounded.
class RecordingToneGenerator : public IToneGenerator
{
public:
    struct Tone
    {
        unsigned int divider;
        unsigned int durationMs;
        bool operator==(const Tone& other) const
        {
            return divider == other.divider && durationMs == other.durationMs;
        }
    };

    // The descriptor of the simulated console; no real descriptor is involved.
    static constexpr int kSimulatedConsole = 1000;

    int OpenConsole() override;
    void CloseConsole(int console) override;
    int MakeTone(int console, unsigned long argument) override;

    // Whether OpenConsole finds the simulated console (true at first).
    void SetConsoleFound(bool found) { m_consoleFound = found; }
    // The tones in the order they were requested, and the raw request arguments.
    QList<Tone> Tones() const;
    QList<unsigned long> Arguments() const { return m_arguments; }
    void Clear() { m_arguments.clear(); }
    // Consoles handed out and not given back.
    int OpenConsoles() const { return m_openConsoles; }

private:
    bool m_consoleFound = true;
    int m_openConsoles = 0;
    QList<unsigned long> m_arguments;
};

namespace DeviceEffects
{
EffectSlot<IToneGenerator>& Tones();
}
