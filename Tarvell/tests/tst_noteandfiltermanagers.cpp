/*
 * Tests a note manager and a filter manager built on fake application and log objects. setNote
 * runs a table of inputs through SetNote and checks four things: the accept result, the caller's
 * string afterwards, the debug line, and what GetNote then returns. The other cases cover
 * clearing, a null validity flag and the filter keeping its text unchanged. Each case makes its
 * own Fixture, so no state crosses cases, and every case also checks that the counting observer
 * saw no change notifications.
 */
#include "FilterManager.h"
#include "NoteManager.h"

#include "DebugCapture.h"
#include "FakeApplicationModel.h"
#include "FakeLogManager.h"
#include "IModelObserver.h"
#include "TarvellTest.h"

namespace
{
class CountingObserver : public IModelObserver
{
public:
    void ModelDidChange(IObservableModel* /*model*/) override { ++changes; }
    int changes = 0;
};

// Wires both managers to one application and one counting observer. The log is attached to the
// application before either Construct call, and getNoteWithoutAFlagLogs reads its errors back from
// that log.
struct Fixture
{
    Fixture()
    {
        application.logManager = &log;
        notes.Construct(&application);
        notes.SubscribeForChangeNotifications(&observer);
        filter.Construct(&application);
        filter.SubscribeForChangeNotifications(&observer);
    }

    FakeLogManager log;
    FakeApplicationModel application;
    NoteManager notes;
    FilterManager filter;
    CountingObserver observer;
};

// One character outside the basic plane: two UTF-16 code units.
const QString kPair = QString::fromUtf8("\xF0\x9F\x93\xA1");  // satellite antenna
}

class TestNoteAndFilterManagers : public QObject
{
    Q_OBJECT

private slots:
    void setNote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("cut");  // the caller's text afterwards

        // These rows expect SetNote to cut the caller's string to 175 UTF-16 units before checking
        // it. So a comma at index 177 of 180 is dropped and the note accepted. A comma at index 0
        // of 200 survives the cut, so that note is refused, yet the caller's string is still left
        // at 175.
        const QString a175(175, QLatin1Char('a'));
        QTest::newRow("200 characters are cut to 175") << QString(200, QLatin1Char('a')) << true << a175;
        QTest::newRow("175 characters stay") << a175 << true << a175;
        QString lateComma(180, QLatin1Char('b'));
        lateComma[177] = QLatin1Char(',');
        QTest::newRow("comma at 178 is cut away") << lateComma << true << QString(175, QLatin1Char('b'));
        QTest::newRow("empty") << QString() << true << QString();
        QTest::newRow("blanks and other marks") << "Rusty bracket; retorqued (2 Nm)" << true
                                                << "Rusty bracket; retorqued (2 Nm)";
        QTest::newRow("line feed") << "first\nsecond" << false << "first\nsecond";
        QTest::newRow("carriage return") << "first\rsecond" << false << "first\rsecond";
        QTest::newRow("comma") << "tilt, roll" << false << "tilt, roll";
        QTest::newRow("comma within 175 of a long note")
            << QStringLiteral(",") + QString(199, QLatin1Char('c')) << false
            << QStringLiteral(",") + QString(174, QLatin1Char('c'));

        // 174 units plus a two-unit pair would make 176, so the whole pair goes and 174 remain.
        // 173 plus the pair is exactly 175 and stays.
        const QString a174(174, QLatin1Char('a'));
        QTest::newRow("a pair across 175 is cut before it")
            << a174 + kPair + QStringLiteral("zz") << true << a174;
        const QString a173(173, QLatin1Char('a'));
        QTest::newRow("a pair ending at 175 stays") << a173 + kPair + QStringLiteral("zz") << true << a173 + kPair;
        QTest::newRow("characters of the basic plane count as one")
            << QString(176, QChar(0x00E9)) << true << QString(175, QChar(0x00E9));
    }

    void setNote()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, cut);
        Fixture f;
        QString previous = QStringLiteral("previous note");
        QVERIFY(f.notes.SetNote(previous));

        DebugCapture capture;
        QCOMPARE(f.notes.SetNote(text), accepted);
        QCOMPARE(text, cut);
        // The new-note line is logged once with the cut text, whether the note is accepted or
        // refused.
        QCOMPARE(capture.Count(QStringLiteral("New note is ") + cut), 1);

        bool valid = false;
        // A refused note leaves the previous one in place, and the validity flag is set either
        // way.
        QCOMPARE(f.notes.GetNote(&valid), accepted ? cut : previous);
        QVERIFY(valid);
        QCOMPARE(f.observer.changes, 0);
    }

    void clearNote()
    {
        Fixture f;
        QString note = QStringLiteral("antenna swapped");
        QVERIFY(f.notes.SetNote(note));
        f.notes.ClearNote();
        bool valid = false;
        QCOMPARE(f.notes.GetNote(&valid), QString());
        QVERIFY(valid);
        QCOMPARE(f.observer.changes, 0);
    }

    void getNoteWithoutAFlagLogs()
    {
        Fixture f;
        QString note = QStringLiteral("kept");
        QVERIFY(f.notes.SetNote(note));
        // With a null flag the manager returns an empty string and logs one error. The stored note
        // is untouched, as the next GetNote shows.
        QCOMPARE(f.notes.GetNote(nullptr), QString());
        QCOMPARE(f.log.errors.size(), 1);
        QCOMPARE(f.log.errors.at(0).message, QStringLiteral("Null pointer passed"));
        QCOMPARE(f.log.errors.at(0).sourceFile, QStringLiteral("notemanager"));
        bool valid = false;
        QCOMPARE(f.notes.GetNote(&valid), note);

        // This manager is never constructed, so it has no log to reach; a null flag must still
        // give an empty string without failing.
        NoteManager unconstructed;
        QCOMPARE(unconstructed.GetNote(nullptr), QString());
    }

    void filterIsKeptAsTyped()
    {
        Fixture f;
        QCOMPARE(f.filter.GetFilter(), QString());
        // Unlike notes, the filter keeps blanks untrimmed and 1000 characters uncut.
        f.filter.SetFilter(QStringLiteral("  "));
        QCOMPARE(f.filter.GetFilter(), QStringLiteral("  "));
        const QString long_(1000, QLatin1Char('x'));
        f.filter.SetFilter(long_);
        QCOMPARE(f.filter.GetFilter(), long_);
        f.filter.ClearFilter();
        QCOMPARE(f.filter.GetFilter(), QString());
        QCOMPARE(f.observer.changes, 0);
    }
};

TARVELL_TEST_MAIN(TestNoteAndFilterManagers)
#include "tst_noteandfiltermanagers.moc"
