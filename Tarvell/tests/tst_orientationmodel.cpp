/*
 * Tests the orientation model that holds one shared MutableOrientation. The angles start invalid,
 * and writes through the pointer the model hands out must reach the same object that observers
 * watch. UpdateOrientation sets all three angles at once, folds them into range and sends a single
 * notification.
 */
#include "OrientationModel.h"
#include "TarvellTest.h"

namespace
{
struct CountingObserver : IModelObserver
{
    int calls = 0;
    void ModelDidChange(IObservableModel* /*model*/) override { ++calls; }
};
}

class TestOrientationModel : public QObject
{
    Q_OBJECT

private slots:
    void theMeasuredOrientationStartsInvalid()
    {
        OrientationModel model;
        MutableOrientation* orientation = model.GetOrientation();
        QVERIFY(orientation);
        QVERIFY(!orientation->AzimuthIsValid());
        QVERIFY(!orientation->TiltIsValid());
        QVERIFY(!orientation->RollIsValid());
    }

    // The GNSS and accelerometer models keep the pointer they were given at start-up, and
    // the displays observe it: writes must land in that very object.
    void writersAndReadersShareOneObject()
    {
        OrientationModel model;
        IOrientationModel* view = &model;
        MutableOrientation* before = view->GetOrientation();
        CountingObserver display;
        before->SubscribeForChangeNotifications(&display);

        before->UpdateAzimuth(123.0f); // the GNSS heading
        QCOMPARE(view->GetOrientation(), before);
        QCOMPARE(view->GetOrientation()->AzimuthInDegrees(), 123.0f);
        QVERIFY(view->GetOrientation()->AzimuthIsValid());
        QCOMPARE(display.calls, 1);
        // display is declared after model and so is destroyed first; unsubscribing here keeps the
        // orientation from holding a pointer to it.
        before->UnSubscribeFromChangeNotifications(&display);
    }

    void updateOrientationFoldsAndValidatesAllThree()
    {
        OrientationModel model;
        CountingObserver display;
        model.GetOrientation()->SubscribeForChangeNotifications(&display);

        // Worked fold: azimuth -10 becomes 350 by adding 360, and tilt 181 becomes -179 by
        // subtracting 360. Roll 2 is already in range. All three are marked valid, with one
        // notification for the call.
        model.UpdateOrientation(-10.0f, 181.0f, 2.0f);
        const MutableOrientation* orientation = model.GetOrientation();
        QCOMPARE(orientation->AzimuthInDegrees(), 350.0f);
        QCOMPARE(orientation->TiltInDegrees(), -179.0f);
        QCOMPARE(orientation->RollInDegrees(), 2.0f);
        QVERIFY(orientation->AllAnglesValid());
        QCOMPARE(display.calls, 1);
        model.GetOrientation()->UnSubscribeFromChangeNotifications(&display);
    }
};

TARVELL_TEST_MAIN(TestOrientationModel)
#include "tst_orientationmodel.moc"
