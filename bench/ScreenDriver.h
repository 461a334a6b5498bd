#pragma once

// The technician's hands on the whole instrument, for the benchmarks that drive the real
// application through its screens: the application built against the receiver simulator
// and the simulated accelerometer, taps, typed fields, the site entry, Save, the report
// browser. A benchmark derives its driver from it and says what a failure does.

#include "ChoicePromptView.h"
#include "DeviceEffects.h"
#include "HttpTestClient.h"
#include "IBooleanSetting.h"
#include "ICommand.h"
#include "IPowerModel.h"
#include "IPreferencesModel.h"
#include "IRestServerModel.h"
#include "MainWindow.h"
#include "ReceiverSimulator.h"
#include "SavePopupView.h"
#include "ShownWidgets.h"
#include "SimulatedI2cBus.h"
#include "SitePathInformationView.h"
#include "TarvellApplication.h"
#include "TarvellCommand.h"
#include "ViewManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

// Starts the receiver simulator and points the application to come at it on loopback, and
// its REST server at a free loopback port; false, with the reason told, when the
// instrument cannot be had.
inline bool PrepareInstrument(ReceiverSimulator& receiver, quint16* restPort, SimulatedI2cBus** accelerometer)
{
    if (!receiver.Start()) {
        std::fprintf(stderr, "could not measure: cannot start the receiver simulator\n");
        return false;
    }
    qputenv("TARVELL_RECEIVER_ADDRESS", QByteArray("127.0.0.1:") + QByteArray::number(receiver.Port()));
    *restPort = FreeLoopbackPort();
    qputenv("TARVELL_REST_LISTEN", "127.0.0.1:" + QByteArray::number(*restPort));
    *accelerometer = dynamic_cast<SimulatedI2cBus*>(&DeviceEffects::I2c().Get());
    if (!*accelerometer || *restPort == 0) {
        std::fprintf(stderr, "could not measure: no simulated accelerometer or no free port\n");
        return false;
    }
    return true;
}

// A site's target as typed into the entry, and the attitude the instrument is set to.
struct SiteTarget
{
    QString site;
    QString sector;
    QString antenna;
    double azimuth;
    double tilt;
    double roll;
};

class ScreenDriver
{
public:
    // waitMs: how long a wait for a screen or an outcome may last before it fails.
    ScreenDriver(ReceiverSimulator* receiver, SimulatedI2cBus* accelerometer, int waitMs)
        : m_receiver(receiver)
        , m_accelerometer(accelerometer)
        , m_waitMs(waitMs)
    {
    }

    virtual ~ScreenDriver() { Stop(); }

    ScreenDriver(const ScreenDriver&) = delete;
    ScreenDriver& operator=(const ScreenDriver&) = delete;

    void Stop()
    {
        if (!m_application)
            return;
        m_application->ShutdownApplication();
        m_application.reset();
    }

    TarvellApplication* Application() const { return m_application.get(); }

    // Back to the main menu, one screen at a time.
    bool Home()
    {
        for (int step = 0; step < 6 && Screen() != MainMenu; ++step) {
            const TarvellScreen from = Screen();
            auto* back = shown<QPushButton>(QStringLiteral("backButton"));
            if (!Tap(back ? back : shown<QPushButton>(QStringLiteral("BackButton")), "Back") ||
                !WaitFor([&] { return Screen() != from; }, 5000))
                return Fail("Back did not leave the screen");
        }
        return Screen() == MainMenu || Fail("not back on the main menu");
    }

    // The site panel opens the entry, where the target is typed and accepted; the
    // simulated instrument is turned and levelled onto it.
    bool EnterSite(const SiteTarget& target)
    {
        m_receiver->SetScenario(m_receiver->Scenario().WithHeading(target.azimuth));
        m_accelerometer->SetAngles(target.roll, target.tilt);
        if (!Tap(shown<SitePathInformationView>(), "site panel") || !WaitScreen(SiteInformationEntry, "the site entry"))
            return false;
        const QList<QPair<const char*, QString>> fields = {{"SiteIDTextbox", target.site},
                                                           {"SectorTextBox", target.sector},
                                                           {"AntennaTextBox", target.antenna},
                                                           {"AzimuthTextbox", QString::number(target.azimuth)},
                                                           {"TiltTextBox", QString::number(target.tilt)},
                                                           {"RollTextBox", QString::number(target.roll)}};
        for (const auto& field : fields) {
            if (!Type(field.first, field.second))
                return false;
        }
        return Accept();
    }

    bool StartHotspot()
    {
        ICommand* hotspot = m_application->GetCommand(StartWifiHotspot);
        if (!hotspot || !hotspot->IsEnabled())
            return Fail("the hotspot cannot start");
        hotspot->Execute();
        return WaitFor([&] { return m_application->GetRestServerModel()->Running(); }) ||
               Fail("the REST server did not start");
    }

protected:
    // Says what went wrong; always false, so that a step can end with it.
    virtual bool Fail(const char* what) = 0;

