/*
 * Exercises the report filter screen through its widgets. Each test builds a FilterFixture, which
 * wires a recording view manager, a FakeFilterManager and a recording go-back command into the
 * test model before it constructs and shows the screen. A test calls Appear to run
 * ScreenWillAppear, types into the FilterTextBox, presses buttons found by object name, and then
 * checks the calls that the filter manager and the view manager recorded. Accept and reset are
 * expected to leave through the view manager and cancel through the go-back command. The box keeps
 * its text across appearances unless reset empties it.
 */
#include "ReportFilterScreen.h"

#include "FakeFilterManager.h"
#include "GrabWidget.h"
#include "GuiTestApplicationModel.h"
#include "ManualTick.h"
#include "RecordingCommand.h"
#include "RecordingViewManager.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
// Types the text key by key, letters beyond ASCII as the on-screen keyboard sends them.
void Type(QWidget* field, const QString& text)
{
    // Characters below 128 become ordinary key clicks through toLatin1. Any other character, such
    // as the "é" in "Montréal", is sent as a Key_unknown event that carries only the text, so the
    // line edit has to insert it from the event text.
    for (QChar character : text) {
        if (character.unicode() < 128)
            QTest::keyClick(field, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

// The constructor sets the model's view manager, filter manager and go-back command before
// Construct receives the model. The timer provider is set only after Construct.
struct FilterFixture
{
    FilterFixture()
    {
        model.viewManager = &views;
        model.filterManager = &filter;
        model.commands.insert(GoBackToPreviousScreen, &back);
        screen.resize(800, 480);
        screen.Construct(&model);
        screen.SetAnimationTimerProvider(&tick);
        screen.show();
        screen.activateWindow();
        // Keyboard focus, which the tests check with hasFocus, is only reported for a widget in
        // the active window. qFatal ends the whole run here instead of letting each focus check
        // fail on its own.
        if (!QTest::qWaitForWindowActive(&screen))
            qFatal("the filter screen never became active");
    }
    void Appear() { screen.ScreenWillAppear(&model); }
    QLineEdit* Box() { return screen.findChild<QLineEdit*>(QStringLiteral("FilterTextBox")); }
    void Press(const char* button)
    {
        QTest::mouseClick(screen.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    // This counts navigation calls that the view manager recorded. It is separate from
    // back.executions, which counts runs of the go-back command, so the tests can tell which of
    // the two routes a button took.
    int GoBacks() const { return views.calls.count(QStringLiteral("GoBackToPreviousScreen")); }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    FakeFilterManager filter;
    RecordingCommand back;
    ManualTick tick;
    // Members are built in declaration order, so the screen is created after the model and
    // everything wired into it, and it is destroyed before them.
    ReportFilterScreen screen{nullptr};
};
}

class TestReportFilterScreen : public QObject
{
    Q_OBJECT

private slots:
    void AcceptStoresTheTextAsTyped_data();
    void AcceptStoresTheTextAsTyped();
    void ResetEmptiesBoxAndFilter();
    void CancelKeepsTheFilterAndTheBoxItsText();
    void TheBoxTakesAtMost24Characters();
};

void TestReportFilterScreen::AcceptStoresTheTextAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    // An empty row checks that accepting with nothing typed still calls SetFilter with an empty
    // string and replaces any earlier filter.
    QTest::newRow("empty") << QString();
    QTest::newRow("blank and hash") << QString("Tower #2");
    QTest::newRow("non-ASCII") << QString("Montréal");
}

void TestReportFilterScreen::AcceptStoresTheTextAsTyped()
{
    QFETCH(QString, typed);
    FilterFixture fixture;
    // A filter set beforehand shows that accept replaces it and does not merely add a first one.
    fixture.filter.filter = QStringLiteral("old");
    QCOMPARE(fixture.screen.ScreenTitle(), QString("Search"));
    fixture.Appear();
    // The box takes the focus, which brings up the keyboard.
    QVERIFY(fixture.Box()->hasFocus());
    QVERIFY(fixture.views.calls.contains("PresentOnScreenQwertyKeyboard"));
    Type(fixture.Box(), typed);
    fixture.Press("AcceptButton");
    // The list must hold exactly one call, so accept may not clear the filter first or set it
    // twice.
    QCOMPARE(fixture.filter.calls, QStringList{"SetFilter " + typed});
    QCOMPARE(fixture.filter.filter, typed);
    // Accept is expected to go back once through the view manager and never through the go-back
    // command.
    QCOMPARE(fixture.GoBacks(), 1);
    QCOMPARE(fixture.back.executions, 0);
}

void TestReportFilterScreen::ResetEmptiesBoxAndFilter()
{
    FilterFixture fixture;
    fixture.Appear();
    QTest::keyClicks(fixture.Box(), "north");
    fixture.Press("AcceptButton");
    // The screen appears a second time after the accept, and the box must still show the accepted
    // text.
    fixture.Appear();
    QCOMPARE(fixture.Box()->text(), QString("north"));
    fixture.Press("ResetButton");
    QCOMPARE(fixture.Box()->text(), QString());
    QCOMPARE(fixture.filter.filter, QString());
    QCOMPARE(fixture.filter.calls.last(), QString("ClearFilter"));
    // The count is 2 because the accept and the reset each went back once.
    QCOMPARE(fixture.GoBacks(), 2);
    fixture.Appear();
    QCOMPARE(fixture.Box()->text(), QString());
}

void TestReportFilterScreen::CancelKeepsTheFilterAndTheBoxItsText()
{
    FilterFixture fixture;
    fixture.filter.filter = QStringLiteral("west");
    fixture.Appear();
    QTest::keyClicks(fixture.Box(), "typed then left");
    // A press alone, without a release, must be enough for cancel to run the go-back command.
    QTest::mousePress(fixture.screen.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    QCOMPARE(fixture.back.executions, 1);
    QCOMPARE(fixture.filter.filter, QString("west"));
    QVERIFY(fixture.filter.calls.isEmpty());
    fixture.Appear();
    // Cancel leaves the unaccepted text in the box for the next appearance.
    QCOMPARE(fixture.Box()->text(), QString("typed then left"));
    GrabWidget(&fixture.screen, "search", true);
}

void TestReportFilterScreen::TheBoxTakesAtMost24Characters()
{
    FilterFixture fixture;
    fixture.Appear();
    // Twenty-five characters are typed and only 24 are expected to remain, both in the box and in
    // the accepted filter.
    QTest::keyClicks(fixture.Box(), QString(25, QLatin1Char('x')));
    QCOMPARE(fixture.Box()->text(), QString(24, QLatin1Char('x')));
    fixture.Press("AcceptButton");
    QCOMPARE(fixture.filter.filter, QString(24, QLatin1Char('x')));
}

TARVELL_GUI_TEST_MAIN(TestReportFilterScreen)
#include "tst_reportfilterscreen.moc"
