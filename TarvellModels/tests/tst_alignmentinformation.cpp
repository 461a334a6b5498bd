/*
 * Qt Test cases for identifier validation and for the two kinds of alignment target. Paired data
 * slots feed rows of text and an expected verdict into StringIdentifier::IsValid and
 * IsCustomValid. Further cases build a SiteInformation and a PathInformation and check the name,
 * kind and stored target values each one reports. The last case deletes both objects through
 * IAlignmentInformation pointers.
 */
#include "PathInformation.h"
#include "SiteInformation.h"
#include "StringIdentifier.h"
#include "TarvellTest.h"

class TestAlignmentInformation : public QObject
{
    Q_OBJECT

private slots:
    // These rows pin down the default rules. A text must be non-empty and at most 24 characters. A
    // full stop may not come first or follow another full stop. The listed punctuation, including
    // slash, is rejected, while blanks, hyphens, backslash and non-Latin letters pass.
    void identifierRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("24 characters") << QString(24, QLatin1Char('A')) << true;
        QTest::newRow("25 characters") << QString(25, QLatin1Char('A')) << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("one character") << "7" << true;
        QTest::newRow("blanks and hyphens") << "North Tower - 2" << true;
        QTest::newRow("single full stop inside") << "site.1" << true;
        QTest::newRow("trailing full stop") << "site." << true;
        QTest::newRow("two full stops") << "site..1" << false;
        QTest::newRow("only two full stops") << ".." << false;
        QTest::newRow("leading full stop") << ".site" << false;
        QTest::newRow("comma") << "a,b" << false;
        QTest::newRow("tilde") << "a~b" << false;
        QTest::newRow("hash") << "a#b" << false;
        QTest::newRow("percent") << "a%b" << false;
        QTest::newRow("asterisk") << "a*b" << false;
        QTest::newRow("colon") << "a:b" << false;
        QTest::newRow("question mark") << "a?b" << false;
        QTest::newRow("slash") << "../etc" << false;
        QTest::newRow("slash alone") << "a/b" << false;
        QTest::newRow("plus") << "a+b" << false;
        QTest::newRow("double quote") << "a\"b" << false;
        QTest::newRow("backslash allowed") << "a\\b" << true;
        QTest::newRow("non-Latin letters") << QString::fromUtf8("Zürich Süd") << true;
    }

    void identifierRules()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(StringIdentifier::IsValid(text), valid);
    }

    // These rows use a limit and forbidden characters chosen by the caller. The list replaces the
    // default punctuation, so a hash passes when it is not listed, and it matches
    // case-sensitively. The full-stop rules still apply with no list, and a maximum of 0 rejects
    // every non-empty text.
    void customRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QByteArray>("forbidden");
        QTest::addColumn<bool>("valid");
        QTest::newRow("64 allowed") << QString(64, QLatin1Char('x')) << 64 << QByteArray(",") << true;
        QTest::newRow("65 rejected") << QString(65, QLatin1Char('x')) << 64 << QByteArray(",") << false;
        QTest::newRow("hash allowed when not listed") << "a#b" << 24 << QByteArray(",~%") << true;
        QTest::newRow("case-sensitive forbidden letter") << "Abc" << 24 << QByteArray("a") << true;
        QTest::newRow("forbidden letter") << "abc" << 24 << QByteArray("a") << false;
        QTest::newRow("no forbidden list still checks full stops") << ".a" << 24 << QByteArray() << false;
        QTest::newRow("zero maximum") << "a" << 0 << QByteArray() << false;
    }

    void customRules()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QFETCH(QByteArray, forbidden);
        QFETCH(bool, valid);
        // A null QByteArray becomes nullptr, so the row without a list tests the null-pointer path
        // rather than a pointer to an empty buffer.
        QCOMPARE(StringIdentifier::IsCustomValid(text, maxLength, forbidden.isNull() ? nullptr : forbidden.constData()),
                 valid);
    }

    void siteInformationKeepsItsTarget()
    {
        QString site = "S1";
        const SiteInformation info(site, QStringLiteral("A"), QStringLiteral("2"), 370.0f, -3.5f, 1.25f);
        site = "changed"; // the identifier was copied
        QCOMPARE(info.SiteIdentifier(), QStringLiteral("S1"));
        QCOMPARE(info.SectorIdentifier(), QStringLiteral("A"));
        QCOMPARE(info.AntennaPosition(), QStringLiteral("2"));
        // For a site, the shared SiteOrPathName returns the site identifier.
        QCOMPARE(info.SiteOrPathName(), info.SiteIdentifier());
        QCOMPARE(info.AlignmentInfoType(), AlignmentInformationType::Site);
        QCOMPARE(info.AlignmentInfoName(), QStringLiteral("Site Information"));
        QVERIFY(info.TargetOrientation());
        QCOMPARE(info.TargetOrientation()->AzimuthInDegrees(), 370.0f); // not folded
        QCOMPARE(info.TargetOrientation()->TiltInDegrees(), -3.5f);
        QCOMPARE(info.TargetOrientation()->RollInDegrees(), 1.25f);
        // Two calls return the same pointer, so the orientation is held by the object rather than
        // built on each call.
        QCOMPARE(info.TargetOrientation(), info.TargetOrientation());
    }

    void pathInformationKeepsItsFarEnd()
    {
        const QDateTime before = QDateTime::currentDateTime();
        // The arguments are latitude and longitude in degrees and elevation in metres for the far
        // end of the path.
        const PathInformation info(QStringLiteral("MW-7"), 51.5, -0.12, 35.0);
        QCOMPARE(info.PathIdentifier(), QStringLiteral("MW-7"));
        QCOMPARE(info.SiteOrPathName(), info.PathIdentifier());
        QCOMPARE(info.AlignmentInfoType(), AlignmentInformationType::Path);
        QCOMPARE(info.AlignmentInfoName(), QStringLiteral("Path Information"));
        const IGeolocation* farEnd = info.TargetLocation();
        QVERIFY(farEnd);
        QVERIFY(farEnd->IsValid());
        QCOMPARE(farEnd->LatitudeInDegreesNorth(), 51.5);
        QCOMPARE(farEnd->LongitudeInDegreesEast(), -0.12);
        QCOMPARE(farEnd->ElevationInMeters(), 35.0);
        QCOMPARE(farEnd->Datum(), GpsDatum::Default);
        // The far end's timestamp is taken no earlier than construction, yet DateAndTimeIsValid
        // reports it as not valid.
        QVERIFY(farEnd->DateAndTime() >= before);
        QVERIFY(!farEnd->DateAndTimeIsValid());
    }

    void deletedThroughTheInterface()
    {
        // Owners hold targets as interface pointers; deleting them that way frees the owned
        // orientation and far end (the leak checker watches).
        std::unique_ptr<IAlignmentInformation> site(
            new SiteInformation(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("1"), 1, 2, 3));
        std::unique_ptr<IAlignmentInformation> path(new PathInformation(QStringLiteral("P"), 1, 2, 3));
        QCOMPARE(site->SiteOrPathName(), QStringLiteral("S"));
        QCOMPARE(path->SiteOrPathName(), QStringLiteral("P"));
    }
};

TARVELL_TEST_MAIN(TestAlignmentInformation)
#include "tst_alignmentinformation.moc"
