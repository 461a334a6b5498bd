#include "DebugScreenViewController.h"

#include "GuiTestApplicationModel.h"
#include "RecordingViewManager.h"
#include "TarvellTest.h"

#include <QLabel>

namespace
{
// The gesture with a clock the test moves by hand, over a recording view manager.
struct Rig
{
    Rig()
        : gesture([this] { return now; })
    {
        model.viewManager = &views;
        gesture.Construct(&model);
        icon.installEventFilter(&gesture);
    }

    // One tap on the battery icon, the given milliseconds after the previous event.
    void PressAfter(qint64 milliseconds)
    {
        now += milliseconds;
        QTest::mouseClick(&icon, Qt::LeftButton);
    }

    int Presentations() const { return views.calls.count(QStringLiteral("PresentScreen 24")); }

    qint64 now = 1000000;
    GuiTestApplicationModel model;
    RecordingViewManager views;
    DebugScreenViewController gesture;
    QLabel icon;
};

// A label that counts the presses it receives itself.
class CountingLabel : public QLabel
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        QLabel::mousePressEvent(event);
    }
};
}

class TestDebugScreenViewController : public QObject
{
    Q_OBJECT

private slots:
    void PressPatterns_data();
    void PressPatterns();
    void WithoutAClockTheSystemMonotonicClockCounts();
    void PressesStillReachTheIcon();
};

void TestDebugScreenViewController::PressPatterns_data()
{
    // Milliseconds before each press; the first is counted from the gesture's creation.
    QTest::addColumn<QList<qint64>>("gaps");
    QTest::addColumn<int>("presentations");
    QTest::newRow("four within ten seconds") << QList<qint64>{2000, 2000, 2000, 2000} << 1;
    QTest::newRow("four at once after creation") << QList<qint64>{0, 0, 0, 0} << 1;
    QTest::newRow("three") << QList<qint64>{100, 100, 100} << 0;
    QTest::newRow("three, a pause, one") << QList<qint64>{100, 100, 100, 10000} << 0;
    // The late press opens a new window and counts as its first.
    QTest::newRow("three, a pause, four") << QList<qint64>{100, 100, 100, 10000, 10, 10, 10} << 1;
    QTest::newRow("window edge 9999 ms") << QList<qint64>{0, 0, 0, 9999} << 1;
    QTest::newRow("window edge 10000 ms") << QList<qint64>{0, 0, 0, 10000} << 0;
    // After the screen opens the count starts from nothing, whenever the next press comes.
    QTest::newRow("eight in a row") << QList<qint64>{10, 10, 10, 10, 10, 10, 10, 10} << 2;
    QTest::newRow("seven in a row") << QList<qint64>{10, 10, 10, 10, 10, 10, 10} << 1;
}

void TestDebugScreenViewController::PressPatterns()
{
    QFETCH(QList<qint64>, gaps);
    QFETCH(int, presentations);
    Rig rig;
    for (qint64 gap : gaps)
        rig.PressAfter(gap);
    QCOMPARE(rig.Presentations(), presentations);
    QCOMPARE(rig.views.calls.size(), presentations);
}

void TestDebugScreenViewController::WithoutAClockTheSystemMonotonicClockCounts()
{
    // Four quick presses on the system's monotonic clock.
    GuiTestApplicationModel model;
    RecordingViewManager views;
    model.viewManager = &views;
    DebugScreenViewController gesture;
    gesture.Construct(&model);
    for (int i = 0; i < 3; ++i)
        gesture.NewButtonPress();
    QVERIFY(views.calls.isEmpty());
    gesture.NewButtonPress();
    QCOMPARE(views.calls, QStringList({QStringLiteral("PresentScreen 24")}));
}

void TestDebugScreenViewController::PressesStillReachTheIcon()
{
    GuiTestApplicationModel model;
    RecordingViewManager views;
    model.viewManager = &views;
    DebugScreenViewController gesture([] { return qint64(0); });
    gesture.Construct(&model);
    CountingLabel icon;
    icon.installEventFilter(&gesture);
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(&icon, Qt::LeftButton);
    QCOMPARE(icon.presses, 4);
    QCOMPARE(views.calls, QStringList({QStringLiteral("PresentScreen 24")}));
}

TARVELL_GUI_TEST_MAIN(TestDebugScreenViewController)
#include "tst_debugscreenviewcontroller.moc"
