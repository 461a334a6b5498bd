/*
 * Plays short tones on a console tone generator for screen presses and for target acquisition. As
 * an event filter it sorts each mouse press by the object it reaches: registered valid widgets get
 * the valid tone, silent ones nothing and all others the invalid tone. Pitches and lengths are
 * read once from a libconfig file at construction, and all six fall back together to built-in
 * defaults. A tone sounds only when the sound preference is on and at least 301 ms have passed
 * since the last tone of its kind.
 */
#include "BuzzerDriver.h"

#include "DevicePath.h"
#include "IPreferencesModel.h"
#include "ToneGenerator.h"

#include <QDateTime>
#include <QDebug>
#include <QEvent>

#include <libconfig.h++>

namespace
{
const char* const kConfigFile = "/etc/Tarvell/buzzer.cfg";

// The console tone generator counts down from this clock.
constexpr int kToneClockHz = 1193180;
// The divider and the length each travel in 16 bits of the tone request.
constexpr int kMaxToneField = 65535;
// Two tones of one kind closer than this are one press seen twice.
constexpr qint64 kMinimumToneSpacingMs = 301;

// These defaults are used whenever the file is missing, unparsable, incomplete or out of range.
constexpr int kDefaultInvalidDurationMs = 300;
constexpr int kDefaultInvalidFrequencyHz = 100;
constexpr int kDefaultValidDurationMs = 100;
constexpr int kDefaultValidFrequencyHz = 3000;
constexpr int kDefaultTargetAcquiredDurationMs = 500;
constexpr int kDefaultTargetAcquiredFrequencyHz = 2850;

// A pitch the tone generator can play: its divider fits the request and is not 0.
bool PlayableFrequency(int frequencyHz)
{
    if (frequencyHz <= 0)
        return false;
    // Integer division: 3000 Hz gives divider 397. Below 19 Hz the divider exceeds 65535 (18 Hz
    // gives 66287), and above 1193180 Hz it is 0.
    const int divider = kToneClockHz / frequencyHz;
    return divider >= 1 && divider <= kMaxToneField;
}

bool PlayableDuration(int durationMs)
{
    // Zero is accepted, and 65535 is the longest length that fits the upper field.
    return durationMs >= 0 && durationMs <= kMaxToneField;
}

void DebugValue(const char* text, int value)
{
    qDebug().noquote() << QString::fromLatin1(text) + QString::number(value);
}
}

// Without a supplied clock, the system clock in milliseconds is used. The console is opened before
// the config is read, and every return path of the config load fills m_tones.
BuzzerDriver::BuzzerDriver(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
    OpenConsoleForTones();
    LoadBuzzerConfig();
}

BuzzerDriver::~BuzzerDriver()
{
    if (m_console >= 0)
        DeviceEffects::Tones().Get().CloseConsole(m_console);
}

void BuzzerDriver::RegisterSilentWidget(QObject* widget)
{
    if (widget)
        m_silentWidgets.append(widget);
}

void BuzzerDriver::RegisterValidWidget(QObject* widget)
{
    if (widget)
        m_validWidgets.append(widget);
}

// Valid and invalid beeps share m_lastBeepTime, so an invalid beep within 301 ms of a valid one is
// dropped as well.
void BuzzerDriver::ValidBeep()
{
    if (!SoundEnabled())
        return;
    const qint64 now = m_clock();
    if (!SpacedFromLastTone(now, m_lastBeepTime))
        return;
    qDebug() << "Valid Beep Event!";
    m_lastBeepTime = now;
    PlayTone(m_tones.validFrequencyHz, m_tones.validDurationMs);
}

void BuzzerDriver::InvalidBeep()
{
    if (!SoundEnabled())
        return;
    const qint64 now = m_clock();
    if (!SpacedFromLastTone(now, m_lastBeepTime))
        return;
    qDebug() << "Beep Event!";
    m_lastBeepTime = now;
    PlayTone(m_tones.invalidFrequencyHz, m_tones.invalidDurationMs);
}

// Has its own timestamp, so a recent button beep does not hold it back.
void BuzzerDriver::TargetAcquiredBeep()
{
    if (!SoundEnabled())
        return;
    const qint64 now = m_clock();
    if (!SpacedFromLastTone(now, m_lastTargetAcquiredTime))
        return;
    m_lastTargetAcquiredTime = now;
    PlayTone(m_tones.targetAcquiredFrequencyHz, m_tones.targetAcquiredDurationMs);
}

void BuzzerDriver::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void BuzzerDriver::Shutdown()
{
}

void BuzzerDriver::SetPreferencesModel(IPreferencesModel* preferencesModel)
{
    m_preferencesModel = preferencesModel;
}

bool BuzzerDriver::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse presses matter, and returning false in every case lets the press go on to its
    // target.
    if (!event || event->type() != QEvent::MouseButtonPress)
        return false;
    // This check runs only when a preferences model exists; otherwise the beep methods' own
    // SoundEnabled check keeps the press silent.
    if (m_preferencesModel && !SoundEnabled())
        return false;
    // The main window's own window sees every press before the widget under it does.
    if (watched && watched->objectName() == QLatin1String("MainWindowClassWindow"))
        return false;
    // The valid list is checked first, so a widget registered in both lists beeps as valid.
    if (m_validWidgets.contains(watched))
        ValidBeep();
    else if (!m_silentWidgets.contains(watched))
        InvalidBeep();
    return false;
}

