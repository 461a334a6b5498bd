#pragma once

#include "IApplicationSubModel.h"
#include "IBuzzerDriver.h"

#include <QList>
#include <QtGlobal>

#include <functional>

class IPreferencesModel;
class QEvent;

// Sounds the instrument's tones on the console's tone generator: a short high tone for
// a press on a registered button, a low tone for a press anywhere else, nothing on silent
// widgets, and a distinct tone when the antenna reaches its target. Pitches and lengths
// come from "/etc/Tarvell/buzzer.cfg" or the built-in defaults; every tone obeys the
// "Sound Enabled" preference. Installed as an application-wide event filter.
class BuzzerDriver : public IBuzzerDriver, public IApplicationSubModel
{
    Q_OBJECT

public:
    // Milliseconds since the epoch; the system clock unless a test supplies its own.
    using Clock = std::function<qint64()>;

    explicit BuzzerDriver(Clock clock = Clock());
    BuzzerDriver(const BuzzerDriver&) = delete;
    BuzzerDriver& operator=(const BuzzerDriver&) = delete;
    ~BuzzerDriver() override;

    void RegisterSilentWidget(QObject* widget) override;
    void RegisterValidWidget(QObject* widget) override;
    void ValidBeep() override;
    void InvalidBeep() override;
    void TargetAcquiredBeep() override;

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Not owned; until it is set no tone sounds.
    void SetPreferencesModel(IPreferencesModel* preferencesModel);

    // Watches mouse presses; never consumes an event.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ToneSettings
    {
        int invalidDurationMs;
        int invalidFrequencyHz;
        int validDurationMs;
        int validFrequencyHz;
        int targetAcquiredDurationMs;
        int targetAcquiredFrequencyHz;
    };

    void OpenConsoleForTones();
    void LoadBuzzerConfig();
    void TakeDefaults();
    bool SoundEnabled() const;
    // Whether at least the minimum spacing lies between now and the last tone of the kind.
    static bool SpacedFromLastTone(qint64 now, qint64 lastTone);
    void PlayTone(int frequencyHz, int durationMs);

    Clock m_clock;
    IPreferencesModel* m_preferencesModel = nullptr;
    IApplicationModel* m_applicationModel = nullptr;
    qint64 m_lastBeepTime = 0;
    qint64 m_lastTargetAcquiredTime = 0;
    QList<QObject*> m_silentWidgets;
    QList<QObject*> m_validWidgets;
    int m_console = -1;
    ToneSettings m_tones{};
};
