/*
 * Checks the driver that turns valid, invalid and target-acquired events into tones, against a
 * RecordingToneGenerator installed as the device's tone effect. Each tone is recorded as one
 * unsigned long. The duration in ms fills the upper 16 bits. The lower 16 bits hold 1193180
 * divided by the frequency, truncated, so 2000 Hz for 50 ms is (50 << 16) | 596. The driver takes
 * its tones from a configuration file and spaces repeated tones by a clock the test moves by hand.
 * Installed as an application event filter, it also turns mouse presses on registered objects into
 * tones.
 */
#include "BuzzerDriver.h"
#include "PreferencesModel.h"
#include "TarvellTest.h"
#include "TestRoot.h"
#include "ToneGenerator.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace
{
using Arguments = QList<unsigned long>;

// The defaults, packed as above. A configuration that is rejected falls back to all three of them.
constexpr unsigned long kDefaultValid = 0x0064018Dul;                 // 3000 Hz, 100 ms
constexpr unsigned long kDefaultInvalid = (300ul << 16) | 11931ul;    // 100 Hz, 300 ms
constexpr unsigned long kDefaultTarget = (500ul << 16) | 418ul;       // 2850 Hz, 500 ms

const char* const kConfigFile = "/etc/Tarvell/buzzer.cfg";

// Builds the file text with one integer per key; several rows alter this text to make it unusable.
QByteArray Config(int invalidDuration, int invalidFrequency, int validDuration, int validFrequency,
                  int targetDuration, int targetFrequency)
{
    return QStringLiteral("buzzer = {\n"
                          "  invalid_duration_ms = %1;\n"
                          "  invalid_frequency_hz = %2;\n"
                          "  valid_duration_ms = %3;\n"
                          "  valid_frequency_hz = %4;\n"
                          "  target_acquired_duration_ms = %5;\n"
                          "  target_acquired_frequency_hz = %6;\n"
                          "};\n")
        .arg(invalidDuration)
        .arg(invalidFrequency)
        .arg(validDuration)
        .arg(validFrequency)
        .arg(targetDuration)
        .arg(targetFrequency)
        .toLatin1();
}

// A buzzer on a silent console, with a clock the test moves by hand and sound enabled.
struct Buzzer
{
    // Declaration order matters here. The recorder is installed before the driver is built, and
    // the driver is destroyed first, while the recorder is still installed. This matters because
    // the driver opens the console when built and gives it back when destroyed.
    RecordingToneGenerator tones;
    ScopedEffect<IToneGenerator> installed{DeviceEffects::Tones(), &tones};
    PreferencesModel preferences;
    // Only differences between readings of this value matter to the spacing, as the rows with
    // negative steps show.
    qint64 now = 1'700'000'000'000;
    // The driver reads time only through this callback, so Advance is the only way its clock moves
    // here.
    BuzzerDriver driver{[this] { return now; }};

    Buzzer() { driver.SetPreferencesModel(&preferences); }
    // Takes the driver off the application's filter list, where some slots install it, before the
    // driver is destroyed.
    ~Buzzer() { QCoreApplication::instance()->removeEventFilter(&driver); }

    void Advance(qint64 ms) { now += ms; }

    void Press(QObject* receiver)
    {
        // sendEvent delivers synchronously, so the application's filters, the driver among them,
        // see the press before it returns.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &press);
    }
};
}

class TestBuzzerDriver : public QObject
{
    Q_OBJECT

private slots:
    void defaultTonesWithoutConfigurationFile()
    {
        // Nothing is written under the root, so the driver finds no configuration and uses its
        // defaults.
        TestRoot root;
        Buzzer buzzer;
        buzzer.driver.ValidBeep();
        // 1000 ms separate the first two tones, past the spacing. The invalid and target tones
        // then sound at the same moment, since a target tone is not held back by the tone before
        // it.
        buzzer.Advance(1000);
        buzzer.driver.InvalidBeep();
        buzzer.driver.TargetAcquiredBeep();
        QCOMPARE(buzzer.tones.Arguments(), (Arguments{kDefaultValid, kDefaultInvalid, kDefaultTarget}));
    }

