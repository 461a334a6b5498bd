/*
 * Tests the system popups that every screen carries. It checks each screen's popup counts at
 * start, the order in which Construct brings the screen base's controllers, and how the free-space
 * warning, charger notice and power-off prompt follow the test model. Rig builds the whole shell:
 * the model points at the view manager, which is then constructed and shown. Tick forces one
 * animation-timer update, and that update is where controllers read the model and show or hide
 * their popups. So each test sets model state and then ticks. Every test makes its own Rig, so no
 * state passes between tests.
 */
#include "BluetoothConnectionFailedViewController.h"
#include "CalibrationWarningViewController.h"
#include "ChargerDetectViewController.h"
#include "DismissiblePopupView.h"
#include "FreeSpaceWarningViewController.h"
#include "IAnimationTimerProvider.h"
#include "IPopupView.h"
#include "MainWindow.h"
#include "PoweroffView.h"
#include "PoweroffViewController.h"
#include "SettingsScreen.h"
#include "TextPopupView.h"
#include "ViewManager.h"

#include "GuiTestApplicationModel.h"
#include "ManualTick.h"
#include "TarvellTest.h"

#include <QPushButton>

namespace
{
// The whole shell on the test kit, showing the main menu.
struct Rig
{
    Rig()
    {
        // Construct receives the model, so the model's view manager and tick provider are set
        // before it runs.
        model.viewManager = &views;
        model.tickProvider = &views;
        views.Construct(&model);
        views.Show();
    }
    // The views are shut down while the model they were constructed with still exists. Members are
    // destroyed in reverse order, so views goes before model.
    ~Rig() { views.Shutdown(); }

    // Controllers change nothing between ticks. A model change shows on screen only after this
    // call.
    void Tick() { views.Window()->ForceUpdateAnimationTimer(); }

    template <class View>
    View* PopupOf(TarvellScreen screen) const
    {
        // Gives the first direct child of that type, or null when there is none. Direct children
        // only, so widgets nested inside other widgets are not counted.
        return views.Screen(screen)->findChild<View*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // The charger notice: the first text popup, made with its text (ask before anything
    // is raised, which reorders the children).
    TextPopupView* ChargerOf(TarvellScreen screen) const
    {
        const auto popups = views.Screen(screen)->findChildren<TextPopupView*>(QString(), Qt::FindDirectChildrenOnly);
        // Null unless the screen has exactly two direct text popups. A screen with another count,
        // such as the alignment screen's three, gives null and fails the caller's check instead of
        // handing back some other popup.
        return popups.size() == 2 ? popups.first() : nullptr;
    }

    GuiTestApplicationModel model;
    ViewManager views;
};
}

class TestSystemPopups : public QObject
{
    Q_OBJECT

private slots:
    void EveryScreenCarriesItsPopups_data();
    void EveryScreenCarriesItsPopups();
    void ControllersComeWithConstructInTheirOrder();
    void FreeSpaceWarningOnEveryScreenUntilClosedOnOne();
    void NoFreeSpaceWarningWhenNotFullAtStart();
    void ChargerNoticeOnTheShownScreen();
    void PoweroffPromptOverTheShownScreen();
};

void TestSystemPopups::EveryScreenCarriesItsPopups_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("textPopups");
    // Popups of the screen's own, beside the system ones: the alignment screen's four
    // save popups, one of them a text popup.
    QTest::addColumn<int>("ownPopups");
    QTest::addColumn<int>("ownTextPopups");
    QTest::newRow("main menu") << int(MainMenu) << 2 << 0 << 0;
    QTest::newRow("settings") << int(Settings) << 2 << 0 << 0;
    QTest::newRow("alignment") << int(Alignment) << 2 << 4 << 1;
    // The report screens show the USB notice, a text popup of their own, instead of the
    // charger notice; the report table also has its hourglass and its notes popup.
    QTest::newRow("report view") << int(ReportView) << 1 << 1 << 1;
    QTest::newRow("report table") << int(ReportTable) << 1 << 3 << 1;
}

void TestSystemPopups::EveryScreenCarriesItsPopups()
{
    QFETCH(int, screen);
    QFETCH(int, textPopups);
    QFETCH(int, ownPopups);
    QFETCH(int, ownTextPopups);
    Rig rig;
    // The data column holds the screen as an int, so it is cast back to the enumeration here.
    IScreen* page = rig.views.Screen(static_cast<TarvellScreen>(screen));
    QVERIFY(page);
    // The popup interface has no meta-object of its own: it is told apart by its type.
    QList<IPopupView*> popups;
    for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto* popup = dynamic_cast<IPopupView*>(child))
            popups.append(popup);
    }
    // The screen base's text popups plus the screen's own. For the alignment screen that is 2 + 1
    // = 3.
    QCOMPARE(page->findChildren<TextPopupView*>(QString(), Qt::FindDirectChildrenOnly).size(),
             textPopups + ownTextPopups);
    // Each screen has exactly one power-off view among its direct children.
    QCOMPARE(page->findChildren<PoweroffView*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    // The +1 counts the power-off view on the left, which the IPopupView scan leaves out. For the
    // main menu that is 2 text popups + 3 others + 0 own = 5 in all, so the scan must find 4.
    QCOMPARE(popups.size() + 1, textPopups + 3 + ownPopups);
    // At start no popup is raised, whatever the screen.
    for (IPopupView* popup : popups)
        QVERIFY(popup->isHidden());
}

