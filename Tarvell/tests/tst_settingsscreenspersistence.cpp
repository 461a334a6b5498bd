/*
 * Drives the real application's settings screens with simulated mouse and key input, then reads
 * back what shutdown wrote to the database's Preferences row. Shown and ShownRadio search every
 * top-level window for a visible widget, because several screens reuse the same object names.
 * ReadPreferences runs the sqlite3 command-line tool on the mapped database path. The single test
 * depends on its order: each press moves to the screen the next step expects, and
 * ShutdownApplication has to come before the database is read.
 */
#include "DebugCapture.h"
#include "DevicePath.h"
#include "HttpTestClient.h"
#include "IPreferencesModel.h"
#include "MainWindow.h"
#include "TarvellApplication.h"
#include "TarvellTest.h"
#include "ViewManager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace
{
// The shown widget of that type and name (every screen has its own "backButton").
template <class T>
T* Shown(const QString& name)
{
    // Returns the first visible match across all top-level windows, so hidden screens that carry
    // the same name are passed over; returns nullptr when none is visible.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (T* widget : window->findChildren<T*>(name)) {
            if (widget->isVisible())
                return widget;
        }
    }
    return nullptr;
}

// Matches on the exact displayed text, not on the object name.
QRadioButton* ShownRadio(const QString& text)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QRadioButton* radio : window->findChildren<QRadioButton*>()) {
            if (radio->isVisible() && radio->text() == text)
                return radio;
        }
    }
    return nullptr;
}

// sqlite3 prints a row's columns joined by "|", so reading "DistanceUnits, TimeZone" would give,
// for example, "0|67".
QString ReadPreferences(const QString& columns)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"),
               {DevicePath::Map(QStringLiteral("/opt/tarvell/database/tarvell.sqlite")),
                QStringLiteral("SELECT %1 FROM Preferences;").arg(columns)});
    // A timeout after 10 s, a tool that cannot start, or a non-zero exit returns text starting
    // "sqlite3 failed: " plus its stderr. The comparison then fails and shows the cause instead of
    // an empty string.
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(tool.readAllStandardError());
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

}

class TestSettingsScreensPersistence : public QObject
{
    Q_OBJECT

private slots:
    void ChoicesMadeOnTheScreensAreSavedAtShutdown();
};

// The technician's walk through the settings of the real application: the choices are
// kept by the preferences and written to the database's Preferences row at shutdown.
void TestSettingsScreensPersistence::ChoicesMadeOnTheScreensAreSavedAtShutdown()
{
    // No receiver answers: nothing listens at its address.
    qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(FreeLoopbackPort()));
    TarvellApplication application;
    // The concrete ViewManager is needed for CurrentScreen and Window; the QVERIFY stops the test
    // if the cast yields null.
    auto* views = dynamic_cast<ViewManager*>(application.GetViewManager());
    QVERIFY(views);
    views->Show();
    // Sends only a mouse press, with no release. Returns false when no visible button has that
    // name, so each QVERIFY(press(...)) names the missing step.
    auto press = [](const QString& name) {
        QPushButton* button = Shown<QPushButton>(name);
        if (button)
            QTest::mousePress(button, Qt::LeftButton);
        return button != nullptr;
    };

    QVERIFY(press("SettingsButton"));
    QCOMPARE(views->CurrentScreen(), Settings);
    QVERIFY(press("PreferencesButton"));
    QCOMPARE(views->CurrentScreen(), Preferences);
    QRadioButton* meters = ShownRadio(QStringLiteral("Meters (m)"));
    QVERIFY(meters);
    QTest::mouseClick(meters, Qt::LeftButton);

    // The real buzzer: sound switched off is stored before the switch's beep, which then
    // stays silent; switched on again it sounds. Tones are at least 301 ms apart.
    {
        DebugCapture beeps;
        // 350 ms is more than the 301 ms minimum gap between tones, so no earlier tone can stop
        // the next beep.
        QTest::qWait(350);
        QVERIFY(press("SoundButton"));
        // The release comes only after the press, and the setting and the beep count are checked
        // once both have happened.
        QTest::mouseRelease(Shown<QPushButton>("SoundButton"), Qt::LeftButton);
        QVERIFY(!application.GetPreferencesModel()->GetSoundEnabledSetting()->GetValue());
        QCOMPARE(beeps.Count("Valid Beep Event!"), 0);
        QTest::qWait(350);
        // A full click turns the sound back on, and exactly one beep is then expected.
        QTest::mouseClick(Shown<QPushButton>("SoundButton"), Qt::LeftButton);
        QVERIFY(application.GetPreferencesModel()->GetSoundEnabledSetting()->GetValue());
        QCOMPARE(beeps.Count("Valid Beep Event!"), 1);
    }

    QVERIFY(press("TimeZoneButton"));
    QCOMPARE(views->CurrentScreen(), TimeZone);
    QListWidget* zones = Shown<QListWidget>("TimeZoneListView");
    QVERIFY(zones);
    // Item 67 is the zone whose key is later expected in the database. Scrolling first puts its
    // visualItemRect inside the viewport, so the click at its centre lands on it.
    QListWidgetItem* nukualofa = zones->item(67);
    zones->scrollToItem(nukualofa);
    QTest::mouseClick(zones->viewport(), Qt::LeftButton, Qt::NoModifier, zones->visualItemRect(nukualofa).center());
    // The object names differ only in case between the two screens ("BackButton", then
    // "backButton"), and Shown matches them exactly.
    QVERIFY(press("BackButton"));
    QCOMPARE(views->CurrentScreen(), Preferences);
    QVERIFY(press("backButton"));
    QCOMPARE(views->CurrentScreen(), Settings);

    QVERIFY(press("AlignerSettingsButton"));
    QCOMPARE(views->CurrentScreen(), AlignerSettings);
    QTest::mousePress(Shown<QLabel>("TiltValue"), Qt::LeftButton);
    QCOMPARE(views->CurrentScreen(), AlignerThreshold);
    QLineEdit* tilt = Shown<QLineEdit>("TiltEdit");
    QVERIFY(tilt);
    // The field is cleared first so that the typed "2.5" replaces the old value instead of being
    // added to it.
    tilt->clear();
    QTest::keyClicks(tilt, "2.5");
    QVERIFY(Shown<QPushButton>("AcceptButton")->isEnabled());
    QVERIFY(press("AcceptButton"));
    QCOMPARE(views->CurrentScreen(), AlignerSettings);
    views->Window()->ForceUpdateAnimationTimer();
    QCOMPARE(Shown<QLabel>("TiltValue")->text(), QString::fromUtf8("2.5\u00b0"));

    // Comes before ReadPreferences, which reads whatever the database holds at that moment.
    // AzimuthThreshold was never touched, so 1.0 is expected to be unchanged.
    application.ShutdownApplication();
    // Meters is key 0; the Nuku'alofa zone key 67; sound back on.
    QCOMPARE(ReadPreferences("DistanceUnits, TimeZone, TiltThreshold, AzimuthThreshold, SoundEnabled"),
             QStringLiteral("0|67|2.5|1.0|1"));
    qunsetenv("TARVELL_RECEIVER_ADDRESS");
}

TARVELL_GUI_TEST_MAIN(TestSettingsScreensPersistence)
#include "tst_settingsscreenspersistence.moc"
