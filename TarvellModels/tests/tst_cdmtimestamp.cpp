/*
 * Checks that CdmTimestamp::Parse accepts only the exact form yyyy-MM-ddTHH:mm:ssZ and that Format
 * writes a parsed value back unchanged. The table-driven parsing test feeds every row through both
 * calls, so each accepted text must round-trip character for character. The other tests pin the
 * device time zone to one with a daylight-saving gap, and show that Format writes a value's fields
 * with no conversion to UTC.
 */
#include "CdmTimestamp.h"
#include "TarvellTest.h"

#include <ctime>

class TestCdmTimestamp : public QObject
{
    Q_OBJECT

private slots:
    // Each rejected row departs from the accepted form in one respect only; row 28 puts a
    // non-ASCII digit in the seconds, so only ASCII digits may pass.
    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("round trip") << "2019-03-01T10:00:00Z" << true;
        QTest::newRow("end of day") << "2019-12-31T23:59:59Z" << true;
        QTest::newRow("leap day") << "2020-02-29T00:00:00Z" << true;
        QTest::newRow("blank for T") << "2019-03-01 10:00:00Z" << false;
        QTest::newRow("offset for Z") << "2019-03-01T10:00:00+01:00" << false;
        QTest::newRow("fraction") << "2019-03-01T10:00:00.5Z" << false;
        QTest::newRow("no such day") << "2019-02-30T10:00:00Z" << false;
        QTest::newRow("hour 24") << "2019-03-01T24:00:00Z" << false;
        QTest::newRow("second 60") << "2019-03-01T10:00:60Z" << false;
        QTest::newRow("one-digit month") << "2019-3-01T10:00:00Z" << false;
        QTest::newRow("lower-case z") << "2019-03-01T10:00:00z" << false;
        QTest::newRow("trailing line feed") << "2019-03-01T10:00:00Z\n" << false;
        QTest::newRow("other script digits") << QStringLiteral("2019-03-01T10:00:0\u0661Z") << false;
        QTest::newRow("empty") << "" << false;
    }

    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const QDateTime parsed = CdmTimestamp::Parse(text);
        QCOMPARE(parsed.isValid(), valid);
        // A rejected text must format to an empty QString, so Format of an invalid QDateTime gives
        // QString(), while an accepted one must give back its exact input.
        QCOMPARE(CdmTimestamp::Format(parsed), valid ? text : QString());
        if (valid)
            QCOMPARE(parsed.timeSpec(), Qt::UTC);
    }

    void aDaylightSavingGapOfTheDeviceZoneChangesNothing()
    {
        // 02:30 does not exist in Berlin on that night; the text still stands for itself.
        const QByteArray previous = qgetenv("TZ");
        // TZ and tzset make the C library take the new zone; both are restored before the checks,
        // because a failing QVERIFY returns at once and would leave the zone changed for later
        // tests.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        const QDateTime parsed = CdmTimestamp::Parse(QStringLiteral("2019-03-31T02:30:00Z"));
        const QString formatted = CdmTimestamp::Format(parsed);
        qputenv("TZ", previous);
        tzset();
        QVERIFY(parsed.isValid());
        QCOMPARE(formatted, QStringLiteral("2019-03-31T02:30:00Z"));
    }

    void formattingWritesTheFieldsAsTheyStand()
    {
        // Format takes the fields of a LocalTime value as they stand and appends Z, so 07:08:09
        // local time is written as 07:08:09Z.
        const QDateTime local(QDate(2021, 5, 6), QTime(7, 8, 9), Qt::LocalTime);
        QCOMPARE(CdmTimestamp::Format(local), QStringLiteral("2021-05-06T07:08:09Z"));
        QCOMPARE(CdmTimestamp::Format(QDateTime()), QString());
    }
};

TARVELL_TEST_MAIN(TestCdmTimestamp)
#include "tst_cdmtimestamp.moc"