void TestSystemPopups::ControllersComeWithConstructInTheirOrder()
{
    GuiTestApplicationModel model;
    ManualTick provider;
    // A top-level screen with no parent, made outside any view manager.
    SettingsScreen screen(nullptr);
    // Before Construct there are views but no controllers.
    screen.SetAnimationTimerProvider(&provider);
    QVERIFY(provider.recipients.isEmpty());
    // The screen is sized and shown before Construct, so the controllers are made on a visible
    // screen.
    screen.resize(800, 480);
    screen.show();
    screen.Construct(&model);
    // Set again after Construct, so the controllers made there register with the provider. The
    // order of recipients is the order Construct makes them.
    screen.SetAnimationTimerProvider(&provider);
    QCOMPARE(provider.recipients.size(), 5);
    QVERIFY(dynamic_cast<PoweroffViewController*>(provider.recipients.at(0)));
    QVERIFY(dynamic_cast<ChargerDetectViewController*>(provider.recipients.at(1)));
    QVERIFY(dynamic_cast<CalibrationWarningViewController*>(provider.recipients.at(2)));
    QVERIFY(dynamic_cast<BluetoothConnectionFailedViewController*>(provider.recipients.at(3)));
    QVERIFY(dynamic_cast<FreeSpaceWarningViewController*>(provider.recipients.at(4)));
    // Placed on resize.
    screen.resize(800, 481);
    QCOMPARE(screen.findChild<DismissiblePopupView*>()->geometry(), QRect(112, 125, 576, 184));
}

void TestSystemPopups::FreeSpaceWarningOnEveryScreenUntilClosedOnOne()
{
    Rig rig;
    // Set after construction, so the warning shows on the first tick that reads it.
    rig.model.paths.fullAtStart = true;
    rig.Tick();
    auto* onMenu = rig.PopupOf<DismissiblePopupView>(MainMenu);
    QVERIFY(onMenu->isVisible());
    // The keyboard is lowered while the warning is up.
    QVERIFY(rig.views.KeyboardLowered());
    rig.views.PresentScreen(Settings);
    rig.Tick();
    auto* onSettings = rig.PopupOf<DismissiblePopupView>(Settings);
    QVERIFY(onSettings->isVisible());
    // The click on the settings copy only sets the model's dismissal flag. The hiding comes on the
    // next tick.
    QTest::mouseClick(onSettings->ClearButton(), Qt::LeftButton);
    QVERIFY(rig.model.paths.warningDismissed);
    rig.Tick();
    // Both copies are hidden after one tick, because each screen's controller reads the same flag
    // in the shared model.
    QVERIFY(onSettings->isHidden());
    QVERIFY(onMenu->isHidden());
    // For good, even with space still short.
    rig.views.PresentScreen(MainMenu);
    rig.Tick();
    // Two ticks with the menu shown again, and the dismissed warning stays down.
    rig.Tick();
    QVERIFY(onMenu->isHidden());
}

void TestSystemPopups::NoFreeSpaceWarningWhenNotFullAtStart()
{
    Rig rig;
    // Only freeSpace is changed and fullAtStart keeps the model's default. Neither screen's
    // warning shows.
    rig.model.paths.freeSpace = false;
    rig.Tick();
    rig.views.PresentScreen(Settings);
    rig.Tick();
    QVERIFY(rig.PopupOf<DismissiblePopupView>(MainMenu)->isHidden());
    QVERIFY(rig.PopupOf<DismissiblePopupView>(Settings)->isHidden());
}

void TestSystemPopups::ChargerNoticeOnTheShownScreen()
{
    Rig rig;
    // Both popups are fetched before any tick, while the children still stand in the order they
    // were made.
    TextPopupView* charger = rig.ChargerOf(MainMenu);
    TextPopupView* hiddenScreens = rig.ChargerOf(Settings);
    QVERIFY(charger && hiddenScreens);
    rig.model.power.externalPower = true;
    rig.Tick();
    QVERIFY(charger->isVisible());
    // The notice is centred across the 800-wide window: (800 - 384) / 2 = 208.
    QCOMPARE(charger->geometry(), QRect(208, 171, 384, 92));
    // Hidden screens do not show theirs.
    QVERIFY(!hiddenScreens->isVisible());
}

void TestSystemPopups::PoweroffPromptOverTheShownScreen()
{
    Rig rig;
    rig.views.PresentScreen(Settings);
    // Any non-zero request brings up the prompt on the next tick. The screen shown is Settings, so
    // only its copy shows.
    rig.model.power.powerOffRequest = 3;
    rig.Tick();
    auto* prompt = rig.PopupOf<PoweroffView>(Settings);
    QVERIFY(prompt->isVisible());
    QVERIFY(rig.views.KeyboardLowered());
    QVERIFY(!rig.PopupOf<PoweroffView>(MainMenu)->isVisible());
    // A press alone, with no release, already resets the request in the model to 0.
    QTest::mousePress(prompt->GetRejectButton(), Qt::LeftButton);
    QCOMPARE(rig.model.power.powerOffRequest, 0);
    rig.Tick();
    // The prompt goes away, and the keyboard comes back, only once the next tick has read the
    // cleared request.
    QVERIFY(prompt->isHidden());
    QVERIFY(!rig.views.KeyboardLowered());
}

TARVELL_GUI_TEST_MAIN(TestSystemPopups)
#include "tst_systempopups.moc"
