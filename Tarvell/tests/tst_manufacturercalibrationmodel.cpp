/*
 * Tests how ManufacturerCalibrationModel reads the calibration date setting as month, day and
 * year, gives a due date two years on, and counts the days until that date from a GNSS date
 * source. The Calibration fixture stores the setting text, hands the preferences to a fake
 * application model, calls Construct with it and then attaches the date source. Each getter
 * returns a value and sets a valid flag passed by pointer. The tests check both, and the debug
 * messages the model logs for bad fields and null flags.
 */
#include "FakeApplicationModel.h"
#include "ManufacturerCalibrationModel.h"
#include "MutableGeolocation.h"
#include "PreferencesModel.h"
#include "TarvellTest.h"

namespace
{
// A calibration model reading the given calibration date, with a GNSS date source.
struct Calibration
{
    // model is declared last, so it is built after, and destroyed before, the objects whose
    // addresses it is given.
    PreferencesModel preferences;
    FakeApplicationModel application;
    MutableGeolocation gnss;
    ManufacturerCalibrationModel model;

    // The setting text and the preferences pointer are in place before Construct is called, and
    // the date source is attached only after it.
    explicit Calibration(const QString& calibrationDate)
    {
        preferences.GetCalibrationDateSetting()->SetValue(calibrationDate);
        application.preferencesModel = &preferences;
        model.Construct(&application);
        model.SetDateSource(&gnss);
    }

    // The time is fixed at 23:59 UTC, yet the expected day counts depend only on the date: with
    // the due date 2018-06-15, a GNSS date of 2018-06-14 gives 1.
    void SetGnssDate(const QDate& date) { gnss.UpdateDateAndTime(QDateTime(date, QTime(23, 59, 0), Qt::UTC)); }
};
}

class TestManufacturerCalibrationModel : public QObject
{
    Q_OBJECT

private slots:
    void calibrationDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QDate>("calibrated");
        QTest::addColumn<QDate>("due");

