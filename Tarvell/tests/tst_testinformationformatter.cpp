/*
 * Checks that the placeholder formatter, reached only through its interfaces, answers "---" for
 * every position, label, date and time text and gives no distance.
 */
#include "FakeApplicationModel.h"
#include "TarvellTest.h"
#include "TestInformationFormatter.h"

// The formatter handed out on a host without a position: the screens must see the
// placeholder in every text, and no distance.
class TestTestInformationFormatter : public QObject
{
    Q_OBJECT

private slots:
    void everyTextIsThePlaceholder()
    {
        TestInformationFormatter formatter;
        FakeApplicationModel application;
        // Construct and Shutdown are called through the sub-model interface, the way the
        // application calls them.
        IApplicationSubModel& subModel = formatter;
        subModel.Construct(&application);

        IInformationFormatterModel& texts = formatter;
        const QStringList placeholders{texts.CurrentPositionXText(), texts.CurrentPositionYText(),
                                       texts.CurrentPositionZText(), texts.TargetPositionXText(),
                                       texts.TargetPositionYText(),  texts.TargetPositionZText(),
                                       texts.XLabel(),               texts.YLabel(),
                                       texts.ZLabel(),               texts.DateText(),
                                       texts.TimeText()};
        for (const QString& text : placeholders)
            QCOMPARE(text, QStringLiteral("---"));
        // The count guards the list: if a text is dropped from it, the test fails instead of
        // checking fewer texts.
        QCOMPARE(placeholders.size(), 11);

        // The out-parameter is seeded with -1 so the check below proves the call leaves it
        // untouched.
        double distance = -1.0;
        const QString distanceText = texts.DistanceToTargetText(&distance);
        QVERIFY(distanceText.isEmpty());
        QCOMPARE(distance, -1.0);
        // A null out-pointer must be accepted as well.
        QVERIFY(texts.DistanceToTargetText(nullptr).isEmpty());
        subModel.Shutdown();
    }
};

TARVELL_TEST_MAIN(TestTestInformationFormatter)
#include "tst_testinformationformatter.moc"
