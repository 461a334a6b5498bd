/*
 * Drives the site/path and geolocation information controllers against recording views. It checks
 * what they display, when their views repaint, and that nothing reaches them after Disconnect,
 * deletion or a refused construction. Each test builds a GuiTestApplicationModel, wires a
 * controller to it with Construct, changes the model and then calls AnimationTimerFired. The views
 * record each display call and each paint as a line, and settle collects those lines. Several
 * changes between two ticks are expected to give one display call and, for a shown view, one
 * repaint.
 */
#include "GeolocationInfoViewController.h"
#include "SitePathInformationViewController.h"

#include "DistanceUnitsSetting.h"
#include "ExceptionCodes.h"
#include "GuiTestApplicationModel.h"
#include "IGpsInformationView.h"
#include "ISitePathInformationView.h"
#include "PathInformation.h"
#include "PreferencesModel.h"
#include "SiteInformation.h"
#include "TarvellTest.h"

namespace
{
// Writes each display call as a line and "repaint" when painted.
class RecordingSitePathView : public ISitePathInformationView
{
public:
    void DisplayPathInformation(IPathInformation* path) override
    {
        // A null target is recorded as "none", so a test can tell a display of no target from a
        // missing display call.
        calls << "path " + (path ? path->PathIdentifier() : QStringLiteral("none"));
    }
    void DisplaySiteInformation(ISiteInformation* site) override
    {
        calls << "site " + (site ? site->SiteIdentifier() : QStringLiteral("none"));
    }
    QStringList calls;

protected:
    // Recording paints lets a test count update() requests; a view that is never shown gets no
    // paint, so its lines are display calls only.
    void paintEvent(QPaintEvent*) override { calls << "repaint"; }
};

class RecordingGpsView : public IGpsInformationView
{
public:
    void UpdateGpsInformation(IGeolocation* geolocation) override
    {
        calls << (geolocation ? "update" : "update without position");
    }
    QStringList calls;

protected:
    void paintEvent(QPaintEvent*) override { calls << "repaint"; }
};

// Shows a view on the offscreen screen and lets its first paint pass, so that each
// update() afterwards shows as one "repaint".
template <class View>
void showAndSettle(View& view)
{
    // A nonzero size gives the offscreen window an area to expose, and the events processed after
    // exposure deliver the first paint, which clear() then discards.
    view.resize(40, 40);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    view.calls.clear();
}

// Processing events first delivers any paint posted by update(). The lines seen so far are then
// returned and cleared, so each comparison covers only what happened since the previous settle.
QStringList settle(QStringList& calls)
{
    QCoreApplication::processEvents();
    const QStringList seen = calls;
    calls.clear();
    return seen;
}

// Returns the ExceptionCodes value the action threw, or 0 when it returned normally; exceptions of
// any other type pass through to the caller.
int thrownBy(const std::function<void()>& action)
{
    try {
        action();
    } catch (ExceptionCodes code) {
        return code;
    }
    return 0;
}
}

class TestInformationViewControllers : public QObject
{
    Q_OBJECT

private slots:
    void SitePathFollowsTheTargetAndTheMode();
    void SitePathRefreshesOnEachSettingThatShapesIt();
    void SitePathTickAfterDisconnectDoesNothing();
    void GeolocationRefreshesOnPositionHeightAndSettings();
    void GeolocationTickAfterDisconnectDoesNothing();
    void MissingCollaboratorsThrow();
};

void TestInformationViewControllers::SitePathFollowsTheTargetAndTheMode()
{
    GuiTestApplicationModel model;
    QString site = "TVL-1", sector = "A", antenna = "2";
    SiteInformation target(site, sector, antenna, 10.0f, 2.0f, 0.0f);
    QString pathId = "LINK-7";
    PathInformation path(pathId, 45.0, -73.0, 20.0);
    model.aligner.SetSiteInformation(&target);
    model.aligner.SetPathInformation(&path);

    RecordingSitePathView view;
    showAndSettle(view);
    SitePathInformationViewController controller(&model.aligner, &view);
    controller.Construct(&model);
    // The first tick displays the site target and the view repaints once.
    controller.AnimationTimerFired(200);
    QCOMPARE(settle(view.calls), QStringList({"site TVL-1", "repaint"}));

    // Several notifications, one display call and one repaint.
    model.aligner.SetSiteInformation(&target);
    model.aligner.SetMode(AlignmentInformationType::Path);
    model.aligner.SetPathInformation(&path);
    // The second tick finds nothing new, so the pair of ticks still yields a single path display.
    controller.AnimationTimerFired(200);
    controller.AnimationTimerFired(200);
    QCOMPARE(settle(view.calls), QStringList({"path LINK-7", "repaint"}));

    // A mode that is neither repaints without new text.
    model.aligner.SetMode(AlignmentInformationType::Unassigned);
    controller.AnimationTimerFired(200);
    QCOMPARE(settle(view.calls), QStringList({"repaint"}));
    controller.Disconnect();
}