        // Valid rows expect the due date two years after the calibration date. Invalid rows expect
        // null dates for both.
        QTest::newRow("factory default") << "01/01/2017" << true << QDate(2017, 1, 1) << QDate(2019, 1, 1);
        QTest::newRow("month first") << "06/15/2016" << true << QDate(2016, 6, 15) << QDate(2018, 6, 15);
        QTest::newRow("dashes, dots, no leading zeros") << "6-15.2016" << true << QDate(2016, 6, 15)
                                                        << QDate(2018, 6, 15);
        // 2016-02-29 has no counterpart in 2018, so the due date falls back to 2018-02-28.
        QTest::newRow("leap day falls due on 28 February") << "2/29/2016" << true << QDate(2016, 2, 29)
                                                           << QDate(2018, 2, 28);
        // A two-digit year is taken as written, with no century added, so the due year is 19.
        QTest::newRow("two-digit year is the year 17") << "1/1/17" << true << QDate(17, 1, 1) << QDate(19, 1, 1);
        QTest::newRow("month 13") << "13/01/2017" << false << QDate() << QDate();
        QTest::newRow("30 February") << "2/30/2016" << false << QDate() << QDate();
        QTest::newRow("year 0") << "1/1/0" << false << QDate() << QDate();
        QTest::newRow("two fields") << "1/2" << false << QDate() << QDate();
        QTest::newRow("four fields") << "1/2/2016/4" << false << QDate() << QDate();
        QTest::newRow("empty") << "" << false << QDate() << QDate();
        // 99999999999 does not fit in a 32-bit int, so the year field cannot be read.
        QTest::newRow("year too long for a number") << "1/1/99999999999" << false << QDate() << QDate();
    }

    void calibrationDates()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QDate, calibrated);
        QFETCH(QDate, due);
        Calibration calibration(text);

        // Each flag starts as the opposite of the expected value, so the comparison shows that the
        // getter wrote it.
        bool dateValid = !valid;
        QCOMPARE(calibration.model.GetCalibrationDate(&dateValid), calibrated);
        QCOMPARE(dateValid, valid);
        bool dueValid = !valid;
        QCOMPARE(calibration.model.GetCalibrationDueDate(&dueValid), due);
        QCOMPARE(dueValid, valid);
    }

    void fieldMessages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Each row expects the debug line for the first part that fails. 99999999999 is too large
        // for an int, which makes that field unreadable.
        QTest::newRow("field count") << "1/2" << "Invalid field count for the calibration date";
        QTest::newRow("month") << "99999999999/1/2016" << "Invalid month field in calibration date";
        QTest::newRow("day") << "1/99999999999/2016" << "Invalid day field in calibration date";
        QTest::newRow("year") << "1/1/99999999999" << "Invalid year field in calibration date";
    }

    void fieldMessages()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        Calibration calibration(text);
        // QTest fails the test if this expected debug message is never emitted, so the message
        // must be logged.
        QTest::ignoreMessage(QtDebugMsg, message.toLatin1().constData());
        bool valid = true;
        calibration.model.GetCalibrationDate(&valid);
        QVERIFY(!valid);
    }

    void daysCountedFromGnssDate_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("days");
        // The calibration date 2016-06-15 falls due 2018-06-15. Days before the due date count up,
        // and days after it count below zero.
        QTest::newRow("day before due") << QDate(2018, 6, 14) << 1;
        QTest::newRow("due today") << QDate(2018, 6, 15) << 0;
        QTest::newRow("day after due") << QDate(2018, 6, 16) << -1;
        // From 2017-06-15 to 2018-06-15 there is no 29 February, so the count is 365.
        QTest::newRow("a year ahead") << QDate(2017, 6, 15) << 365;
    }

    void daysCountedFromGnssDate()
    {
        QFETCH(QDate, today);
        QFETCH(int, days);
        Calibration calibration(QStringLiteral("06/15/2016"));
        calibration.SetGnssDate(today);
        bool valid = false;
        QCOMPARE(calibration.model.GetDaysUntilCalibrationDue(&valid), days);
        QVERIFY(valid);
    }

    // Three cases give no day count: no GNSS date ever set, a date set and then invalidated, and a
    // model never constructed. The due date alone stays valid without a GNSS date.
    void noDaysWithoutGnssDate()
    {
        Calibration calibration(QStringLiteral("06/15/2016"));
        bool valid = true;
        QCOMPARE(calibration.model.GetDaysUntilCalibrationDue(&valid), 0);
        QVERIFY(!valid);
        QVERIFY(calibration.model.GetCalibrationDueDate(&valid).isValid());
        QVERIFY(valid);

        // A date that was valid and was then withdrawn counts as none.
        calibration.SetGnssDate(QDate(2018, 6, 14));
        calibration.gnss.InvalidateDateAndTime();
        valid = true;
        QCOMPARE(calibration.model.GetDaysUntilCalibrationDue(&valid), 0);
        QVERIFY(!valid);

        ManufacturerCalibrationModel unwired;
        valid = true;
        QCOMPARE(unwired.GetDaysUntilCalibrationDue(&valid), 0);
        QVERIFY(!valid);
    }

    void noDaysWithoutCalibrationDate()
    {
        // Month 13 makes the calibration date invalid, so no count is given even though a GNSS
        // date is present.
        Calibration calibration(QStringLiteral("13/01/2017"));
        calibration.SetGnssDate(QDate(2018, 6, 14));
        bool valid = true;
        QCOMPARE(calibration.model.GetDaysUntilCalibrationDue(&valid), 0);
        QVERIFY(!valid);
    }

    void withoutPreferencesNothingIsValid()
    {
        // The application's preferences pointer is not set here, so the model has no setting to
        // read.
        ManufacturerCalibrationModel model;
        FakeApplicationModel application;
        model.Construct(&application);
        bool valid = true;
        QCOMPARE(model.GetCalibrationDate(&valid), QDate());
        QVERIFY(!valid);
        valid = true;
        QCOMPARE(model.GetCalibrationDueDate(&valid), QDate());
        QVERIFY(!valid);
    }

    void nullValidPointer()
    {
        Calibration calibration(QStringLiteral("06/15/2016"));
        calibration.SetGnssDate(QDate(2018, 6, 14));
        // All three getters log this same message when the flag pointer is null and return a null
        // date or 0.
        const char* message = "Error: null valid variable passed to ManufacturerCalibrationModel";
        QTest::ignoreMessage(QtDebugMsg, message);
        QCOMPARE(calibration.model.GetCalibrationDate(nullptr), QDate());
        QTest::ignoreMessage(QtDebugMsg, message);
        QCOMPARE(calibration.model.GetCalibrationDueDate(nullptr), QDate());
        QTest::ignoreMessage(QtDebugMsg, message);
        QCOMPARE(calibration.model.GetDaysUntilCalibrationDue(nullptr), 0);
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is declared in this .cpp file.
TARVELL_TEST_MAIN(TestManufacturerCalibrationModel)
#include "tst_manufacturercalibrationmodel.moc"
