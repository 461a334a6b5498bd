#include "AccelerometerGpsModel.h"
#include "DebugCapture.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "OrientationModel.h"
#include "PreferencesModel.h"
#include "TarvellTest.h"

#include <QElapsedTimer>
#include <QTimerEvent>

#include <memory>

namespace
{
const QString kDrifted = QStringLiteral("Calibration failure, unit drifted unexpectedly");
const QString kAngleNotMet = QStringLiteral("Calibration failure, expected angle not met");
const QString kNoMeasurements = QStringLiteral("No measurements collected during offset calibration");
const QString kSaving = QStringLiteral("Saving new accelerometer offsets...");

struct CountingObserver : IModelObserver
{
    int calls = 0;
    void ModelDidChange(IObservableModel* /*model*/) override { ++calls; }
};

// The accelerometer model as the application wires it: real preferences, the orientation
// model's measured orientation, and a log that keeps its entries.
struct Fixture
{
    Fixture()
    {
        application.preferencesModel = &preferences;
        application.logManager = &log;
        model.Construct(&application);
        model.SetOrientation(orientationModel.GetOrientation());
    }

    MutableOrientation* Orientation() { return orientationModel.GetOrientation(); }
    INumericSetting* XOffset() { return preferences.GetAccelerometerXOffsetSetting(); }
    INumericSetting* YOffset() { return preferences.GetAccelerometerYOffsetSetting(); }
    IBooleanSetting* CalibrationValid() { return preferences.GetAccelerometerCalibrationValidSetting(); }

    // The GNSS model's tick hands on a pair, then the calibration timer fires.
    void Ticks(int count, float tilt, float roll)
    {
        for (int i = 0; i < count; ++i) {
            model.TiltAndRollUpdated(tilt, roll);
            model.OffsetCalibrationTick();
        }
    }

    // A whole run of the given mode on steady readings: 20 counting ticks and the one
    // that completes it.
    void Run(int mode, float tilt, float roll)
    {
        model.CancelOffsetCalibration();
        model.SetOffsetCalibrationMode(mode);
        model.TiltAndRollUpdated(tilt, roll);
        model.StartOffsetCalibration();
        Ticks(21, tilt, roll);
    }

    QStringList Errors() const
    {
        QStringList messages;
        for (const FakeLogManager::ErrorEntry& entry : log.errors)
            messages.append(entry.message);
        return messages;
    }

    PreferencesModel preferences;
    FakeLogManager log;
    FakeApplicationModel application;
    OrientationModel orientationModel;
    AccelerometerGpsModel model;
};
}

class TestAccelerometerGpsModel : public QObject
{
    Q_OBJECT

private slots:
    void startsWithoutTiltAndRoll()
    {
        Fixture f;
        QVERIFY(!f.model.HasTiltAndRoll());
        QCOMPARE(f.model.GetTilt(), 0.0);
        QCOMPARE(f.model.GetRoll(), 0.0);
        QVERIFY(!f.Orientation()->TiltIsValid());
        QVERIFY(f.model.IsAvailable());
        QCOMPARE(f.model.GetOffsetCalibrationMode(), int(AccelerometerCalibrationModeSampling));
        QVERIFY(!f.model.IsOffsetCalibrationRunning());
        QVERIFY(!f.model.IsOffsetCalibrationSuccessful());
    }

    // The X offset corrects the tilt and the Y offset the roll; both are read afresh for
    // every pair, so a new calibration shows at once.
    void offsetsAppliedToEveryPair()
    {
        Fixture f;
        CountingObserver display;
        f.Orientation()->SubscribeForChangeNotifications(&display);
        CountingObserver modelObserver;
        f.model.SubscribeForChangeNotifications(&modelObserver);
        f.XOffset()->SetValue(1.5);
        f.YOffset()->SetValue(-0.25);

        f.model.TiltAndRollUpdated(10.0f, 3.0f);
        QVERIFY(f.model.HasTiltAndRoll());
        QCOMPARE(f.model.GetTilt(), 11.5);
        QCOMPARE(f.model.GetRoll(), 2.75);
        QCOMPARE(f.Orientation()->TiltInDegrees(), 11.5f);
        QCOMPARE(f.Orientation()->RollInDegrees(), 2.75f);
        QVERIFY(f.Orientation()->TiltIsValid());
        QVERIFY(f.Orientation()->RollIsValid());
        // The heading is the GNSS model's business.
        QVERIFY(!f.Orientation()->AzimuthIsValid());
        QCOMPARE(display.calls, 2);

        f.XOffset()->SetValue(-2.0);
        f.model.TiltAndRollUpdated(-4.0f, -1.0f);
        QCOMPARE(f.Orientation()->TiltInDegrees(), -6.0f);
        QCOMPARE(f.Orientation()->RollInDegrees(), -1.25f);
        QCOMPARE(modelObserver.calls, 0);
        f.model.UnSubscribeFromChangeNotifications(&modelObserver);
        f.Orientation()->UnSubscribeFromChangeNotifications(&display);
    }

