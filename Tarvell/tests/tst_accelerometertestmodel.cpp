/*
 * Tests a simulated accelerometer model that takes its tilt and roll from the orientation it is
 * given and ignores the pairs the GNSS model hands on. Its timer sweeps tilt and roll together in
 * tenth-degree steps between about +5 and -5 degrees, and an offset calibration run started on it
 * completes on the sixth step. Completing a run writes the accelerometer preferences according to
 * the mode. Fixture wires real preferences into the application model and hands over a zeroed
 * orientation. Step drives the timer by hand, so only one test waits on the real clock.
 */
#include "AccelerometerTestModel.h"
#include "FakeApplicationModel.h"
#include "OrientationModel.h"
#include "PreferencesModel.h"
#include "TarvellTest.h"

#include <QTimerEvent>

namespace
{
// One step of the model's timer, as it comes every 200 ms while measuring.
void Step(AccelerometerTestModel& model, int steps = 1)
{
    for (int i = 0; i < steps; ++i) {
        // Each event is handled synchronously through sendEvent, so a test moves the sweep or a
        // run by an exact number of steps. As the sweep and progress tests show, an event with
        // timer id 0 counts as a step.
        QTimerEvent event(0);
        QCoreApplication::sendEvent(&model, &event);
    }
}

struct Fixture
{
    Fixture()
    {
        application.preferencesModel = &preferences;
        model.Construct(&application);
        // The orientation is zeroed before it is handed over, so the sweep test starts from tilt
        // and roll 0.
        orientationModel.UpdateOrientation(0.0f, 0.0f, 0.0f);
        model.SetOrientation(orientationModel.GetOrientation());
    }

    MutableOrientation* Orientation() { return orientationModel.GetOrientation(); }

    PreferencesModel preferences;
    FakeApplicationModel application;
    OrientationModel orientationModel;
    AccelerometerTestModel model;
};
}

class TestAccelerometerTestModel : public QObject
{
    Q_OBJECT

private slots:
    void anglesAreTheOrientations()
    {
        Fixture f;
        QVERIFY(f.model.HasTiltAndRoll());
        f.orientationModel.UpdateOrientation(10.0f, 2.5f, -1.5f);
        QCOMPARE(f.model.GetTilt(), 2.5);
        QCOMPARE(f.model.GetRoll(), -1.5);
        // Pairs from the GNSS model change nothing.
        f.model.TiltAndRollUpdated(7.0f, 8.0f);
        QCOMPARE(f.model.GetTilt(), 2.5);
        QCOMPARE(f.model.GetRoll(), -1.5);
        QVERIFY(f.model.IsAvailable());

        f.model.SetOrientation(nullptr);
        QVERIFY(!f.model.HasTiltAndRoll());
        QCOMPARE(f.model.GetTilt(), 0.0);
        QCOMPARE(f.model.GetRoll(), 0.0);
        // With no orientation left, the steps only have to return; nothing is measured afterwards.
        Step(f.model, 3);
    }

    // Tilt and roll rise by a tenth of a degree a step, turn round once the tilt reaches
    // 5 degrees and fall back to -5 degrees.
    void sweep()
    {
        Fixture f;
        Step(f.model, 50);
        // Fifty tenths added in single precision stay just below 5.
        QVERIFY(f.Orientation()->TiltInDegrees() < 5.0f);
        QVERIFY(f.Orientation()->TiltInDegrees() > 4.9999f);
        // After 50 steps the tilt sits at about 4.99999, so the 51st step still rises, to about
        // 5.1. The 52nd step has turned round and comes back to 5.0.
        Step(f.model);
        QVERIFY(qAbs(f.Orientation()->TiltInDegrees() - 5.1f) < 1e-4f);
        QVERIFY(qAbs(f.Orientation()->RollInDegrees() - 5.1f) < 1e-4f);
        Step(f.model);
        QVERIFY(qAbs(f.Orientation()->TiltInDegrees() - 5.0f) < 1e-4f);

        float lowest = 0.0f;
        float highest = 0.0f;
        // From 5.0 down to -5 and back is roughly 200 steps, so 400 steps see both turning points
        // at least once.
        for (int i = 0; i < 400; ++i) {
            Step(f.model);
            lowest = qMin(lowest, f.Orientation()->TiltInDegrees());
            highest = qMax(highest, f.Orientation()->TiltInDegrees());
        }
        // The same single-precision rounding that kept the tilt under 5 lets each end overshoot by
        // one step, which is why the windows reach 5.2.
        QVERIFY2(lowest <= -5.0f && lowest > -5.2f, qPrintable(QString::number(lowest)));
        QVERIFY2(highest > 5.0f && highest < 5.2f, qPrintable(QString::number(highest)));
        // The roll takes the same steps as the tilt.
        QVERIFY(qAbs(f.Orientation()->RollInDegrees() - f.Orientation()->TiltInDegrees()) < 1e-3f);
    }

    // The sweep runs on a real 200 ms timer from StartMeasuring to StopMeasuring; starting
    // twice still leaves one timer that StopMeasuring stops.
    void measuringStartsAndStopsTheSweep()
    {
        Fixture f;
        f.model.StartMeasuring();
        f.model.StartMeasuring();
        // A tilt above 0.15 needs at least two sweep steps of 0.1.
        QTRY_VERIFY_WITH_TIMEOUT(f.Orientation()->TiltInDegrees() > 0.15f, 3000);
        f.model.StopMeasuring();
        const float tilt = f.Orientation()->TiltInDegrees();
        // Half a second spans more than two 200 ms periods, so a second timer left running by the
        // double start would still move the tilt.
        QTest::qWait(500);
        QCOMPARE(f.Orientation()->TiltInDegrees(), tilt);
    }