    // Builds the application, as it left the factory with its accelerometer calibrated,
    // and shows its first screen.
    void Launch()
    {
        m_application = std::make_unique<TarvellApplication>();
        m_application->GetPreferencesModel()->GetAccelerometerCalibrationValidSetting()->SetValue(true);
        // As the program's entry does: every tap restarts the idle time after which the
        // instrument switches itself off (30 minutes), so that a long run is not ended by it.
        qApp->installEventFilter(m_application->GetPowerModel());
        m_application->GetViewManager()->Show();
        QCoreApplication::processEvents();
    }

    TarvellScreen Screen() const { return m_application->GetViewManager()->CurrentScreen(); }
    MainWindow* Window() const { return dynamic_cast<ViewManager*>(m_application->GetViewManager())->Window(); }

    // Runs the event loop until the condition holds; false when the time runs out. It wakes
    // on every event (the 200 ms tick at least), so the moment the condition turns true is
    // seen at once.
    bool WaitFor(const std::function<bool()>& condition) const { return WaitFor(condition, m_waitMs); }

    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    bool Tap(QWidget* widget, const char* what)
    {
        if (!widget)
            return Fail(what);
        QTest::mouseClick(widget, Qt::LeftButton);
        QCoreApplication::processEvents();
        return true;
    }

    bool WaitScreen(TarvellScreen screen, const char* what)
    {
        return WaitFor([&] { return Screen() == screen; }) || Fail(what);
    }

    // Touches the field and types the text over what it held.
    bool Type(const char* name, const QString& text)
    {
        auto* field = shown<QLineEdit>(QString::fromLatin1(name));
        if (!Tap(field, name))
            return false;
        field->end(false);
        for (int left = field->text().size(); left > 0; --left)
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        return field->text() == text || Fail(name);
    }

    // Accepts the entry on show, once it allows it, back to the alignment screen.
    bool Accept()
    {
        auto* accept = shown<QPushButton>(QStringLiteral("AcceptButton"));
        if (!accept || !WaitFor([accept] { return accept->isEnabled(); }, 5000))
            return Fail("the entry was not accepted");
        return Tap(accept, "Accept") && WaitScreen(Alignment, "back on the alignment screen");
    }

    // Save on the alignment screen once it has come on, or null after a failure; its
    // command in *command.
    QPushButton* SaveOn(ICommand** command)
    {
        auto* button = shown<QPushButton>(QStringLiteral("SaveButton"));
        *command = m_application->GetCommand(SaveReports);
        if (!button || !*command) {
            Fail("no Save button");
            return nullptr;
        }
        // The screen counts its 2 s before Save comes on in ticks: they are run here.
        for (int tick = 0; tick < 12; ++tick)
            Window()->ForceUpdateAnimationTimer();
        ICommand* save = *command;
        if (!WaitFor([&] { return button->isEnabled() && save->IsEnabled(); })) {
            Fail("Save did not come on (no fix or no attitude)");
            return nullptr;
        }
        return button;
    }

    // Taps Save and waits for the command's outcome and "Report Saved".
    bool TapSave(QPushButton* button, const std::function<bool()>& finished)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        return WaitFor([&] { return finished() && shown<SavePopupView>() != nullptr; }) ||
               Fail("no result after Save");
    }

    // Report browser: from the main menu, the site's report opened on its table.
    bool OpenReport(const QString& siteId)
    {
        if (!Home() || !Tap(shown<QPushButton>(QStringLiteral("ViewReportsButton")), "View Reports") ||
            !WaitScreen(ReportView, "the report list"))
            return false;
        auto* list = shown<QListWidget>(QStringLiteral("IDListView"));
        const QList<QListWidgetItem*> items = list ? list->findItems(siteId, Qt::MatchExactly) : QList<QListWidgetItem*>();
        if (items.isEmpty())
            return Fail("the site is not in the report list");
        list->scrollToItem(items.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(items.first()).center());
        return Tap(shown<QPushButton>(QStringLiteral("OpenReportButton")), "Open") &&
               WaitScreen(ReportTable, "the report table");
    }

    // Taps Delete on the report table; the prompt's accept button once it shows, or null
    // after a failure.
    QPushButton* AskDelete()
    {
        if (!Tap(shown<QPushButton>(QStringLiteral("DeleteButton")), "Delete"))
            return nullptr;
        // The prompt comes up on the next tick, its buttons with its first paint.
        Window()->ForceUpdateAnimationTimer();
        auto* prompt = shown<ChoicePromptView>(QStringLiteral("DeletePrompt"));
        QPushButton* accept = prompt ? prompt->GetAcceptButton() : nullptr;
        if (!accept || !WaitFor([accept] { return accept->isVisible(); }, 5000)) {
            Fail("no Delete prompt");
            return nullptr;
        }
        return accept;
    }

    ReceiverSimulator* m_receiver;
    SimulatedI2cBus* m_accelerometer;
    std::unique_ptr<TarvellApplication> m_application;

private:
    int m_waitMs;
};