    void nullOrientationRefused()
    {
        Fixture f;
        f.model.SetOrientation(nullptr);
        QCOMPARE(f.log.errors.size(), 1);
        QCOMPARE(f.log.errors.at(0).message, QStringLiteral("Null orientation given to gps driver accelerometer"));
        QCOMPARE(f.log.errors.at(0).sourceFile, QStringLiteral("accelerometergpsmodel"));
        // The orientation given before still receives the angles.
        f.model.TiltAndRollUpdated(1.0f, 2.0f);
        QCOMPARE(f.Orientation()->TiltInDegrees(), 1.0f);
    }

    // Before start-up has handed over the orientation and the preferences, pairs are still
    // taken, without offsets.
    void pairsBeforeWiring()
    {
        AccelerometerGpsModel model;
        model.TiltAndRollUpdated(2.0f, -3.0f);
        QVERIFY(model.HasTiltAndRoll());
        QCOMPARE(model.GetTilt(), 2.0);
        QCOMPARE(model.GetRoll(), -3.0);
        model.CheckAccelerometerOffsets();
    }

    void setOffsetCalibrationMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expected");
        QTest::newRow("sampling") << 0 << 0;
        QTest::newRow("verification") << 1 << 1;
        QTest::newRow("2 ignored") << 2 << 1;
        QTest::newRow("-1 ignored") << -1 << 1;
    }

    void setOffsetCalibrationMode()
    {
        QFETCH(int, mode);
        QFETCH(int, expected);
        Fixture f;
        f.model.SetOffsetCalibrationMode(1);
        f.model.SetOffsetCalibrationMode(mode);
        QCOMPARE(f.model.GetOffsetCalibrationMode(), expected);
    }

    // A run counts 20 ticks and completes on the 21st.
    void progress_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<float>("progress");
        QTest::addColumn<bool>("successful");
        QTest::newRow("started") << 0 << 0.0f << false;
        QTest::newRow("one tick") << 1 << 5.0f << false;
        QTest::newRow("19 ticks") << 19 << 95.0f << false;
        QTest::newRow("20 ticks: still counting") << 20 << 100.0f << false;
        QTest::newRow("21 ticks: complete") << 21 << 100.0f << true;
        QTest::newRow("further ticks") << 30 << 100.0f << true;
    }

    void progress()
    {
        QFETCH(int, ticks);
        QFETCH(float, progress);
        QFETCH(bool, successful);
        for (int mode : {0, 1}) {
            Fixture f;
            f.model.SetOffsetCalibrationMode(mode);
            f.model.TiltAndRollUpdated(mode == 0 ? 0.2f : 13.0f, 0.1f);
            f.model.StartOffsetCalibration();
            f.Ticks(ticks, mode == 0 ? 0.2f : 13.0f, 0.1f);
            QCOMPARE(f.model.GetOffsetCalibrationProgress(), progress);
            QCOMPARE(f.model.IsOffsetCalibrationSuccessful(), successful);
            QVERIFY(f.model.IsOffsetCalibrationRunning());
            QVERIFY(f.log.errors.isEmpty());
        }
    }

    // The instrument must lie still while it is sampled: more than half a degree from
    // where tilt or roll started fails the run.
    void samplingDrift_data()
    {
        QTest::addColumn<float>("tilt");
        QTest::addColumn<float>("roll");
        QTest::addColumn<bool>("fails");
        QTest::newRow("steady") << 1.0f << 2.0f << false;
        QTest::newRow("tilt moved exactly half a degree") << 1.5f << 2.0f << false;
        QTest::newRow("roll moved exactly half a degree") << 1.0f << 1.5f << false;
        QTest::newRow("tilt drifted up") << 1.6f << 2.0f << true;
        QTest::newRow("tilt drifted down") << 0.4f << 2.0f << true;
        QTest::newRow("roll drifted") << 1.0f << 2.6f << true;
        QTest::newRow("both drifted") << 3.0f << -2.0f << true;
    }

    void samplingDrift()
    {
        QFETCH(float, tilt);
        QFETCH(float, roll);
        QFETCH(bool, fails);
        Fixture f;
        f.model.TiltAndRollUpdated(1.0f, 2.0f);
        f.model.StartOffsetCalibration();
        f.Ticks(3, 1.0f, 2.0f);
        f.Ticks(1, tilt, roll);
        QCOMPARE(f.model.IsOffsetCalibrationRunning(), !fails);
        QCOMPARE(f.Errors(), fails ? QStringList{kDrifted} : QStringList());
        if (!fails)
            return;
        // The failed run's timer keeps firing until it is cancelled; its events count nothing.
        const float progress = f.model.GetOffsetCalibrationProgress();
        for (int i = 0; i < 30; ++i) {
            QTimerEvent event(0);
            QCoreApplication::sendEvent(&f.model, &event);
        }
        QCOMPARE(f.model.GetOffsetCalibrationProgress(), progress);
        QVERIFY(!f.model.IsOffsetCalibrationSuccessful());
        QCOMPARE(f.log.errors.size(), 1);
    }

    // In the verification run, the handle lies flat on the 13 degree reference: a tilt
    // more than a degree off (after the sampled offset change) is a miss, and the sixth
    // miss fails the run.
    void verificationMisses_data()
    {
        QTest::addColumn<QList<float>>("tilts");
        QTest::addColumn<int>("failingTick");
        QTest::newRow("steady 12.2: a hit every tick") << QList<float>{12.2f} << 0;
        QTest::newRow("steady 14.0: still a hit") << QList<float>{14.0f} << 0;
        QTest::newRow("steady 11.9: the sixth miss fails") << QList<float>{11.9f} << 6;
        QTest::newRow("steady 14.1: the sixth miss fails") << QList<float>{14.1f} << 6;
        QTest::newRow("five scattered misses pass")
            << QList<float>{11.0f, 13.0f, 15.0f, 13.0f, 11.0f, 13.0f, 15.0f, 13.0f, 11.0f, 13.0f} << 0;
        QTest::newRow("sixth miss late in the run")
            << QList<float>{13.0f, 13.0f, 13.0f, 13.0f, 13.0f, 13.0f, 13.0f, 13.0f, 13.0f, 13.0f, 13.0f,
                            13.0f, 13.0f, 13.0f, 11.0f, 11.0f, 11.0f, 11.0f, 11.0f, 11.0f}
            << 20;
    }

    void verificationMisses()
    {
        QFETCH(QList<float>, tilts);
        QFETCH(int, failingTick);
        Fixture f;
        DebugCapture debug;
        f.model.SetOffsetCalibrationMode(1);
        f.model.TiltAndRollUpdated(tilts.first(), 0.0f);
        f.model.StartOffsetCalibration();
        for (int tick = 1; tick <= 21; ++tick) {
            f.Ticks(1, tilts.at(qMin(tick - 1, tilts.size() - 1)), 0.0f);
            QCOMPARE(f.model.IsOffsetCalibrationRunning(), tick != failingTick);
            if (tick == failingTick)
                break;
        }
        QCOMPARE(f.model.IsOffsetCalibrationSuccessful(), failingTick == 0);
        QCOMPARE(f.Errors(), failingTick ? QStringList{kAngleNotMet} : QStringList());
        if (failingTick == 6)
            QCOMPARE(debug.Count(QStringLiteral("Out of bounds with adjusted tilt: %1").arg(tilts.first())), 6);
    }

    // The technician's whole calibration: a sampling run on the level instrument works
    // out offset changes that bring it to zero; the verification run on the 13 degree
    // reference confirms them and stores them.
    void samplingThenVerificationSavesOffsets()
    {
        Fixture f;
        f.XOffset()->SetValue(0.25);
        f.YOffset()->SetValue(-0.125);

        // Level, the instrument reads tilt 0.5 and roll -0.5 with its present offsets.
        f.Run(0, 0.25f, -0.375f);
        QVERIFY(f.model.IsOffsetCalibrationSuccessful());
        f.model.CompleteOffsetCalibration();
        // Nothing is stored before the verification.
        QCOMPARE(f.XOffset()->GetValue(), 0.25);
        QCOMPARE(f.YOffset()->GetValue(), -0.125);
        QVERIFY(!f.CalibrationValid()->GetValue());

        // On the reference the instrument reads 13.4: 12.9 with the new offsets, a hit.
        f.Run(1, 13.15f, 0.0f);
        QVERIFY(f.model.IsOffsetCalibrationSuccessful());
        f.model.CompleteOffsetCalibration();
        QCOMPARE(f.Errors(), QStringList{kSaving});
        QCOMPARE(f.log.errors.at(0).sourceFile, QStringLiteral("accelerometergpsmodel"));
        QCOMPARE(f.XOffset()->GetValue(), -0.25);
        QCOMPARE(f.YOffset()->GetValue(), 0.375);
        QVERIFY(f.CalibrationValid()->GetValue());

        // From now on the level instrument reads level.
        f.model.TiltAndRollUpdated(0.25f, -0.375f);
        QCOMPARE(f.model.GetTilt(), 0.0);
        QCOMPARE(f.model.GetRoll(), 0.0);
    }

    // The new offset changes are the negated means of the samples of the run.
    void samplingTakesTheMean()
    {
        Fixture f;
        f.model.TiltAndRollUpdated(1.0f, -1.0f);
        f.model.StartOffsetCalibration();
        f.Ticks(10, 1.0f, -1.0f);
        f.Ticks(11, 1.25f, -0.75f);
        f.model.CompleteOffsetCalibration();
        // 10 x 1.0 and 11 x 1.25 average to 1.130952 (roll: -0.869048); on the reference
        // that leaves 13.0.
        f.Run(1, 14.130952f, 0.0f);
        f.model.CompleteOffsetCalibration();
        QVERIFY(qAbs(f.XOffset()->GetValue() - (-1.130952)) < 1e-5);
        QVERIFY(qAbs(f.YOffset()->GetValue() - 0.869048) < 1e-5);
    }

    // Completing a sampling run that took no sample keeps the offset changes worked out
    // before.
    void samplingWithoutSamplesKeepsPreviousChanges()
    {
        Fixture f;
        f.Run(0, 0.5f, 0.0f);
        f.model.CompleteOffsetCalibration();
        f.model.CancelOffsetCalibration();
        f.model.StartOffsetCalibration();
        f.model.CompleteOffsetCalibration();
        QCOMPARE(f.Errors(), QStringList{kNoMeasurements});

        f.Run(1, 13.5f, 0.0f);
        QVERIFY(f.model.IsOffsetCalibrationSuccessful());
        f.model.CompleteOffsetCalibration();
        QCOMPARE(f.XOffset()->GetValue(), -0.5);
    }

    // Offsets are stored, and marked valid, only after a verification run that succeeded.
    void verificationSavesOnlyOnSuccess_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("never started") << "never started";
        QTest::newRow("still counting") << "still counting";
        QTest::newRow("failed") << "failed";
        QTest::newRow("cancelled after success") << "cancelled after success";
    }

    void verificationSavesOnlyOnSuccess()
    {
        QFETCH(QString, how);
        Fixture f;
        f.XOffset()->SetValue(0.75);
        f.YOffset()->SetValue(0.5);
        f.Run(0, 0.5f, 0.25f);
        f.model.CompleteOffsetCalibration();
        f.model.CancelOffsetCalibration();
        f.model.SetOffsetCalibrationMode(1);
        // The level instrument read 1.25: on the reference it reads 13.5 + 0.75 - 1.25, a hit.
        if (how == QLatin1String("still counting")) {
            f.model.StartOffsetCalibration();
            f.Ticks(10, 13.5f, 0.0f);
        } else if (how == QLatin1String("failed")) {
            f.model.StartOffsetCalibration();
            f.Ticks(21, 5.0f, 0.0f);
            QVERIFY(!f.model.IsOffsetCalibrationRunning());
        } else if (how == QLatin1String("cancelled after success")) {
            f.Run(1, 13.5f, 0.0f);
            QVERIFY(f.model.IsOffsetCalibrationSuccessful());
            f.model.CancelOffsetCalibration();
        }
        f.log.errors.clear();

        f.model.CompleteOffsetCalibration();
        QVERIFY(!f.Errors().contains(kSaving));
        QCOMPARE(f.log.errors.size(), 1);
        QCOMPARE(f.XOffset()->GetValue(), 0.75);
        QCOMPARE(f.YOffset()->GetValue(), 0.5);
        QVERIFY(!f.CalibrationValid()->GetValue());
    }

    void cancelReturnsToIdle()
    {
        Fixture f;
        f.Run(0, 0.0f, 0.0f);
        QVERIFY(f.model.IsOffsetCalibrationSuccessful());
        f.model.CancelOffsetCalibration();
        QVERIFY(!f.model.IsOffsetCalibrationRunning());
        QVERIFY(!f.model.IsOffsetCalibrationSuccessful());
        // A new run starts from zero.
        f.model.StartOffsetCalibration();
        QCOMPARE(f.model.GetOffsetCalibrationProgress(), 0.0f);
        QVERIFY(f.model.IsOffsetCalibrationRunning());
        f.model.CancelOffsetCalibration();
    }

    // The run is paced by the model's own 250 ms timer: 20 counting events and the one
    // that completes it. A screen that starts again without cancelling first gets one
    // timer, not two at double pace.
    void timerPacesTheRun()
    {
        Fixture f;
        f.model.TiltAndRollUpdated(0.0f, 0.0f);
        f.model.StartOffsetCalibration();
        f.model.StartOffsetCalibration();
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(f.model.GetOffsetCalibrationProgress() >= 20.0f, 5000);
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(f.model.IsOffsetCalibrationSuccessful(), 15000);
        QVERIFY2(clock.elapsed() >= 4900, qPrintable(QString::number(clock.elapsed())));
        f.model.CompleteOffsetCalibration();
        f.model.CancelOffsetCalibration();
        QVERIFY(f.log.errors.isEmpty());
    }

    // At start-up, constants of the older calibration scheme clear every accelerometer
    // constant and the calibration-valid flag.
    void oldCalibrationConstantsCleared_data()
    {
        QTest::addColumn<double>("zOffset");
        QTest::addColumn<double>("xGain");
        QTest::addColumn<double>("zGain");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("none") << 0.0 << 0.0 << 0.0 << false;
        QTest::newRow("Z offset at the threshold") << 0.00001 << 0.0 << 0.0 << false;
        QTest::newRow("Z offset above it") << 0.00002 << 0.0 << 0.0 << true;
        QTest::newRow("negative Z offset") << -0.00002 << 0.0 << 0.0 << true;
        QTest::newRow("X gain") << 0.0 << 1.0 << 0.0 << true;
        QTest::newRow("negative Z gain") << 0.0 << 0.0 << -0.5 << true;
    }

    void oldCalibrationConstantsCleared()
    {
        QFETCH(double, zOffset);
        QFETCH(double, xGain);
        QFETCH(double, zGain);
        QFETCH(bool, cleared);
        Fixture f;
        DebugCapture debug;
        f.preferences.GetAccelerometerZOffsetSetting()->SetValue(zOffset);
        f.preferences.GetAccelerometerXGainSetting()->SetValue(xGain);
        f.preferences.GetAccelerometerZGainSetting()->SetValue(zGain);
        f.XOffset()->SetValue(0.3);
        f.YOffset()->SetValue(-0.2);
        f.CalibrationValid()->SetValue(true);

        f.model.CheckAccelerometerOffsets();
        QCOMPARE(debug.Count(QStringLiteral("Clearing out old offset settings")), cleared ? 1 : 0);
        if (cleared) {
            QCOMPARE(f.preferences.GetAccelerometerZOffsetSetting()->GetValue(), 0.0);
            QCOMPARE(f.preferences.GetAccelerometerXGainSetting()->GetValue(), 0.0);
            QCOMPARE(f.preferences.GetAccelerometerZGainSetting()->GetValue(), 0.0);
        }
        QCOMPARE(f.XOffset()->GetValue(), cleared ? 0.0 : 0.3);
        QCOMPARE(f.YOffset()->GetValue(), cleared ? 0.0 : -0.2);
        QCOMPARE(f.CalibrationValid()->GetValue(), !cleared);
    }
};

TARVELL_TEST_MAIN(TestAccelerometerGpsModel)
#include "tst_accelerometergpsmodel.moc"