    void progress_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<float>("progress");
        QTest::addColumn<bool>("successful");
        QTest::newRow("started") << 0 << 0.0f << false;
        // Each step adds 20 percent: five steps reach 100, and the sixth completes the run.
        QTest::newRow("one step") << 1 << 20.0f << false;
        QTest::newRow("five steps: still counting") << 5 << 100.0f << false;
        QTest::newRow("sixth step completes") << 6 << 100.0f << true;
    }

    // A run completes on its own on the sixth step of the measuring timer.
    void progress()
    {
        QFETCH(int, steps);
        QFETCH(float, progress);
        QFETCH(bool, successful);
        Fixture f;
        f.model.SetOffsetCalibrationMode(1);
        f.model.StartOffsetCalibration();
        QVERIFY(f.model.IsOffsetCalibrationRunning());
        Step(f.model, steps);
        QCOMPARE(f.model.GetOffsetCalibrationProgress(), progress);
        QCOMPARE(f.model.IsOffsetCalibrationSuccessful(), successful);
    }

    // Without a run, steps count nothing.
    void stepsWithoutARun()
    {
        Fixture f;
        // No run was started, so these timer events only sweep the angles.
        Step(f.model, 10);
        QCOMPARE(f.model.GetOffsetCalibrationProgress(), 0.0f);
        QVERIFY(!f.model.IsOffsetCalibrationSuccessful());
    }

    void samplingCompletionClearsOffsets()
    {
        Fixture f;
        f.preferences.GetAccelerometerXOffsetSetting()->SetValue(0.4);
        f.preferences.GetAccelerometerYOffsetSetting()->SetValue(-0.3);
        f.preferences.GetAccelerometerZOffsetSetting()->SetValue(0.2);
        // The mode starts at 0, which is sampling. Completing that run zeroes the X, Y and Z
        // offsets and the X gain, clears the valid flag and ends the run.
        f.model.StartOffsetCalibration();
        Step(f.model, 6);
        f.model.CompleteOffsetCalibration();
        QCOMPARE(f.preferences.GetAccelerometerXOffsetSetting()->GetValue(), 0.0);
        QCOMPARE(f.preferences.GetAccelerometerYOffsetSetting()->GetValue(), 0.0);
        QCOMPARE(f.preferences.GetAccelerometerZOffsetSetting()->GetValue(), 0.0);
        QCOMPARE(f.preferences.GetAccelerometerXGainSetting()->GetValue(), 0.0);
        QVERIFY(!f.preferences.GetAccelerometerCalibrationValidSetting()->GetValue());
        QVERIFY(!f.model.IsOffsetCalibrationRunning());
    }

    void verificationCompletionSetsUnitGains()
    {
        Fixture f;
        f.preferences.GetAccelerometerXOffsetSetting()->SetValue(0.4);
        f.model.SetOffsetCalibrationMode(1);
        f.model.StartOffsetCalibration();
        Step(f.model, 6);
        QVERIFY(f.model.IsOffsetCalibrationSuccessful());
        f.model.CompleteOffsetCalibration();
        QVERIFY(!f.model.IsOffsetCalibrationSuccessful());
        QVERIFY(!f.model.IsOffsetCalibrationRunning());
        QCOMPARE(f.preferences.GetAccelerometerXGainSetting()->GetValue(), 1.0);
        QCOMPARE(f.preferences.GetAccelerometerZGainSetting()->GetValue(), 1.0);
        QVERIFY(f.preferences.GetAccelerometerCalibrationValidSetting()->GetValue());
        // A verification completion sets the X and Z gains to 1 and the valid flag, and leaves the
        // stored offsets as they were.
        QCOMPARE(f.preferences.GetAccelerometerXOffsetSetting()->GetValue(), 0.4);
    }

    void cancelAndRestart()
    {
        Fixture f;
        f.model.StartOffsetCalibration();
        Step(f.model, 6);
        QVERIFY(f.model.IsOffsetCalibrationSuccessful());
        // Cancelling drops both the running and the successful state. The restarted run then needs
        // all six steps again.
        f.model.CancelOffsetCalibration();
        QVERIFY(!f.model.IsOffsetCalibrationRunning());
        QVERIFY(!f.model.IsOffsetCalibrationSuccessful());
        f.model.StartOffsetCalibration();
        QCOMPARE(f.model.GetOffsetCalibrationProgress(), 0.0f);
        Step(f.model, 5);
        QVERIFY(!f.model.IsOffsetCalibrationSuccessful());
        Step(f.model);
        QVERIFY(f.model.IsOffsetCalibrationSuccessful());
    }

    void setOffsetCalibrationMode()
    {
        Fixture f;
        QCOMPARE(f.model.GetOffsetCalibrationMode(), 0);
        f.model.SetOffsetCalibrationMode(1);
        // Any mode other than 0 or 1 is refused and the previous mode stays.
        f.model.SetOffsetCalibrationMode(2);
        QCOMPARE(f.model.GetOffsetCalibrationMode(), 1);
        f.model.SetOffsetCalibrationMode(0);
        QCOMPARE(f.model.GetOffsetCalibrationMode(), 0);
    }

    // Without an application model a completed run still ends.
    void completionWithoutPreferences()
    {
        // Without Construct there is no application model or preferences, yet completing must
        // still stop the run.
        AccelerometerTestModel model;
        model.StartOffsetCalibration();
        model.CompleteOffsetCalibration();
        QVERIFY(!model.IsOffsetCalibrationRunning());
    }
};

TARVELL_TEST_MAIN(TestAccelerometerTestModel)
#include "tst_accelerometertestmodel.moc"
