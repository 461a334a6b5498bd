/*
 * Checks the static angle helpers on IOrientation and the Orientation and MutableOrientation
 * models. The helpers fold angles by one turn, take wrapped differences, format angles as text and
 * test them against full and user-entry ranges, and they pass non-finite input through.
 * Orientation stores its three angles exactly as given. MutableOrientation folds each update,
 * keeps a valid flag per angle, and notifies its observers once for every update or invalidation
 * call.
 */
#include "MutableOrientation.h"
#include "Orientation.h"
#include "TarvellTest.h"

#include <limits>

namespace
{
// Records how often it was notified and by which model, so tests can check for exactly one
// notification per call.
struct CountingObserver : IModelObserver
{
    int calls = 0;
    IObservableModel* lastModel = nullptr;
    void ModelDidChange(IObservableModel* model) override
    {
        ++calls;
        lastModel = model;
    }
};

// Returns true only if f throws ExceptionCodeBadArgument as an ExceptionCodes value; no throw, or
// another code, gives false.
template <class F>
bool ThrowsBadArgument(F f)
{
    try {
        f();
    } catch (ExceptionCodes code) {
        return code == ExceptionCodeBadArgument;
    }
    return false;
}

// Non-finite inputs for the range, fold and formatting checks.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
}

// Registers the enum with Qt's meta-type system so it can be a column type in the data-driven
// rows.
Q_DECLARE_METATYPE(OrientationComponent)

class TestOrientation : public QObject
{
    Q_OBJECT

private slots:
    void folds_data()
    {
        QTest::addColumn<char>("which"); // a = azimuth, t = tilt, r = roll, h = plain 180 fold
        QTest::addColumn<float>("input");
        QTest::addColumn<float>("expected");
        // Azimuth folds toward [0, 360) by adding or subtracting 360 at most once. So -10 gives
        // 350 and 360 gives 0, but 725 only drops to 365 and -400 only rises to -40.
        QTest::newRow("azimuth -10") << 'a' << -10.0f << 350.0f;
        QTest::newRow("azimuth 0") << 'a' << 0.0f << 0.0f;
        QTest::newRow("azimuth 359.9") << 'a' << 359.9f << 359.9f;
        QTest::newRow("azimuth 360") << 'a' << 360.0f << 0.0f;
        QTest::newRow("azimuth 725 folds once") << 'a' << 725.0f << 365.0f;
        QTest::newRow("azimuth -400 folds once") << 'a' << -400.0f << -40.0f;
        // Tilt and roll fold by one turn only when outside [-180, 180], so 181 gives -179 while
        // both ends stay as they are.
        QTest::newRow("tilt 181") << 't' << 181.0f << -179.0f;
        QTest::newRow("tilt 180 kept") << 't' << 180.0f << 180.0f;
        QTest::newRow("tilt -181") << 't' << -181.0f << 179.0f;
        QTest::newRow("roll -180 kept") << 'r' << -180.0f << -180.0f;
        QTest::newRow("roll 600 folds once") << 'r' << 600.0f << 240.0f;
        // The plain fold also shifts only once: 540 lands on 180 and -540 on -180.
        QTest::newRow("plain 540") << 'h' << 540.0f << 180.0f;
        QTest::newRow("plain -540") << 'h' << -540.0f << -180.0f;
    }

    void folds()
    {
        QFETCH(char, which);
        QFETCH(float, input);
        QFETCH(float, expected);
        float result = 0.0f;
        // The character from the row picks which helper is called; anything other than a, t or r
        // uses the plain fold.
        switch (which) {
        case 'a': result = IOrientation::RangeLimitAzimuth(input); break;
        case 't': result = IOrientation::RangeLimitTilt(input); break;
        case 'r': result = IOrientation::RangeLimitRoll(input); break;
        default: result = IOrientation::RangeLimit180(input); break;
        }
        QCOMPARE(result, expected);
    }

