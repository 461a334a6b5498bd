/*
 * Checks TruPulseSentence, which parses a "$PLTIT,HV" line and takes the slope distance from the
 * ninth field (index 8) and its unit from the tenth. Metres() converts feet and yards to metres
 * and passes metres through. A trailing "*" checksum is optional, but when present it must be
 * exactly two hexadecimal digits in either case and match the line. Every rejected line reports
 * itself invalid and gives 0.0 metres.
 */
#include "TarvellTest.h"
#include "TruPulseSentence.h"

// Checksums below were worked out independently of the code under test.
class TestTruPulseSentence : public QObject
{
    Q_OBJECT

private slots:
    void slopeDistanceInMetres_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("distance");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("metres");

        // Feet convert at 0.3048 m each: 33 × 0.3048 = 10.0584.
        QTest::newRow("feet, checksum") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,F*56" << 33.0 << "F" << 10.0584;
        QTest::newRow("feet, no checksum") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,F" << 33.0 << "F" << 10.0584;
        QTest::newRow("metres") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,M*5D" << 33.0 << "M" << 33.0;
        QTest::newRow("lower-case checksum") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,M*5d" << 33.0 << "M" << 33.0;
        // Yards convert at 0.9144 m each: 33 × 0.9144 = 30.1752.
        QTest::newRow("yards") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,Y*49" << 33.0 << "Y" << 30.1752;
        // The other measurement fields may be empty; only the slope distance and its unit must be
        // present.
        QTest::newRow("only the slope distance") << "$PLTIT,HV,,,,,,,2.5,M*03" << 2.5 << "M" << 2.5;
        // An extra field after the unit is tolerated.
        QTest::newRow("eleven fields") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,F,X*22" << 33.0 << "F" << 10.0584;
    }

    void slopeDistanceInMetres()
    {
        QFETCH(QString, line);
        QFETCH(double, distance);
        QFETCH(QString, unit);
        QFETCH(double, metres);

        const TruPulseSentence sentence(line);
        QVERIFY(sentence.IsValid());
        QCOMPARE(sentence.Distance(), distance);
        QCOMPARE(sentence.Unit(), unit);
        // The converted value is compared within 1e-9 because it comes from a floating-point
        // multiply. Distance and unit are compared exactly.
        QVERIFY(qAbs(sentence.Metres() - metres) < 1e-9);
    }

    // None of these may become a height: a damaged sentence would otherwise be stored
    // as a valid rangefinder height (0.0 m for a distance that is not a number).
    void unusableLines_data()
    {
        QTest::addColumn<QString>("line");

        QTest::newRow("wrong checksum") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,F*2A";
        // A checksum that is well formed but belongs to another line must still be rejected.
        QTest::newRow("checksum of another line") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,M*56";
        // Checksums with one digit, three digits, no digits or a non-hexadecimal digit are all
        // rejected.
        QTest::newRow("one checksum digit") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,F*5";
        QTest::newRow("three checksum digits") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,F*566";
        QTest::newRow("star without checksum") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,F*";
        QTest::newRow("checksum not hexadecimal") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,F*G6";
        // The distance must be a finite number: text, an empty field, nan and a value that
        // overflows a double are all refused, with or without a checksum.
        QTest::newRow("distance not a number") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,abc,F*28";
        QTest::newRow("distance not a number, no checksum") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,abc,F";
        QTest::newRow("no distance") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,,F*48";
        QTest::newRow("distance nan") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,nan,M*22";
        QTest::newRow("distance beyond double") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,1e999,M*2E";
        // Lines with fewer than ten fields are rejected.
        QTest::newRow("five fields") << "$PLTIT,HV,1,2,3";
        QTest::newRow("nine fields") << "$PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0";
        // Only the HV sentence is accepted, its prefix is case-sensitive, and it must begin at the
        // first character of the line.
        QTest::newRow("other sentence") << "$PLTIT,HT,10.0,F,45.0,D,1.0,D,33.0,F";
        QTest::newRow("lower case") << "$pltit,hv,10.0,F,45.0,D,1.0,D,33.0,F";
        QTest::newRow("leading text") << " $PLTIT,HV,10.0,F,45.0,D,1.0,D,33.0,F";
        QTest::newRow("empty") << "";
    }

    void unusableLines()
    {
        QFETCH(QString, line);
        const TruPulseSentence sentence(line);
        QVERIFY(!sentence.IsValid());
        // An invalid sentence reports 0.0 metres, which the test header says must not be taken as
        // a height.
        QCOMPARE(sentence.Metres(), 0.0);
    }
};

TARVELL_TEST_MAIN(TestTruPulseSentence)
#include "tst_trupulsesentence.moc"
