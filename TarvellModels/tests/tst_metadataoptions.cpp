/*
 * Checks MetadataOptions, which holds a file name, work order id, test time text, results text,
 * workflow id and measurement location. For the optional values it reports through a bool
 * out-parameter whether each one was really set. The rows fix the exact text that counts as not
 * set and what the getters do when handed a null flag pointer. They also cover how a location is
 * copied in, how a zeroed placeholder stands in when none is given, and how the values survive
 * when the object's own location is handed back.
 */
#include "MetadataOptions.h"
#include "MutableGeolocation.h"
#include "TarvellTest.h"

namespace
{
// Runs f and returns true only when it throws an ExceptionCodes value equal to
// ExceptionCodeBadArgument. Any other code, or no throw at all, gives false, and exceptions of
// other types pass through uncaught.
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

// A fixed UTC time stamp, so locations built from it compare exactly.
const QDateTime kFix(QDate(2023, 1, 2), QTime(3, 4, 5), Qt::UTC);
}

class TestMetadataOptions : public QObject
{
    Q_OBJECT

private slots:
    void textsAreKept()
    {
        // The arguments are, in order, the full file name, work order id, test time text, results
        // text and an optional location; nullptr means no location.
        MetadataOptions options("/opt/tarvell/backed/reports/S1-A-Report/S1-A-Report.pdf", "WO-1", "t", "r",
                                nullptr);
        QCOMPARE(options.GetFullFilename(), QStringLiteral("/opt/tarvell/backed/reports/S1-A-Report/S1-A-Report.pdf"));
        QCOMPARE(options.GetWorkOrderId(), QStringLiteral("WO-1"));
        options.SetWorkOrderId("WO-2");
        QCOMPARE(options.GetWorkOrderId(), QStringLiteral("WO-2"));
    }

