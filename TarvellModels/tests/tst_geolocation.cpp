/*
 * Qt Test cases for the Geolocation value type and the live MutableGeolocation it can be copied
 * from. A value takes its coordinates, datum, time and validity either from constructor arguments
 * or from an IGeolocation source at copy time, and it does not follow that source afterwards. On a
 * value, DateAndTimeIsValid is false in every case checked here, even when the stored QDateTime is
 * valid. The live object keeps its last coordinates and time when invalidated, and it notifies
 * subscribers once per mutating call, even when the new values are unchanged.
 */
#include "Geolocation.h"
#include "MutableGeolocation.h"
#include "TarvellTest.h"

#include <limits>

namespace
{
// Records the number of notifications and the model that sent the latest one, so tests can check
// both the count and the sender.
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

// Returns true only when f throws the ExceptionCodes value ExceptionCodeBadArgument. A different
// ExceptionCodes value gives false, and so does returning normally. Exceptions of other types are
// not caught and propagate.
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

// A fixed, valid UTC time that the tests can compare exactly against DateAndTime results.
const QDateTime kFixTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
}

// Because Q_OBJECT is used in a .cpp file, the generated .moc file has to be included at the end.
class TestGeolocation : public QObject
{
    Q_OBJECT

private slots:
    // All six constructor arguments are stored as given, and the last flag alone decides IsValid.
    // The time's own isValid() is true while DateAndTimeIsValid is false, so the two must not be
    // confused.
    void valueKeepsEverythingButNeverTrustsItsDateTime()
    {
        const Geolocation position(45.5, -122.25, 101.75, GpsDatum::Preloaded, kFixTime, true);
        QVERIFY(position.IsValid());
        QCOMPARE(position.LatitudeInDegreesNorth(), 45.5);
        QCOMPARE(position.LongitudeInDegreesEast(), -122.25);
        QCOMPARE(position.ElevationInMeters(), 101.75);
        QCOMPARE(position.Datum(), GpsDatum::Preloaded);
        QCOMPARE(position.DateAndTime(), kFixTime);
        QVERIFY(position.DateAndTime().isValid());
        QVERIFY(!position.DateAndTimeIsValid());

        const Geolocation invalid(1.0, 2.0, 3.0, GpsDatum::Default, kFixTime, false);
        QVERIFY(!invalid.IsValid());
        QCOMPARE(invalid.LatitudeInDegreesNorth(), 1.0); // kept whatever the flag says
    }

    // A default MutableGeolocation has no position, and its copy reproduces that: it is invalid,
    // has zero latitude and the Default datum, and carries the live object's construction-time
    // timestamp.
    void copyFromFreshLiveIsInvalid()
    {
        MutableGeolocation live;
        const Geolocation copy(&live);
        QVERIFY(!copy.IsValid());
        QVERIFY(!copy.DateAndTimeIsValid());
        QCOMPARE(copy.LatitudeInDegreesNorth(), 0.0);
        QCOMPARE(copy.Datum(), GpsDatum::Default);
        QCOMPARE(copy.DateAndTime(), live.DateAndTime());
    }

    // After both updates the copy is valid and holds the coordinates and time. Its
    // DateAndTimeIsValid is still false, although the live object reports true.
    void copyFromUpdatedLiveCarriesTheFix()
    {
        MutableGeolocation live;
        live.UpdateGeolocation(-33.9, 151.2, 58.0);
        live.UpdateDateAndTime(kFixTime);
        QVERIFY(live.DateAndTimeIsValid());
        const Geolocation copy(&live);
        QVERIFY(copy.IsValid());
        QCOMPARE(copy.LatitudeInDegreesNorth(), -33.9);
        QCOMPARE(copy.LongitudeInDegreesEast(), 151.2);
        QCOMPARE(copy.ElevationInMeters(), 58.0);
        QCOMPARE(copy.DateAndTime(), kFixTime);
        QVERIFY(!copy.DateAndTimeIsValid());

        // The copy does not follow the live position afterwards.
        live.UpdateGeolocation(1.0, 2.0, 3.0);
        // Changing and invalidating the source after the copy shows that the copy holds its own
        // values and its own validity flag.
        live.Invalidate();
        QVERIFY(copy.IsValid());
        QCOMPARE(copy.LatitudeInDegreesNorth(), -33.9);
    }