    void configurationFile_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<Arguments>("expected"); // valid, invalid, target acquired

        const Arguments defaults{kDefaultValid, kDefaultInvalid, kDefaultTarget};
        // 1193180 / 2000 = 596.59, truncated to 596; 200 Hz gives 5965 and 1000 Hz gives 1193.
        QTest::newRow("all six read") << Config(250, 200, 50, 2000, 700, 1000)
                                      << Arguments{(50ul << 16) | 596ul, (250ul << 16) | 5965ul,
                                                   (700ul << 16) | 1193ul};
        // The limits that still fit. 19 Hz gives 62798, under 65536. 1193180 Hz gives 1, and a
        // duration of 0 leaves the upper half empty, so the valid tone is just 1. 65535 ms is the
        // largest 16-bit duration.
        QTest::newRow("widest playable values") << Config(65535, 19, 0, 1193180, 1, 1000)
                                                << Arguments{1ul, (65535ul << 16) | 62798ul,
                                                             (1ul << 16) | 1193ul};
        // One missing key rejects the whole file: no tone keeps the values that were read.
        QTest::newRow("missing valid_frequency_hz takes all defaults")
            << QByteArray("buzzer = { invalid_duration_ms = 10; invalid_frequency_hz = 500;"
                          " valid_duration_ms = 20; target_acquired_duration_ms = 30;"
                          " target_acquired_frequency_hz = 600; };")
            << defaults;
        QTest::newRow("no buzzer group") << QByteArray("other = { valid_duration_ms = 20; };") << defaults;
        QTest::newRow("unparsable") << QByteArray("buzzer = { valid_duration_ms = ") << defaults;
        // A quoted value and a fractional value are not integers, and either one rejects the file.
        QTest::newRow("text value") << QByteArray(Config(250, 200, 50, 2000, 700, 1000))
                                             .replace("valid_duration_ms = 50", "valid_duration_ms = \"50\"")
                                    << defaults;
        QTest::newRow("fractional value") << QByteArray(Config(250, 200, 50, 2000, 700, 1000))
                                                 .replace("= 2000", "= 2000.5")
                                          << defaults;
        // Frequencies of 0 and below cannot divide the clock and are rejected.
        QTest::newRow("frequency 0") << Config(250, 0, 50, 2000, 700, 1000) << defaults;
        QTest::newRow("negative frequency") << Config(250, 200, 50, -2000, 700, 1000) << defaults;
        // 18 Hz gives 1193180 / 18 = 66287, too large for 16 bits. 1193181 Hz would give a divider
        // of 0.
        QTest::newRow("frequency whose divider overflows") << Config(250, 200, 50, 2000, 700, 18) << defaults;
        QTest::newRow("frequency above the timer clock") << Config(250, 200, 50, 1193181, 700, 1000) << defaults;
        // 65536 ms needs a seventeenth bit; a negative duration is rejected too.
        QTest::newRow("duration beyond 16 bits") << Config(65536, 200, 50, 2000, 700, 1000) << defaults;
        QTest::newRow("negative duration") << Config(250, 200, 50, 2000, -1, 1000) << defaults;
    }

    void configurationFile()
    {
        QFETCH(QByteArray, contents);
        QFETCH(Arguments, expected);
        TestRoot root;
        // The file is written before the Buzzer exists, so it is in place from the driver's
        // construction on.
        QVERIFY(root.WriteFile(QString::fromLatin1(kConfigFile), contents));
        Buzzer buzzer;
        buzzer.driver.ValidBeep();
        buzzer.Advance(1000);
        buzzer.driver.InvalidBeep();
        buzzer.driver.TargetAcquiredBeep();
        QCOMPARE(buzzer.tones.Arguments(), expected);
    }

    // Calls are letters: v valid, i invalid, t target acquired; each step is the time
    // since the previous call (negative when the clock was set back).
    void toneSpacing_data()
    {
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<Arguments>("expected");

        // A second valid tone within 300 ms of the last tone is dropped, 300 ms included; at 301
        // ms it plays.
        QTest::newRow("valid presses 200 ms apart") << "vv" << QList<int>{0, 200} << Arguments{kDefaultValid};
        QTest::newRow("valid presses 300 ms apart") << "vv" << QList<int>{0, 300} << Arguments{kDefaultValid};
        QTest::newRow("valid presses 301 ms apart")
            << "vv" << QList<int>{0, 301} << Arguments{kDefaultValid, kDefaultValid};
        // Valid and invalid share the spacing: a valid tone 100 ms after an invalid one is
        // dropped.
        QTest::newRow("valid 100 ms after invalid") << "iv" << QList<int>{0, 100} << Arguments{kDefaultInvalid};
        QTest::newRow("invalid 301 ms after valid")
            << "vi" << QList<int>{0, 301} << Arguments{kDefaultValid, kDefaultInvalid};
        // A target tone plays straight after a valid one, yet a second target tone keeps the same
        // 300 ms spacing.
        QTest::newRow("target right after valid")
            << "vt" << QList<int>{0, 0} << Arguments{kDefaultValid, kDefaultTarget};
        QTest::newRow("targets 300 ms apart") << "tt" << QList<int>{0, 300} << Arguments{kDefaultTarget};
        QTest::newRow("targets 301 ms apart")
            << "tt" << QList<int>{0, 301} << Arguments{kDefaultTarget, kDefaultTarget};
        // The third call is 400 ms after the only tone played but 200 ms after the dropped call,
        // and it plays: a dropped call does not restart the spacing.
        QTest::newRow("spacing counts from the last tone, not the last call")
            << "vvv" << QList<int>{0, 200, 200} << Arguments{kDefaultValid, kDefaultValid};
        // A clock that goes back counts as too soon, so the second tone is dropped.
        QTest::newRow("clock set back 200 ms") << "vv" << QList<int>{0, -200} << Arguments{kDefaultValid};
    }

    void toneSpacing()
    {
        QFETCH(QString, calls);
        QFETCH(QList<int>, steps);
        QFETCH(Arguments, expected);
        Buzzer buzzer;
        // steps[i] is added before call i; the first step is 0 in every row, so the first call
        // happens at the starting time.
        for (int i = 0; i < calls.size(); ++i) {
            buzzer.Advance(steps.at(i));
            // Any letter other than v or i plays the target tone.
            switch (calls.at(i).toLatin1()) {
            case 'v': buzzer.driver.ValidBeep(); break;
            case 'i': buzzer.driver.InvalidBeep(); break;
            default: buzzer.driver.TargetAcquiredBeep(); break;
            }
        }
        QCOMPARE(buzzer.tones.Arguments(), expected);
    }

    void pressesAsEventFilter_data()
    {
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<Arguments>("expected");

        QTest::newRow("valid button") << "valid" << Arguments{kDefaultValid};
        QTest::newRow("silent widget") << "silent" << Arguments{};
        // Registered as silent and then as valid, the object plays the valid tone.
        QTest::newRow("silent and valid") << "both" << Arguments{kDefaultValid};
        // A press on any unregistered object plays the invalid tone.
        QTest::newRow("anything else") << "other" << Arguments{kDefaultInvalid};
        // An object named MainWindowClassWindow makes no tone, although it is not registered.
        QTest::newRow("main window's own window") << "main" << Arguments{};
    }

    void pressesAsEventFilter()
    {
        QFETCH(QString, receiver);
        QFETCH(Arguments, expected);
        Buzzer buzzer;
        QObject valid, silent, both, other, mainWindow;
        mainWindow.setObjectName(QStringLiteral("MainWindowClassWindow"));
        buzzer.driver.RegisterValidWidget(&valid);
        buzzer.driver.RegisterSilentWidget(&silent);
        buzzer.driver.RegisterSilentWidget(&both);
        buzzer.driver.RegisterValidWidget(&both);
        // Null registrations are accepted and change none of the rows' results.
        buzzer.driver.RegisterValidWidget(nullptr);
        buzzer.driver.RegisterSilentWidget(nullptr);
        QCoreApplication::instance()->installEventFilter(&buzzer.driver);

        const QMap<QString, QObject*> receivers{
            {"valid", &valid}, {"silent", &silent}, {"both", &both}, {"other", &other}, {"main", &mainWindow}};
        // Every row names a key in the map, so target is never null.
        QObject* target = receivers.value(receiver);

        // Releases, moves and other events make no tone.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        QEvent show(QEvent::Show);
        QCoreApplication::sendEvent(target, &show);
        QCOMPARE(buzzer.tones.Arguments(), Arguments{});

        buzzer.Press(target);
        QCOMPARE(buzzer.tones.Arguments(), expected);

        // The filter never keeps a press from its widget.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // Called directly, the filter returns false, so the application still passes a press on to
        // its receiver.
        QVERIFY(!buzzer.driver.eventFilter(target, &press));
    }

    void soundDisabledSilencesEverything()
    {
        Buzzer buzzer;
        // With sound off, presses and direct calls make no tone alike, even 1000 ms apart.
        buzzer.preferences.GetSoundEnabledSetting()->SetValue(false);
        QObject valid, other;
        buzzer.driver.RegisterValidWidget(&valid);
        QCoreApplication::instance()->installEventFilter(&buzzer.driver);

        buzzer.Press(&valid);
        buzzer.Advance(1000);
        buzzer.Press(&other);
        buzzer.Advance(1000);
        buzzer.driver.ValidBeep();
        buzzer.driver.InvalidBeep();
        buzzer.driver.TargetAcquiredBeep();
        QCOMPARE(buzzer.tones.Arguments(), Arguments{});

        // Sound comes back with the preference.
        buzzer.preferences.GetSoundEnabledSetting()->SetValue(true);
        // Moving the clock 1000 ms on keeps the spacing out of the result once sound is back.
        buzzer.Advance(1000);
        buzzer.Press(&valid);
        QCOMPARE(buzzer.tones.Arguments(), Arguments{kDefaultValid});
    }

    void noPreferencesModelNoTone()
    {
        RecordingToneGenerator tones;
        ScopedEffect<IToneGenerator> installed(DeviceEffects::Tones(), &tones);
        // Built without SetPreferencesModel, the driver makes no tone for presses or direct calls.
        BuzzerDriver driver;
        QObject other;
        QCoreApplication::instance()->installEventFilter(&driver);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&other, &press);
        driver.ValidBeep();
        driver.TargetAcquiredBeep();
        // Removed before the local driver goes out of scope.
        QCoreApplication::instance()->removeEventFilter(&driver);
        QCOMPARE(tones.Arguments(), Arguments{});
    }

    void consoleFoundAndGivenBack()
    {
        RecordingToneGenerator tones;
        ScopedEffect<IToneGenerator> installed(DeviceEffects::Tones(), &tones);
        {
            BuzzerDriver driver;
            // The driver opens one console when built, and its destruction at the closing brace
            // gives it back.
            QCOMPARE(tones.OpenConsoles(), 1);
        }
        QCOMPARE(tones.OpenConsoles(), 0);
    }

    void withoutConsoleTonesAreLost()
    {
        RecordingToneGenerator tones;
        // With no console found, the driver still takes the calls, but no tone is recorded.
        tones.SetConsoleFound(false);
        ScopedEffect<IToneGenerator> installed(DeviceEffects::Tones(), &tones);
        PreferencesModel preferences;
        BuzzerDriver driver;
        driver.SetPreferencesModel(&preferences);
        driver.ValidBeep();
        driver.TargetAcquiredBeep();
        QCOMPARE(tones.Arguments(), Arguments{});
    }
};

TARVELL_TEST_MAIN(TestBuzzerDriver)
#include "tst_buzzerdriver.moc"