    void unknownMarkerMeansNotSet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Only the exact text UNKOWN marks a value as not set. The match is whole and
        // case-sensitive, so lower case, another spelling or a trailing blank all count as set,
        // and so does the empty string.
        QTest::newRow("marker") << "UNKOWN" << false;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("time") << "2023-01-02T03:04:05Z" << true;
        QTest::newRow("other case") << "unkown" << true;
        QTest::newRow("correct spelling") << "UNKNOWN" << true;
        QTest::newRow("marker with blank") << "UNKOWN " << true;
    }

    void unknownMarkerMeansNotSet()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        MetadataOptions options("f", "w", text, text, nullptr);
        // The flag starts at the opposite of the expected value, so the row fails unless the
        // getter actually writes it.
        bool flag = !valid;
        // The getter returns the stored text even when it is the marker; only the flag tells the
        // two cases apart.
        QCOMPARE(options.GetTestTimeString(&flag), text);
        QCOMPARE(flag, valid);
        flag = !valid;
        QCOMPARE(options.GetResultsString(&flag), text);
        QCOMPARE(flag, valid);

        // This object is built with the marker and then overwritten, so the same rule is checked
        // for the setters as well as the constructor.
        MetadataOptions later("f", "w", "UNKOWN", "UNKOWN", nullptr);
        later.SetTestTimeString(text);
        later.SetResultsString(text);
        flag = !valid;
        QCOMPARE(later.GetTestTimeString(&flag), text);
        QCOMPARE(flag, valid);
        flag = !valid;
        QCOMPARE(later.GetResultsString(&flag), text);
        QCOMPARE(flag, valid);
    }

    void nullFlagPointersGiveEmptyResults()
    {
        MetadataOptions options("f", "w", "PASS time", "PASS", nullptr);
        options.SetWorkflowId(17);
        // With a null flag pointer the string getters give an empty string and the workflow id
        // gives 0, even though real values are stored. Only the location getter throws instead.
        QCOMPARE(options.GetTestTimeString(nullptr), QString());
        QCOMPARE(options.GetResultsString(nullptr), QString());
        QCOMPARE(options.GetWorkflowId(nullptr), 0);
        QVERIFY(ThrowsBadArgument([&] { options.GetMeasurementLocation(nullptr); }));
    }

    void workflowIdBecomesValidWhenSet()
    {
        MetadataOptions options("f", "w", "t", "r", nullptr);
        bool valid = true;
        // An unset workflow id reads 0 and clears the flag.
        QCOMPARE(options.GetWorkflowId(&valid), 0);
        QVERIFY(!valid);
        // Setting 0 makes the flag true, so validity is tracked apart from the value; negative ids
        // are stored as given.
        options.SetWorkflowId(0);
        QCOMPARE(options.GetWorkflowId(&valid), 0);
        QVERIFY(valid);
        options.SetWorkflowId(-3);
        QCOMPARE(options.GetWorkflowId(&valid), -3);
    }

    void withoutLocationKeepsAPlaceholder()
    {
        const QDateTime before = QDateTime::currentDateTime();
        MetadataOptions options("f", "w", "t", "r", nullptr);
        bool given = true;
        // Even without a location the getter returns a non-null object, and the flag reports
        // false.
        IGeolocation* location = options.GetMeasurementLocation(&given);
        QVERIFY(!given);
        QVERIFY(location);
        // The placeholder reports itself valid, with zero latitude, longitude and elevation and
        // the default datum. Its time is no earlier than the moment just before construction.
        QVERIFY(location->IsValid());
        QCOMPARE(location->LatitudeInDegreesNorth(), 0.0);
        QCOMPARE(location->LongitudeInDegreesEast(), 0.0);
        QCOMPARE(location->ElevationInMeters(), 0.0);
        QCOMPARE(location->Datum(), GpsDatum::Default);
        QVERIFY(location->DateAndTime() >= before);
    }

    void locationIsCopied()
    {
        MutableGeolocation fix;
        fix.UpdateGeolocation(52.5, 13.4, 34.0);
        fix.UpdateDateAndTime(kFix);
        // The options copy the fix at construction, so zeroing and invalidating the original
        // afterwards must not reach the stored location.
        MetadataOptions options("f", "w", "t", "r", &fix);
        fix.UpdateGeolocation(0.0, 0.0, 0.0);
        fix.Invalidate();
        bool given = false;
        IGeolocation* location = options.GetMeasurementLocation(&given);
        QVERIFY(given);
        // The returned pointer is the options' own object, not the caller's.
        QVERIFY(location != static_cast<IGeolocation*>(&fix));
        QVERIFY(location->IsValid());
        QCOMPARE(location->LatitudeInDegreesNorth(), 52.5);
        QCOMPARE(location->ElevationInMeters(), 34.0);
        QCOMPARE(location->DateAndTime(), kFix);
    }

    void clearingTheLocationGivesThePlaceholder()
    {
        const Geolocation real(10.0, 20.0, 30.0, GpsDatum::Default, kFix, true);
        MetadataOptions options("f", "w", "t", "r", &real);
        // Clearing with nullptr brings back the zeroed placeholder and a false flag; setting the
        // real location again restores its values.
        options.SetGeolocation(nullptr);
        bool given = true;
        IGeolocation* location = options.GetMeasurementLocation(&given);
        QVERIFY(!given);
        QCOMPARE(location->LatitudeInDegreesNorth(), 0.0);
        QCOMPARE(location->ElevationInMeters(), 0.0);

        options.SetGeolocation(&real);
        location = options.GetMeasurementLocation(&given);
        QVERIFY(given);
        QCOMPARE(location->LongitudeInDegreesEast(), 20.0);
    }

    void handingBackItsOwnLocationKeepsIt()
    {
        // The last constructor argument is the validity flag, so this location is invalid;
        // together with the Preloaded datum it shows that both survive.
        const Geolocation real(-1.0, -2.0, -3.0, GpsDatum::Preloaded, kFix, false);
        MetadataOptions options("f", "w", "t", "r", &real);
        bool given = false;
        // The argument points at the location the options already hold, and the checks below
        // expect every value, including the invalid flag, to survive being set from itself.
        options.SetGeolocation(options.GetMeasurementLocation(&given));
        IGeolocation* location = options.GetMeasurementLocation(&given);
        QVERIFY(given);
        QVERIFY(!location->IsValid());
        QCOMPARE(location->LatitudeInDegreesNorth(), -1.0);
        QCOMPARE(location->ElevationInMeters(), -3.0);
        QCOMPARE(location->Datum(), GpsDatum::Preloaded);
    }
};

TARVELL_TEST_MAIN(TestMetadataOptions)
#include "tst_metadataoptions.moc"