    void plainCopyOfLiveUsesItsOwnValidity()
    {
        // Copying a live position through its Geolocation part must still give the live
        // validity, not the flag its Geolocation part was built with.
        MutableGeolocation live;
        // Binding the live object as a const Geolocation& forces the base-type copy constructor
        // and assignment operator to be used.
        const Geolocation& asValue = live;
        Geolocation copied(asValue);
        QVERIFY(!copied.IsValid());

        live.UpdateGeolocation(10.0, 20.0, 30.0);
        live.UpdateDateAndTime(kFixTime);
        Geolocation assigned(0.0, 0.0, 0.0, GpsDatum::Preloaded, QDateTime(), false);
        // Assigning into an invalid Preloaded value replaces the datum with the live Default and
        // the validity with the live object's current true.
        assigned = asValue;
        QVERIFY(assigned.IsValid());
        QCOMPARE(assigned.ElevationInMeters(), 30.0);
        QCOMPARE(assigned.Datum(), GpsDatum::Default);
        QVERIFY(!assigned.DateAndTimeIsValid());

        const Geolocation& itself = assigned;
        // Self-assignment through a reference to the same object must leave every field intact.
        assigned = itself; // self-assignment keeps the values
        QCOMPARE(assigned.LatitudeInDegreesNorth(), 10.0);
    }

    void copyFromNullThrows()
    {
        // The static_cast selects the pointer-taking constructor, and a null source must raise
        // ExceptionCodeBadArgument. Q_UNUSED silences the warning for the unused object.
        QVERIFY(ThrowsBadArgument([] { Geolocation g(static_cast<const IGeolocation*>(nullptr)); Q_UNUSED(g) }));
    }

    // The live timestamp is taken during construction, so it falls between the two current-time
    // readings around the constructor. It is still flagged invalid.
    void freshLiveIsInvalidAtConstructionTime()
    {
        const QDateTime before = QDateTime::currentDateTime();
        MutableGeolocation live;
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(!live.IsValid());
        QVERIFY(!live.DateAndTimeIsValid());
        QVERIFY(live.DateAndTime() >= before && live.DateAndTime() <= after);
        QCOMPARE(live.Datum(), GpsDatum::Default);
    }

    // Five mutating calls give five notifications (1, 2, then three more), so there is no equality
    // check before notifying. The observer receives the live object's IObservableModel pointer.
    void liveUpdatesNotifyEveryTime()
    {
        MutableGeolocation live;
        CountingObserver observer;
        live.SubscribeForChangeNotifications(&observer);
        live.UpdateGeolocation(1.0, 2.0, 3.0);
        QCOMPARE(observer.calls, 1);
        QCOMPARE(observer.lastModel, static_cast<IObservableModel*>(&live));
        live.UpdateGeolocation(1.0, 2.0, 3.0);
        QCOMPARE(observer.calls, 2);
        live.UpdateDateAndTime(kFixTime);
        live.InvalidateDateAndTime();
        live.Invalidate();
        QCOMPARE(observer.calls, 5);
    }

    // Invalidate and InvalidateDateAndTime clear only their own flags, and the stored values stay
    // readable. A later UpdateGeolocation makes the position valid again but not the time.
    void invalidationKeepsTheLastFix()
    {
        MutableGeolocation live;
        live.UpdateGeolocation(48.1, 11.6, 520.0);
        live.UpdateDateAndTime(kFixTime);
        QVERIFY(live.IsValid());
        QVERIFY(live.DateAndTimeIsValid());

        live.Invalidate();
        QVERIFY(!live.IsValid());
        QVERIFY(live.DateAndTimeIsValid()); // the two flags are independent
        QCOMPARE(live.LatitudeInDegreesNorth(), 48.1);
        QCOMPARE(live.LongitudeInDegreesEast(), 11.6);
        QCOMPARE(live.ElevationInMeters(), 520.0);

        live.InvalidateDateAndTime();
        QVERIFY(!live.DateAndTimeIsValid());
        QCOMPARE(live.DateAndTime(), kFixTime);

        live.UpdateGeolocation(48.2, 11.7, 521.0);
        QVERIFY(live.IsValid());
        QVERIFY(!live.DateAndTimeIsValid());
        QCOMPARE(live.Datum(), GpsDatum::Default);
    }

    // Coordinates are not checked for finiteness: NaN and infinities are stored and copied, and
    // the copy still counts as valid. NaN is tested with qIsNaN because NaN never compares equal
    // to itself.
    void nonFiniteCoordinatesAreStoredAndCopied()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        MutableGeolocation live;
        live.UpdateGeolocation(nan, inf, -inf);
        const Geolocation copy(&live);
        QVERIFY(qIsNaN(copy.LatitudeInDegreesNorth()));
        QCOMPARE(copy.LongitudeInDegreesEast(), inf);
        QCOMPARE(copy.ElevationInMeters(), -inf);
        QVERIFY(copy.IsValid());
    }
};

TARVELL_TEST_MAIN(TestGeolocation)
#include "tst_geolocation.moc"