void TestInformationViewControllers::SitePathRefreshesOnEachSettingThatShapesIt()
{
    GuiTestApplicationModel model;
    PreferencesModel* preferences = model.preferences.get();
    RecordingSitePathView view;
    // This view is never shown and no events are processed, so calls only ever holds display
    // lines, never "repaint".
    SitePathInformationViewController controller(&model.aligner, &view);
    controller.Construct(&model);
    controller.Construct(&model);
    controller.AnimationTimerFired(200);
    // Discards the first tick's "site none", which comes from the aligner having no target.
    view.calls.clear();

    for (IEnumeratedSetting* setting : {preferences->GetDistanceUnitsSetting(),
                                        preferences->GetCoordinateFormatSetting(),
                                        preferences->GetGeoidFormatSetting()}) {
        setting->SetCurrentValue(setting->GetAvailableValue(0));
        controller.AnimationTimerFired(200);
        // Observed once, even after a second Construct.
        QCOMPARE(view.calls, QStringList({"site none"}));
        view.calls.clear();
    }
    // Not one of them: the height source shapes no line of this panel.
    preferences->GetHeightSourceSetting()->SetCurrentValue(preferences->GetHeightSourceSetting()->GetAvailableValue(0));
    controller.AnimationTimerFired(200);
    QCOMPARE(view.calls, QStringList());
    controller.Shutdown();
}

void TestInformationViewControllers::SitePathTickAfterDisconnectDoesNothing()
{
    GuiTestApplicationModel model;
    RecordingSitePathView view;
    // The controller is on the heap so it can be deleted mid-test and later model changes checked
    // against it.
    auto* controller = new SitePathInformationViewController(&model.aligner, &view);
    controller->Construct(&model);
    model.aligner.SetMode(AlignmentInformationType::Path);
    controller->Disconnect();
    // The mode change made before Disconnect must not surface on this tick.
    controller->AnimationTimerFired(200);
    QCOMPARE(view.calls, QStringList());
    delete controller;
    // Nothing still points at the deleted controller.
    model.aligner.SetMode(AlignmentInformationType::Site);
    // A subscription left behind by the deleted controller would call into freed memory here.
    model.preferences->GetDistanceUnitsSetting()->SetCurrentValue(
        model.preferences->GetDistanceUnitsSetting()->GetAvailableValue(1));
}

void TestInformationViewControllers::GeolocationRefreshesOnPositionHeightAndSettings()
{
    GuiTestApplicationModel model;
    PreferencesModel* preferences = model.preferences.get();
    RecordingGpsView view;
    showAndSettle(view);
    // The first tick pushes the GPS model's geolocation even though no position has been set yet;
    // the pointer is non-null, so the line is "update".
    GeolocationInfoViewController controller(model.gps.GetGeolocation(), &view);
    controller.Construct(&model);
    controller.AnimationTimerFired(200);
    QCOMPARE(settle(view.calls), QStringList({"update", "repaint"}));

    // Two position fixes and a height change made before the two ticks collapse into one update
    // and one repaint.
    model.gps.geolocation.UpdateGeolocation(45.0, -73.0, 30.0);
    model.gps.geolocation.UpdateGeolocation(45.1, -73.0, 30.0);
    model.sharedHeight.SetGPSHeight(12.0);
    controller.AnimationTimerFired(200);
    controller.AnimationTimerFired(200);
    QCOMPARE(settle(view.calls), QStringList({"update", "repaint"}));

    // This panel's list includes the height source, which the site/path panel does not follow.
    for (IEnumeratedSetting* setting : {preferences->GetDistanceUnitsSetting(),
                                        preferences->GetCoordinateFormatSetting(),
                                        preferences->GetHeightSourceSetting()}) {
        setting->SetCurrentValue(setting->GetAvailableValue(0));
        controller.AnimationTimerFired(200);
        QCOMPARE(settle(view.calls), QStringList({"update", "repaint"}));
    }
    controller.Shutdown();
}

void TestInformationViewControllers::GeolocationTickAfterDisconnectDoesNothing()
{
    GuiTestApplicationModel model;
    RecordingGpsView view;
    auto* controller = new GeolocationInfoViewController(model.gps.GetGeolocation(), &view);
    controller->Construct(&model);
    // The height change lands before Disconnect, yet the tick after Disconnect must still record
    // nothing.
    model.sharedHeight.SetGPSHeight(3.0);
    controller->Disconnect();
    controller->AnimationTimerFired(200);
    QCOMPARE(view.calls, QStringList());
    delete controller;
    // Height, position and height-source changes after deletion must not reach the controller.
    model.sharedHeight.SetGPSHeight(4.0);
    model.gps.geolocation.UpdateGeolocation(1.0, 2.0, 3.0);
    model.preferences->GetHeightSourceSetting()->SetCurrentValue(
        model.preferences->GetHeightSourceSetting()->GetAvailableValue(0));
}

void TestInformationViewControllers::MissingCollaboratorsThrow()
{
    GuiTestApplicationModel model;
    RecordingGpsView view;
    // Each construction with a null collaborator is expected to throw code 911. The second case
    // passes a valid geolocation but no view, and the third passes neither target source nor view.
    QCOMPARE(thrownBy([&] { GeolocationInfoViewController(nullptr, &view); }), 911);
    QCOMPARE(thrownBy([&] { GeolocationInfoViewController(model.gps.GetGeolocation(), nullptr); }), 911);
    QCOMPARE(thrownBy([&] { SitePathInformationViewController(nullptr, nullptr); }), 911);
    // The refused controllers left nothing subscribed.
    model.gps.geolocation.UpdateGeolocation(1.0, 2.0, 3.0);
}

TARVELL_GUI_TEST_MAIN(TestInformationViewControllers)
#include "tst_informationviewcontrollers.moc"
