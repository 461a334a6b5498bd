// The desktop run as the README's first screen tells a technician to use it: the
// instrument root and the receiver simulator prepared by the same script functions as
// ./run.sh, the simulated accelerometer as the desktop leaves it. Main menu, Antenna
// Alignment, the README's target typed on the on-screen keyboards; all three axes turn
// green within a minute, Save says "Report Saved", and Reports lists the site.

#include "AzimuthIndicatorView.h"
#include "EndToEndDriver.h"
#include "MainWindow.h"
#include "OnScreenKeyboard.h"
#include "RollIndicatorView.h"
#include "SavePopupView.h"
#include "ShownWidgets.h"
#include "SitePathInformationView.h"
#include "TarvellApplication.h"
#include "TarvellTest.h"
#include "TiltIndicatorView.h"
#include "ViewManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace
{
const QColor OnTarget(0, 255, 0);
// The longest a technician waits for green with the README's target: the heading comes
// across it twice a minute.
constexpr int AlignedWithinMs = 60000;
constexpr int HeldGreenMs = 5000;

// The site, sector, antenna, azimuth, tilt and roll that the README's first screen tells
// the technician to type.
QStringList readmeTarget()
{
    QFile readme(QStringLiteral(TARVELL_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression typed(QStringLiteral(
        "type site `([^`]+)`, sector `([^`]+)`, antenna `([^`]+)`, azimuth `([^`]+)`, tilt `([^`]+)`, roll `([^`]+)`"));
    const QRegularExpressionMatch match = typed.match(QString::fromUtf8(readme.read(4000)));
    return match.hasMatch() ? match.capturedTexts().mid(1) : QStringList();
}

// A script function of scripts/common.sh, called as ./run.sh calls it.
QStringList scriptFunction(const QString& call)
{
    return {QStringLiteral("-c"), QStringLiteral("source \"$0/scripts/common.sh\" && ") + call,
            QStringLiteral(TARVELL_SOURCE_DIR), QStringLiteral(TARVELL_BUILD_DIR)};
}
}

class TestDesktopRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The root as ./run.sh prepares it.
        QProcess prepare;
        prepare.start(QStringLiteral("bash"), scriptFunction(QStringLiteral("tarvell_prepare_root \"$1\"")));
        QVERIFY(prepare.waitForFinished(60000));
        QVERIFY2(prepare.exitStatus() == QProcess::NormalExit && prepare.exitCode() == 0,
                 prepare.readAllStandardError().constData());

        m_simulator.start(QStringLiteral("bash"), scriptFunction(QStringLiteral("tarvell_receiver_simulator \"$1\" 600")));
        QVERIFY(m_simulator.waitForStarted(10000));
        static const QRegularExpression listening(QStringLiteral("^listening on (127\\.0\\.0\\.1:\\d+)\\n"));
        QByteArray output;
        QString address;
        while (address.isEmpty() && m_simulator.waitForReadyRead(20000)) {
            output += m_simulator.readAllStandardOutput();
            address = listening.match(QString::fromLatin1(output)).captured(1);
        }
        QVERIFY2(!address.isEmpty(), output.constData());
        qputenv("TARVELL_RECEIVER_ADDRESS", address.toLatin1());

        m_clock.start();
        m_application = std::make_unique<EndToEnd::EndToEndApplication>();
        m_application->GetViewManager()->Show();
        MainWindow* window = m_application->Views()->Window();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(m_application->GetViewManager()->CurrentScreen(), MainMenu);
    }

    void cleanupTestCase()
    {
        m_application.reset();
        qunsetenv("TARVELL_RECEIVER_ADDRESS");
        if (m_simulator.state() != QProcess::NotRunning) {
            m_simulator.terminate();
            if (!m_simulator.waitForFinished(5000))
                m_simulator.kill();
            m_simulator.waitForFinished(5000);
        }
    }

    // The README's five lines, tap by tap.
    void theReadmeTargetTurnsGreenAndIsSaved()
    {
        IViewManager* views = m_application->GetViewManager();
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("AntennaAlignmentButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);
        // Calibrated from the factory: tilt and roll show their angles, not "CAL".
        auto* azimuth = shown<AzimuthIndicatorView>();
        auto* tilt = shown<TiltIndicatorView>();
        auto* roll = shown<RollIndicatorView>();
        QVERIFY(azimuth && tilt && roll);
        QTRY_VERIFY2(tilt->ValueText() != QLatin1String("CAL") && roll->ValueText() != QLatin1String("CAL"),
                     qPrintable(tilt->ValueText()));

        auto* panel = shown<SitePathInformationView>();
        QVERIFY(panel);
        QTest::mouseClick(panel, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), SiteInformationEntry);
        const QStringList target = readmeTarget();
        QCOMPARE(target.size(), 6);
        const QStringList fields = {QStringLiteral("SiteIDTextbox"), QStringLiteral("SectorTextBox"),
                                    QStringLiteral("AntennaTextBox"), QStringLiteral("AzimuthTextbox"),
                                    QStringLiteral("TiltTextBox"), QStringLiteral("RollTextBox")};
        for (int field = 0; field < fields.size(); ++field) {
            typeOnTheKeyboard(shown<QLineEdit>(fields.at(field)), fields.at(field), target.at(field));
            if (QTest::currentTestFailed())
                return;
        }
        auto* accept = shown<QPushButton>(QStringLiteral("AcceptButton"));
        QVERIFY(accept);
        QTRY_VERIFY(accept->isEnabled());
        QTest::mouseClick(accept, Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), Alignment);
        QTRY_VERIFY2(panel->InformationText().contains(QStringLiteral("Site ID: ") + target.at(0)),
                     qPrintable(panel->InformationText()));
        qInfo("start-up and the target typed in: %lld ms", m_clock.restart());

        auto display = [azimuth, tilt, roll] {
            QString text;
            for (OrientationView* view : {static_cast<OrientationView*>(azimuth), static_cast<OrientationView*>(tilt),
                                          static_cast<OrientationView*>(roll)})
                text += view->ValueText() + QLatin1Char(' ') + view->ValueColour().name() + QLatin1Char(' ');
            return text;
        };
        // Within the minute, all three stay green long enough for the technician to see it
        // and tap Save. The screen may come up in the middle of a green stretch: only a
        // stretch that lasts counts.
        auto aligned = [azimuth, tilt, roll] {
            return azimuth->ValueColour() == OnTarget && tilt->ValueColour() == OnTarget &&
                   roll->ValueColour() == OnTarget;
        };
        QElapsedTimer waited;
        waited.start();
        qint64 greenSince = -1;
        QString shortStretch;
        while (waited.elapsed() < AlignedWithinMs &&
               (greenSince < 0 || waited.elapsed() - greenSince < HeldGreenMs)) {
            QTest::qWait(50);
            if (!aligned()) {
                if (greenSince >= 0)
                    shortStretch = QStringLiteral("green for %1 ms only, then %2")
                                      .arg(waited.elapsed() - greenSince)
                                      .arg(display());
                greenSince = -1;
            } else if (greenSince < 0) {
                greenSince = waited.elapsed();
            }
        }
        QVERIFY2(greenSince >= 0 && waited.elapsed() - greenSince >= HeldGreenMs,
                 qPrintable(display() + QLatin1Char(' ') + shortStretch));
        qInfo("aligned after: %lld ms (%s)", greenSince, qPrintable(display()));
        m_clock.restart();
        const QString pictures = QDir::temp().filePath(QStringLiteral("tarvell-grabs"));
        QDir().mkpath(pictures);
        m_application->Views()->Window()->grab().save(QDir(pictures).filePath(QStringLiteral("tst_desktoproad-aligned.png")));

        SavePopupView* result = nullptr;
        EndToEnd::tapSaveAndSeeReportSaved(&result);
        QVERIFY(result);
        m_application->Views()->Window()->grab().save(QDir(pictures).filePath(QStringLiteral("tst_desktoproad-saved.png")));
        QTRY_VERIFY_WITH_TIMEOUT(!result->isVisible(), 10000);

        // Back to the main menu, and Reports lists the site.
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("backButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), MainMenu);
        QTest::mouseClick(shown<QPushButton>(QStringLiteral("ViewReportsButton")), Qt::LeftButton);
        QTRY_COMPARE(views->CurrentScreen(), ReportView);
        auto* sites = shown<QListWidget>(QStringLiteral("IDListView"));
        QVERIFY(sites);
        QTRY_VERIFY(!sites->findItems(target.at(0), Qt::MatchExactly).isEmpty());
    }

private:
    // Types the text into the field on this window's on-screen keyboard.
    void typeOnTheKeyboard(QLineEdit* field, const QString& fieldName, const QString& text)
    {
        EndToEnd::typeOnTheKeyboard(m_application->Views(), field, fieldName, text);
    }

    QProcess m_simulator;
    QElapsedTimer m_clock;
    std::unique_ptr<EndToEnd::EndToEndApplication> m_application;
};

TARVELL_GUI_TEST_MAIN(TestDesktopRoad)
#include "tst_desktoproad.moc"