void BuzzerDriver::OpenConsoleForTones()
{
    m_console = DeviceEffects::Tones().Get().OpenConsole();
}

void BuzzerDriver::LoadBuzzerConfig()
{
    libconfig::Config config;
    try {
        config.readFile(DevicePath::Map(kConfigFile).constData());
    } catch (const libconfig::FileIOException&) {
        qDebug() << "open config file failed, using defaults";
        TakeDefaults();
        return;
    } catch (const libconfig::ParseException&) {
        qDebug() << "parse file failed, using defaults";
        TakeDefaults();
        return;
    }

    ToneSettings read{};
    bool found = false;
    try {
        libconfig::Setting& root = config.getRoot();
        // Adding an empty group when none exists lets the indexing below succeed and the lookups
        // simply fail, which leads to the defaults.
        if (!root.exists("buzzer"))
            root.add("buzzer", libconfig::Setting::TypeGroup);
        const libconfig::Setting& buzzer = root["buzzer"];
        // A key that is missing or holds no integer counts as missing.
        found = buzzer.lookupValue("invalid_duration_ms", read.invalidDurationMs)
                && buzzer.lookupValue("invalid_frequency_hz", read.invalidFrequencyHz)
                && buzzer.lookupValue("valid_duration_ms", read.validDurationMs)
                && buzzer.lookupValue("valid_frequency_hz", read.validFrequencyHz)
                && buzzer.lookupValue("target_acquired_duration_ms", read.targetAcquiredDurationMs)
                && buzzer.lookupValue("target_acquired_frequency_hz", read.targetAcquiredFrequencyHz);
    } catch (const libconfig::ConfigException&) {
        found = false;
    }
    // The chain of lookups stops at the first missing key, and any values read before it are
    // discarded along with read.
    if (!found) {
        qDebug() << "parse file failed, using defaults";
        TakeDefaults();
        return;
    }

    // A pitch of 0 would divide by zero and a length beyond 16 bits would spill into
    // the divider; the six values are taken together or not at all.
    if (!PlayableFrequency(read.invalidFrequencyHz) || !PlayableFrequency(read.validFrequencyHz)
        || !PlayableFrequency(read.targetAcquiredFrequencyHz)
        || !PlayableDuration(read.invalidDurationMs) || !PlayableDuration(read.validDurationMs)
        || !PlayableDuration(read.targetAcquiredDurationMs)) {
        qDebug() << "tone out of range in config file, using defaults";
        TakeDefaults();
        return;
    }

    m_tones = read;
    DebugValue("Read Duration: ", m_tones.invalidDurationMs);
    DebugValue("Read Frequency: ", m_tones.invalidFrequencyHz);
    DebugValue("Read Valid Duration: ", m_tones.validDurationMs);
    DebugValue("Read Valid Frequency", m_tones.validFrequencyHz);
    DebugValue("Read target acquired duration: ", m_tones.targetAcquiredDurationMs);
    DebugValue("Read target acquired frequency: ", m_tones.targetAcquiredFrequencyHz);
}

void BuzzerDriver::TakeDefaults()
{
    m_tones.invalidDurationMs = kDefaultInvalidDurationMs;
    m_tones.invalidFrequencyHz = kDefaultInvalidFrequencyHz;
    m_tones.validDurationMs = kDefaultValidDurationMs;
    m_tones.validFrequencyHz = kDefaultValidFrequencyHz;
    m_tones.targetAcquiredDurationMs = kDefaultTargetAcquiredDurationMs;
    m_tones.targetAcquiredFrequencyHz = kDefaultTargetAcquiredFrequencyHz;
    DebugValue("Default Frequency: ", m_tones.invalidFrequencyHz);
    DebugValue("Default Duration: ", m_tones.invalidDurationMs);
    DebugValue("Default Valid Frequency: ", m_tones.validFrequencyHz);
    DebugValue("Default Valid Duration: ", m_tones.validDurationMs);
    DebugValue("Default target acquired frequency: ", m_tones.targetAcquiredFrequencyHz);
    DebugValue("Default target acquired duration: ", m_tones.targetAcquiredDurationMs);
}

bool BuzzerDriver::SoundEnabled() const
{
    if (!m_preferencesModel)
        return false;
    IBooleanSetting* soundEnabled = m_preferencesModel->GetSoundEnabledSetting();
    return soundEnabled && soundEnabled->GetValue();
}

bool BuzzerDriver::SpacedFromLastTone(qint64 now, qint64 lastTone)
{
    // The gap is taken as an absolute value, so a clock set backwards also needs 301 ms of
    // difference. With the last tone at 1000 ms, a call at 1300 is dropped and one at 1301 plays.
    return qAbs(now - lastTone) >= kMinimumToneSpacingMs;
}

void BuzzerDriver::PlayTone(int frequencyHz, int durationMs)
{
    // Without a console the tone is lost, as on an instrument without one.
    if (m_console < 0)
        return;
    // Pitches and lengths were checked at load or come from the defaults, so the divider is
    // nonzero; 3000 Hz for 100 ms packs 100 << 16 | 397 = 6,553,997.
    const unsigned long divider = static_cast<unsigned long>(kToneClockHz / frequencyHz);
    const unsigned long argument = (static_cast<unsigned long>(durationMs) << 16) | divider;
    DeviceEffects::Tones().Get().MakeTone(m_console, argument);
}