    void angleDifference_data()
    {
        QTest::addColumn<float>("a");
        QTest::addColumn<float>("b");
        QTest::addColumn<float>("expected");
        // The difference a - b is wrapped into a half-turn range: 10 - 350 = -340 becomes 20, and
        // 350 - 10 = 340 becomes -20.
        QTest::newRow("across north forwards") << 10.0f << 350.0f << 20.0f;
        QTest::newRow("across north backwards") << 350.0f << 10.0f << -20.0f;
        // An exact half turn comes out as -180 in both orders, so +180 is never a result.
        QTest::newRow("half turn ahead") << 190.0f << 10.0f << -180.0f;
        QTest::newRow("half turn behind") << 10.0f << 190.0f << -180.0f;
        QTest::newRow("plain") << 30.0f << 10.0f << 20.0f;
        QTest::newRow("equal") << 123.0f << 123.0f << 0.0f;
    }

    void angleDifference()
    {
        QFETCH(float, a);
        QFETCH(float, b);
        QFETCH(float, expected);
        QCOMPARE(IOrientation::AngleDifference(a, b), expected);
    }

    void formatting_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<float>("angle");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("azimuth whole") << "azimuth" << 45.0f << 0 << "45";
        // Azimuth text is the folded angle with at most six significant digits and no trailing
        // zeros. So 123.4567 gives 123.457, and -45 folds to 315.
        QTest::newRow("azimuth half") << "azimuth" << 359.5f << 0 << "359.5";
        QTest::newRow("azimuth six digits") << "azimuth" << 123.4567f << 0 << "123.457";
        QTest::newRow("azimuth folded") << "azimuth" << -45.0f << 0 << "315";
        QTest::newRow("azimuth 360") << "azimuth" << 360.0f << 0 << "0";
        // Tilt and default texts keep one decimal and drop the sign of a value that rounds to
        // zero, so -0.04 shows as 0.0.
        QTest::newRow("tilt negative zero") << "tilt" << -0.04f << 0 << "0.0";
        QTest::newRow("tilt negative") << "tilt" << -12.34f << 0 << "-12.3";
        QTest::newRow("tilt rounds") << "tilt" << 2.06f << 0 << "2.1";
        QTest::newRow("default negative zero") << "default" << -0.01f << 0 << "0.0";
        QTest::newRow("default") << "default" << 7.0f << 0 << "7.0";
        // Roll takes its decimal count from the caller. The sign of a rounded-to-zero value is
        // dropped at zero and one decimal, but still shown at two, as -0.00.
        QTest::newRow("roll 0 decimals negative zero") << "roll" << -0.4f << 0 << "0";
        QTest::newRow("roll 1 decimal negative zero") << "roll" << -0.04f << 1 << "0.0";
        QTest::newRow("roll 2 decimals negative zero kept") << "roll" << -0.004f << 2 << "-0.00";
        QTest::newRow("roll 2 decimals") << "roll" << -1.256f << 2 << "-1.26";
        QTest::newRow("roll 0 decimals") << "roll" << 3.6f << 0 << "4";
        // A negative count acts as zero decimals, and a huge count is capped, so 0.5 prints with
        // twenty decimals.
        QTest::newRow("roll negative decimals as none") << "roll" << -0.4f << -3 << "0";
        QTest::newRow("roll absurd decimals capped") << "roll" << 0.5f << std::numeric_limits<int>::max()
                                                    << "0.50000000000000000000";
    }

    void formatting()
    {
        QFETCH(QString, kind);
        QFETCH(float, angle);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QString text;
        if (kind == "azimuth")
            text = IOrientation::FormatAzimuthString(angle);
        else if (kind == "tilt")
            text = IOrientation::FormatTiltString(angle);
        else if (kind == "default")
            text = IOrientation::FormatDefaultOrientationString(angle);
        else
            text = IOrientation::FormatRollString(angle, decimals);
        QCOMPARE(text, expected);
    }

    void ranges_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<OrientationComponent>("component");
        QTest::addColumn<bool>("withinRange");
        QTest::addColumn<bool>("withinUserEntry");
        // The full range is [0, 360) for azimuth and [-180, 180) for tilt and roll. The user-entry
        // range narrows tilt to [-45, 45] and roll to [-90, 90].
        QTest::newRow("azimuth 0") << 0.0f << OrientationComponent::Azimuth << true << true;
        QTest::newRow("azimuth 359.9") << 359.9f << OrientationComponent::Azimuth << true << true;
        QTest::newRow("azimuth 360") << 360.0f << OrientationComponent::Azimuth << false << false;
        QTest::newRow("azimuth -0.1") << -0.1f << OrientationComponent::Azimuth << false << false;
        QTest::newRow("tilt 45") << 45.0f << OrientationComponent::Tilt << true << true;
        QTest::newRow("tilt 45.01") << 45.01f << OrientationComponent::Tilt << true << false;
        QTest::newRow("tilt -45") << -45.0f << OrientationComponent::Tilt << true << true;
        QTest::newRow("tilt 180 folded yet out") << 180.0f << OrientationComponent::Tilt << false << false;
        QTest::newRow("tilt -180") << -180.0f << OrientationComponent::Tilt << true << false;
        QTest::newRow("roll -90") << -90.0f << OrientationComponent::Roll << true << true;
        QTest::newRow("roll 90") << 90.0f << OrientationComponent::Roll << true << true;
        QTest::newRow("roll 90.5") << 90.5f << OrientationComponent::Roll << true << false;
        QTest::newRow("roll 180") << 180.0f << OrientationComponent::Roll << false << false;
        // Component values outside the known enum values, and NaN or infinite angles, fail both
        // checks.
        QTest::newRow("unknown component") << 0.0f << static_cast<OrientationComponent>(3) << false << false;
        QTest::newRow("negative component") << 0.0f << static_cast<OrientationComponent>(-1) << false << false;
        QTest::newRow("NaN azimuth") << kNaN << OrientationComponent::Azimuth << false << false;
        QTest::newRow("NaN tilt") << kNaN << OrientationComponent::Tilt << false << false;
        QTest::newRow("infinite roll") << kInf << OrientationComponent::Roll << false << false;
    }

    void ranges()
    {
        QFETCH(float, angle);
        QFETCH(OrientationComponent, component);
        QFETCH(bool, withinRange);
        QFETCH(bool, withinUserEntry);
        // Both checks run on each row, so an angle such as tilt 45.01 or -180 can be in range yet
        // outside user entry.
        QCOMPARE(IOrientation::IsAngleWithinRange(angle, component), withinRange);
        QCOMPARE(IOrientation::IsAngleWithinUserEntryRange(angle, component), withinUserEntry);
    }

    void tilt180PassesTheFoldButNotTheRangeCheck()
    {
        // Folding leaves 180 untouched, yet the range excludes 180, so a folded tilt can still be
        // rejected.
        const float folded = IOrientation::RangeLimitTilt(180.0f);
        QCOMPARE(folded, 180.0f);
        QVERIFY(!IOrientation::IsAngleWithinRange(folded, OrientationComponent::Tilt));
    }

    void nonFiniteAnglesPassThroughHelpers()
    {
        // NaN passes through the folds unchanged because every comparison with it is false;
        // infinity stays infinite because adding or subtracting 360 leaves it as it is.
        QVERIFY(qIsNaN(IOrientation::RangeLimitAzimuth(kNaN)));
        QVERIFY(qIsNaN(IOrientation::RangeLimit180(kNaN)));
        QVERIFY(qIsNaN(IOrientation::AngleDifference(kNaN, 10.0f)));
        // Infinity minus infinity is NaN, so the difference of two infinities is NaN.
        QVERIFY(qIsNaN(IOrientation::AngleDifference(kInf, kInf)));
        QCOMPARE(IOrientation::RangeLimitAzimuth(kInf), kInf);
        QCOMPARE(IOrientation::RangeLimit180(-kInf), -kInf);
        // The texts are whatever the number formatter gives; they must simply be produced.
        QVERIFY(!IOrientation::FormatAzimuthString(kNaN).isEmpty());
        QVERIFY(!IOrientation::FormatTiltString(kInf).isEmpty());
        QVERIFY(!IOrientation::FormatRollString(-kInf, 2).isEmpty());
    }

    void orientationKeepsAnglesUnfolded()
    {
        // Orientation keeps its angles exactly as given, with no folding, and copying from an
        // IOrientation pointer keeps those raw values.
        Orientation target(370.0f, -200.0f, 725.0f);
        QCOMPARE(target.AzimuthInDegrees(), 370.0f);
        QCOMPARE(target.TiltInDegrees(), -200.0f);
        QCOMPARE(target.RollInDegrees(), 725.0f);
        const Orientation copy(static_cast<const IOrientation*>(&target));
        QCOMPARE(copy.AzimuthInDegrees(), 370.0f);
        QCOMPARE(copy.TiltInDegrees(), -200.0f);
        QCOMPARE(copy.RollInDegrees(), 725.0f);
    }

    void orientationFromNullSourceThrows()
    {
        // A null source pointer is refused with a bad-argument code.
        QVERIFY(ThrowsBadArgument([] { Orientation o(nullptr); Q_UNUSED(o) }));
    }

    void mutableStartsAtZeroAndInvalid()
    {
        // A new MutableOrientation holds zeros with every valid flag cleared.
        MutableOrientation measured;
        QCOMPARE(measured.AzimuthInDegrees(), 0.0f);
        QCOMPARE(measured.TiltInDegrees(), 0.0f);
        QCOMPARE(measured.RollInDegrees(), 0.0f);
        QVERIFY(!measured.AzimuthIsValid());
        QVERIFY(!measured.TiltIsValid());
        QVERIFY(!measured.RollIsValid());
        QVERIFY(!measured.AllAnglesValid());
    }

    void mutableSingleUpdatesFoldAndValidateOneAngle_data()
    {
        QTest::addColumn<int>("component");
        QTest::addColumn<float>("input");
        QTest::addColumn<float>("stored");
        // Components 0, 1 and 2 select azimuth, tilt and roll. The stored value is the folded one,
        // so roll 190 becomes -170.
        QTest::newRow("azimuth -10") << 0 << -10.0f << 350.0f;
        QTest::newRow("azimuth 360") << 0 << 360.0f << 0.0f;
        QTest::newRow("azimuth 725") << 0 << 725.0f << 365.0f;
        QTest::newRow("tilt 181") << 1 << 181.0f << -179.0f;
        QTest::newRow("tilt 180") << 1 << 180.0f << 180.0f;
        QTest::newRow("roll -180") << 2 << -180.0f << -180.0f;
        QTest::newRow("roll 190") << 2 << 190.0f << -170.0f;
    }

    void mutableSingleUpdatesFoldAndValidateOneAngle()
    {
        QFETCH(int, component);
        QFETCH(float, input);
        QFETCH(float, stored);
        MutableOrientation measured;
        CountingObserver observer;
        measured.SubscribeForChangeNotifications(&observer);
        if (component == 0)
            measured.UpdateAzimuth(input);
        else if (component == 1)
            measured.UpdateTilt(input);
        else
            measured.UpdateRoll(input);
        // Only the updated angle changes and becomes valid; the other two stay at zero and
        // invalid, so AllAnglesValid is false.
        const float angles[] = {measured.AzimuthInDegrees(), measured.TiltInDegrees(), measured.RollInDegrees()};
        const bool flags[] = {measured.AzimuthIsValid(), measured.TiltIsValid(), measured.RollIsValid()};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(angles[i], i == component ? stored : 0.0f);
            QCOMPARE(flags[i], i == component);
        }
        QVERIFY(!measured.AllAnglesValid());
        // Each single update notifies exactly once and passes the model itself.
        QCOMPARE(observer.calls, 1);
        QCOMPARE(observer.lastModel, static_cast<IObservableModel*>(&measured));
    }

    void mutableUpdateAllFoldsAndNotifiesOnce()
    {
        MutableOrientation measured;
        CountingObserver observer;
        measured.SubscribeForChangeNotifications(&observer);
        // All three angles fold in one call, -90 to 270, 200 to -160 and -190 to 170, with one
        // notification for the whole update.
        measured.UpdateOrientation(-90.0f, 200.0f, -190.0f);
        QCOMPARE(measured.AzimuthInDegrees(), 270.0f);
        QCOMPARE(measured.TiltInDegrees(), -160.0f);
        QCOMPARE(measured.RollInDegrees(), 170.0f);
        QVERIFY(measured.AllAnglesValid());
        QCOMPARE(observer.calls, 1);
    }

    void mutableUpdateFromSourceFoldsItsAngles()
    {
        MutableOrientation measured;
        CountingObserver observer;
        measured.SubscribeForChangeNotifications(&observer);
        const Orientation source(370.0f, 10.0f, -20.0f);
        // Unlike Orientation, the mutable model folds the source's angles, so 370 becomes 10.
        measured.UpdateOrientation(&source);
        QCOMPARE(measured.AzimuthInDegrees(), 10.0f);
        QCOMPARE(measured.TiltInDegrees(), 10.0f);
        QCOMPARE(measured.RollInDegrees(), -20.0f);
        QVERIFY(measured.AllAnglesValid());
        QCOMPARE(observer.calls, 1);
    }

    void mutableUpdateFromNullSourceInvalidatesAndKeepsAngles()
    {
        MutableOrientation measured;
        measured.UpdateOrientation(12.0f, 3.0f, -4.0f);
        CountingObserver observer;
        measured.SubscribeForChangeNotifications(&observer);
        // A null source clears all three flags and notifies once, but the last stored angles stay
        // in place.
        measured.UpdateOrientation(static_cast<const IOrientation*>(nullptr));
        QCOMPARE(observer.calls, 1);
        QVERIFY(!measured.AzimuthIsValid());
        QVERIFY(!measured.TiltIsValid());
        QVERIFY(!measured.RollIsValid());
        QCOMPARE(measured.AzimuthInDegrees(), 12.0f);
        QCOMPARE(measured.TiltInDegrees(), 3.0f);
        QCOMPARE(measured.RollInDegrees(), -4.0f);
    }

    void mutableInvalidationsClearOneFlagEachAndNotify()
    {
        MutableOrientation measured;
        measured.UpdateOrientation(1.0f, 2.0f, 3.0f);
        CountingObserver observer;
        measured.SubscribeForChangeNotifications(&observer);

        // Each single invalidation clears only its own flag and notifies once, so three calls give
        // three notifications.
        measured.InvalidateAzimuth();
        QVERIFY(!measured.AzimuthIsValid());
        QVERIFY(measured.TiltIsValid() && measured.RollIsValid());
        measured.InvalidTilt();
        QVERIFY(!measured.TiltIsValid());
        QVERIFY(measured.RollIsValid());
        measured.InvalidateRoll();
        QVERIFY(!measured.RollIsValid());
        QCOMPARE(observer.calls, 3);

        // Clearing what is already clear still notifies.
        measured.Invalidate();
        QCOMPARE(observer.calls, 4);
        // Invalidation never touches the stored angles.
        QCOMPARE(measured.AzimuthInDegrees(), 1.0f);
        QCOMPARE(measured.TiltInDegrees(), 2.0f);
        QCOMPARE(measured.RollInDegrees(), 3.0f);
    }

    void everyUpdateNotifiesEvenWithoutChange()
    {
        MutableOrientation measured;
        CountingObserver observer;
        measured.SubscribeForChangeNotifications(&observer);
        // Every update notifies, even one that stores the value already held, so five calls give
        // five notifications.
        measured.UpdateAzimuth(5.0f);
        measured.UpdateAzimuth(5.0f);
        measured.UpdateTilt(0.0f);
        measured.UpdateRoll(0.0f);
        measured.UpdateOrientation(5.0f, 0.0f, 0.0f);
        QCOMPARE(observer.calls, 5);
    }

    void mutableServesAsPlainOrientation()
    {
        MutableOrientation measured;
        measured.UpdateOrientation(30.0f, -2.5f, 1.0f);
        // The same object can be used through both the read-only and the mutable interface.
        IOrientation* asOrientation = &measured;
        IMutableOrientation* asMutable = &measured;
        QCOMPARE(asOrientation->AzimuthInDegrees(), 30.0f);
        QCOMPARE(asMutable->TiltInDegrees(), -2.5f);
        // The snapshot copies the values at this moment, so the later azimuth update does not
        // reach it.
        const Orientation snapshot(asOrientation);
        measured.UpdateAzimuth(40.0f);
        QCOMPARE(snapshot.AzimuthInDegrees(), 30.0f);
        QCOMPARE(snapshot.RollInDegrees(), 1.0f);
    }

    void mutableKeepsNaNWithoutFault()
    {
        MutableOrientation measured;
        // NaN and the infinities are stored and the flags are still set, so valid here means
        // updated rather than finite.
        measured.UpdateOrientation(kNaN, kInf, -kInf);
        QVERIFY(qIsNaN(measured.AzimuthInDegrees()));
        QCOMPARE(measured.TiltInDegrees(), kInf);
        QCOMPARE(measured.RollInDegrees(), -kInf);
        QVERIFY(measured.AllAnglesValid());
    }
};

TARVELL_TEST_MAIN(TestOrientation)
#include "tst_orientation.moc"
