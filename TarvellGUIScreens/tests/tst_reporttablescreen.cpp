/*
 * Tests the report table screen on its own. TableFixture wires a FakeReportMeasurementManager, a
 * position-marking row formatter, a recording view manager and the real step commands into the
 * model, and screenshots are read from a temporary folder. Open loads a report into the fake
 * manager, builds and shows the screen on its first call only, and makes it appear on every call.
 * Deletion goes through AnnouncingDeleteCommand, whose Finish lets a test choose when and how a
 * deletion ends while the screen waits. Deferred popups and prompts appear only when the test
 * fires the manual tick.
 */
#include "ReportTableScreen.h"

#include "ChoicePromptView.h"
#include "DismissiblePopupView.h"
#include "FakeReportMeasurementManager.h"
#include "GoToNextMeasurementCommand.h"
#include "GoToPreviousMeasurementCommand.h"
#include "GrabWidget.h"
#include "GuiTestApplicationModel.h"
#include "ICommandSubscriber.h"
#include "IconPopupView.h"
#include "ManualTick.h"
#include "TestPictures.h"
#include "PositionMarkingRowFormatter.h"
#include "RecordingCommand.h"
#include "RecordingViewManager.h"
#include "SiteReportTableView.h"
#include "TarvellCommand.h"
#include "TarvellTest.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{
// The delete-measurement command as its subscribers hear it, with the end in the test's
// hands: Execute announces the start; Finish deletes the current measurement (as the
// report manager would) and announces the end.
class AnnouncingDeleteCommand : public RecordingCommand
{
public:
    void Execute() override
    {
        // The base class counts the execution before the subscribers hear that it started, so
        // executions is already updated when the screen reacts.
        RecordingCommand::Execute();
        for (ICommandSubscriber* subscriber : subscribers)
            subscriber->ExecuteStartedCallback(DeleteReportMeasurement);
    }
    void Finish(Tarvell_ExecuteResult result)
    {
        // The current measurement is removed only on success and only when a manager is attached.
        // A failure leaves the count unchanged. The removal happens before subscribers hear the
        // end, so they see the report as it now is.
        if (result == ExecuteResultSuccess && measurements)
            measurements->RemoveCurrent();
        for (ICommandSubscriber* subscriber : subscribers)
            subscriber->ExecuteFinishedCallback(DeleteReportMeasurement, result);
    }
    FakeReportMeasurementManager* measurements = nullptr;
};

// A screenshot as the save stores it: 690 x 480, orange above and blue below.
QByteArray Screenshot()
{
    // The lower half starts at y 240. In the 203 x 141 thumbnail the split falls near y 70, so
    // pixel (100, 20) lies in the orange part and (100, 120) in the blue part.
    QImage image(690, 480, QImage::Format_RGB32);
    image.fill(QColor(255, 128, 0));
    QPainter(&image).fillRect(0, 240, 690, 240, QColor(0, 64, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG is lossy, so the tests compare the decoded colours within a tolerance of 24 and never
    // exactly.
    image.save(&buffer, "JPG");
    return bytes;
}

void WriteScreenshot(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(Screenshot());
}

struct TableFixture
{
    TableFixture()
    {
        model.viewManager = &views;
        model.reportMeasurementManager = &measurements;
        model.reportRowFormatter = &formatter;
        // Screenshot file names are resolved in the temporary folder, which is removed together
        // with the fixture.
        model.paths.directory = QDir(folder.path());
        // The recorded view manager reports the table as the current screen.
        views.current = ReportTable;
        deleteCommand.measurements = &measurements;
        model.commands.insert(GoBackToPreviousScreen, &back);
        model.commands.insert(DeleteReportMeasurement, &deleteCommand);
        model.commands.insert(GoToNextMeasurement, &next);
        model.commands.insert(GoToPreviousMeasurement, &previous);
        // The step commands are constructed only after every command has been registered in the
        // model.
        next.Construct(&model);
        previous.Construct(&model);
    }
    void Open(const QString& name, ReportMode mode)
    {
        QString report = name;
        // QVERIFY inside a helper returns only from the helper on failure. The failure is still
        // recorded for the test.
        QVERIFY(measurements.LoadReport(mode, report));
        // The screen is built, sized and shown only once. A later Open just loads another report
        // and makes the screen appear again.
        if (!constructed) {
            screen.resize(800, 480);
            screen.Construct(&model);
            screen.SetAnimationTimerProvider(&tick);
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            constructed = true;
        }
        screen.ScreenWillAppear(&model);
    }
    template <class T>
    T* Child(const char* name)
    {
        T* child = screen.findChild<T*>(QString::fromLatin1(name));
        // A missing named child ends the run with its name instead of a null dereference later.
        if (!child)
            qFatal("no %s", name);
        return child;
    }
    SiteReportTableView* Table() { return screen.findChild<SiteReportTableView*>(); }
    QPushButton* NextButton() { return Child<QPushButton>("RightButton"); }
    QPushButton* PreviousButton() { return Child<QPushButton>("LeftButton"); }
    QLabel* Thumbnail() { return Child<QLabel>("ThumbnailLabel"); }
    ChoicePromptView* Prompt() { return Child<ChoicePromptView>("DeletePrompt"); }
    IconPopupView* Hourglass() { return Child<IconPopupView>("BusyPopup"); }
    DismissiblePopupView* NotesPopup() { return Child<DismissiblePopupView>("NotesPopup"); }
    // The pixel is read from the pixmap that the thumbnail shows now, after any scaling.
    QColor ThumbnailPixel(int x, int y) { return Thumbnail()->pixmap(Qt::ReturnByValue).toImage().pixelColor(x, y); }

    QTemporaryDir folder;
    GuiTestApplicationModel model;
    RecordingViewManager views;
    FakeReportMeasurementManager measurements;
    PositionMarkingRowFormatter formatter;
    RecordingCommand back;
    AnnouncingDeleteCommand deleteCommand;
    GoToNextMeasurementCommand next;
    GoToPreviousMeasurementCommand previous;
    ManualTick tick;
    ReportTableScreen screen{nullptr};
    bool constructed = false;
};

QStringList Row(SiteReportTableView* table, int row)
{
    QStringList cells;
    // Seven columns match the table's ColumnCount.
    for (int column = 0; column < 7; ++column)
        cells.append(table->CellText(row, column));
    return cells;
}
}

class TestReportTableScreen : public QObject
{
    Q_OBJECT

private slots:
    void CellsStandInTheirPlaces_data();
    void CellsStandInTheirPlaces();
    void StepButtonsFollowThePlaceInTheReport();
    void NotesButtonAndPopup();
    void ThumbnailEnlargesAndComesBack();
    void MissingOrUnreachableScreenshot_data();
    void MissingOrUnreachableScreenshot();
    void DeletionAsksThenHoldsTheStepsUntilItEnds_data();
    void DeletionAsksThenHoldsTheStepsUntilItEnds();
    void RejectedOrExportedDeletesNothing();
};

void TestReportTableScreen::CellsStandInTheirPlaces_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("headings0");
    QTest::addColumn<QStringList>("values1");
    QTest::addColumn<QStringList>("headings2");
    QTest::addColumn<QStringList>("values3");
    // The cells of the formatter's row, by their position in it.
    QTest::newRow("site") << 0
                          << QStringList{"Antenna", "Target Azimuth", "Target Tilt", "Target Roll",
                                         "Measured Azimuth", "Measured Tilt", "Measured Roll"}
                          << QStringList{"s1", "s2", "s3", "s4", "s5", "s6", "s7"}
                          << QStringList{"Height", "Height Type", "Latitude", "Longitude", "Date", "Time",
                                         "Image Name"}
                          << QStringList{"s8", "s9", "s10", "s11", "s12", "s13", "s14"};
    QTest::newRow("path") << 1
                          << QStringList{"Target Latitude", "Target Longitude", "Target Height", "Target Azimuth",
                                         "Target Tilt", "Measured Azimuth", "Measured Tilt"}
                          << QStringList{"p1", "p2", "p3", "p4", "p5", "p6", "p7"}
                          << QStringList{"Measured Height", "Height Type", "Latitude", "Longitude", "Date", "Time",
                                         "Image Name"}
                          << QStringList{"p8", "p9", "p10", "p11", "p12", "p13", "p14"};
}

void TestReportTableScreen::CellsStandInTheirPlaces()
{
    QFETCH(int, mode);
    QFETCH(QStringList, headings0);
    QFETCH(QStringList, values1);
    QFETCH(QStringList, headings2);
    QFETCH(QStringList, values3);
    TableFixture fixture;
    fixture.measurements.MakeSite("Tower #2 é");
    fixture.measurements.MakePath("P 7");
    // A site report first, so that a path report replaces every cell.
    fixture.Open("Tower #2 é", ReportMode::Site);
    QCOMPARE(fixture.screen.ScreenTitle(), QString("Report Table"));
    QCOMPARE(fixture.Child<QLabel>("TitleLabel")->text(), QString("Tower #2 é (1 of 1)"));
    // The path case reopens over the site report, so every cell checked below must have been
    // replaced.
    if (mode == 1)
        fixture.Open("P 7", ReportMode::Path);
    SiteReportTableView* table = fixture.Table();
    // The table must sit at 119, 112 and measure 672 x 200.
    QCOMPARE(table->geometry(), QRect(119, 112, 672, 200));
    QCOMPARE(table->RowCount(), 4);
    QCOMPARE(table->ColumnCount(), 7);
    QCOMPARE(Row(table, 0), headings0);
    QCOMPARE(Row(table, 1), values1);
    QCOMPARE(Row(table, 2), headings2);
    QCOMPARE(Row(table, 3), values3);
}

void TestReportTableScreen::StepButtonsFollowThePlaceInTheReport()
{
    TableFixture fixture;
    for (int i = 0; i < 3; ++i)
        fixture.measurements.MakeSite("north");
    fixture.Open("north", ReportMode::Site);
    QVERIFY(!fixture.PreviousButton()->isEnabled());
    QVERIFY(fixture.NextButton()->isEnabled());

    QTest::mousePress(fixture.NextButton(), Qt::LeftButton);
    // A press alone steps, and the fake manager's index moves from 0 to 1.
    QCOMPARE(fixture.measurements.index, 1);
    QCOMPARE(fixture.Child<QLabel>("TitleLabel")->text(), QString("north (2 of 3)"));
    QVERIFY(fixture.PreviousButton()->isEnabled());
    QVERIFY(fixture.NextButton()->isEnabled());
    QTest::mousePress(fixture.NextButton(), Qt::LeftButton);
    QCOMPARE(fixture.measurements.index, 2);
    // On the last of three, the forward step turns off.
    QVERIFY(!fixture.NextButton()->isEnabled());
    QTest::mousePress(fixture.PreviousButton(), Qt::LeftButton);
    QCOMPARE(fixture.measurements.index, 1);

    // Every measurement deleted: both steps off, the cells as they were.
    const QStringList cells = Row(fixture.Table(), 1);
    fixture.measurements.sites["north"].clear();
    // A reload notifies the screen that the report has no measurements left. Both steps turn off,
    // the cells keep their last text and the title becomes empty.
    fixture.measurements.ReloadReport();
    QVERIFY(!fixture.PreviousButton()->isEnabled());
    QVERIFY(!fixture.NextButton()->isEnabled());
    QCOMPARE(Row(fixture.Table(), 1), cells);
    QCOMPARE(fixture.Child<QLabel>("TitleLabel")->text(), QString());
}

void TestReportTableScreen::NotesButtonAndPopup()
{
    TableFixture fixture;
    fixture.measurements.MakeSite("west");
    // Only the second measurement carries a note, so the button is off on the first and on after
    // one step.
    fixture.measurements.MakeSite("west", "x");
    fixture.Open("west", ReportMode::Site);
    auto* notes = fixture.Child<QPushButton>("NotesButton");
    QVERIFY(!notes->isEnabled());
    QTest::mousePress(fixture.NextButton(), Qt::LeftButton);
    QVERIFY(notes->isEnabled());

    QTest::mousePress(notes, Qt::LeftButton);
    QVERIFY(!fixture.NotesPopup()->isVisible());
    fixture.tick.Fire();
    // The popup shows only after the tick.
    QVERIFY(fixture.NotesPopup()->isVisible());
    QCOMPARE(fixture.NotesPopup()->geometry(), QRect(180, 67, 550, 300));
    GrabWidget(&fixture.screen, "notes", true);
    // Another measurement hides the popup.
    QTest::mousePress(fixture.PreviousButton(), Qt::LeftButton);
    // Stepping back to the measurement without a note hides the popup once the tick has run.
    fixture.tick.Fire();
    QVERIFY(!fixture.NotesPopup()->isVisible());
}

void TestReportTableScreen::ThumbnailEnlargesAndComesBack()
{
    TableFixture fixture;
    IAntennaAlignmentReportData* measurement = fixture.measurements.MakeSite("Tower #2 é");
    WriteScreenshot(fixture.model.paths.directory.filePath(measurement->ScreenShotFilename()));
    fixture.Open("Tower #2 é", ReportMode::Site);
    QLabel* thumbnail = fixture.Thumbnail();
    // The pixmap is scaled to the label's 203 x 141 size.
    const QRect normal(350, 325, 203, 141);
    QCOMPARE(thumbnail->geometry(), normal);
    QCOMPARE(thumbnail->pixmap(Qt::ReturnByValue).size(), normal.size());
    QVERIFY(qAbs(fixture.ThumbnailPixel(100, 20).red() - 255) < 24);
    QVERIFY(qAbs(fixture.ThumbnailPixel(100, 120).blue() - 255) < 24);
    // Under the storage lock only.
    QVERIFY(fixture.model.paths.calls.contains("LockStorage"));
    // Every lock taken while reading the screenshot was released again.
    QCOMPARE(fixture.model.paths.locks, 0);
    GrabWidget(&fixture.screen, "site-measurement", true);

    // A click enlarges the thumbnail to 625 x 435 and hides the table, title and steps. The delete
    // button stays visible.
    QTest::mouseClick(thumbnail, Qt::LeftButton);
    QCOMPARE(thumbnail->geometry(), QRect(142, 45, 625, 435));
    QCOMPARE(thumbnail->pixmap(Qt::ReturnByValue).size(), QSize(625, 435));
    for (QWidget* hidden : QList<QWidget*>{fixture.Table(), fixture.Child<QLabel>("TitleLabel"),
                                           fixture.NextButton(), fixture.PreviousButton()})
        QVERIFY(!hidden->isVisible());
    QVERIFY(fixture.Child<QPushButton>("DeleteButton")->isVisible());
    GrabWidget(&fixture.screen, "site-measurement-enlarged", true);
    QTest::mouseClick(thumbnail, Qt::LeftButton);
    QCOMPARE(thumbnail->geometry(), normal);
    QVERIFY(fixture.Table()->isVisible());

    // Leaving enlarged and coming back shows it normal.
    QTest::mouseClick(thumbnail, Qt::LeftButton);
    fixture.Open("Tower #2 é", ReportMode::Site);
    QCOMPARE(thumbnail->geometry(), normal);
    QVERIFY(fixture.Table()->isVisible());
    QVERIFY(fixture.NextButton()->isVisible());
}

// A screenshot that cannot be shown, or is beyond the bounds of a picture of the
// partition and is neither read whole nor decoded, or is not the JPEG its name says,
// shows the grey of a missing one, and is logged once however often it is shown.
void TestReportTableScreen::MissingOrUnreachableScreenshot_data()
{
    QTest::addColumn<QByteArray>("unreadable");
    QTest::newRow("not a picture") << QByteArray("not a picture");
    QTest::newRow("a JPEG padded past the byte limit") << TestPictures::PaddedPastTheLimit(Screenshot());
    // At 30000 x 30000 the image is too large to be decoded.
    QTest::newRow("a PNG of 30000 x 30000") << TestPictures::BlackPng(30000);
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    QTest::newRow("a PNG under the JPEG name") << TestPictures::Encoded(red, "PNG");
    QTest::newRow("a GIF under the JPEG name")
        << QByteArray::fromHex("47494638396101000100800000ff000000000021f90401000000002c000000000100010000020144003b");
}

void TestReportTableScreen::MissingOrUnreachableScreenshot()
{
    QFETCH(QByteArray, unreadable);
    TableFixture fixture;
    fixture.measurements.MakeSite("east");
    IAntennaAlignmentReportData* withFile = fixture.measurements.MakeSite("east");
    // There are three measurements: the first has no file, the second a real screenshot and the
    // third the unreadable bytes.
    IAntennaAlignmentReportData* unreadableFile = fixture.measurements.MakeSite("east");
    WriteScreenshot(fixture.model.paths.directory.filePath(withFile->ScreenShotFilename()));
    QFile garbage(fixture.model.paths.directory.filePath(unreadableFile->ScreenShotFilename()));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    QCOMPARE(garbage.write(unreadable), qint64(unreadable.size()));
    garbage.close();

    fixture.Open("east", ReportMode::Site);
    // Pixel (100, 70) lies in the grey shown for a missing screenshot.
    QCOMPARE(fixture.ThumbnailPixel(100, 70), QColor(128, 128, 128));
    QTest::mousePress(fixture.NextButton(), Qt::LeftButton);
    QVERIFY(qAbs(fixture.ThumbnailPixel(100, 20).red() - 255) < 24);
    QTest::mousePress(fixture.NextButton(), Qt::LeftButton);
    QCOMPARE(fixture.ThumbnailPixel(100, 70), QColor(128, 128, 128));
    // Spaces in the data tag become hyphens, so "not a picture" is saved as
    // "unreadable-screenshot-not-a-picture".
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    GrabWidget(&fixture.screen, QStringLiteral("unreadable-screenshot-") + tag, true);
    QTest::mousePress(fixture.PreviousButton(), Qt::LeftButton);
    QTest::mousePress(fixture.NextButton(), Qt::LeftButton);
    // The unreadable third screenshot is shown a second time and must still be grey.
    QCOMPARE(fixture.ThumbnailPixel(100, 70), QColor(128, 128, 128));
    QStringList logged;
    for (const auto& entry : fixture.model.log.errors)
        logged << entry.message;
    // Exactly one error names the file, though it was shown twice.
    QCOMPARE(logged.filter(unreadableFile->ScreenShotFilename()).size(), 1);

    // Exported over USB: the thumbnail stays as it is, the cells follow.
    QTest::mousePress(fixture.PreviousButton(), Qt::LeftButton);
    fixture.model.paths.storageAvailable = false;
    // After the press, the index is 1, on the orange screenshot. With storage gone, the manager
    // alone moves to index 0, which has no file: the thumbnail keeps the orange picture while the
    // title follows to "(1 of 3)".
    fixture.measurements.PreviousMeasurement();
    QVERIFY(qAbs(fixture.ThumbnailPixel(100, 20).red() - 255) < 24);
    QCOMPARE(fixture.Child<QLabel>("TitleLabel")->text(), QString("east (1 of 3)"));
    // No lock is left held when storage is unavailable.
    QCOMPARE(fixture.model.paths.locks, 0);
}

void TestReportTableScreen::DeletionAsksThenHoldsTheStepsUntilItEnds_data()
{
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("deleted") << true;
    QTest::newRow("failed") << false;
}

void TestReportTableScreen::DeletionAsksThenHoldsTheStepsUntilItEnds()
{
    QFETCH(bool, succeeds);
    TableFixture fixture;
    for (int i = 0; i < 3; ++i)
        fixture.measurements.MakeSite("north");
    fixture.Open("north", ReportMode::Site);
    QTest::mousePress(fixture.NextButton(), Qt::LeftButton);
    fixture.tick.Fire();
    // The log is cleared so that the check for NextMeasurement below sees only calls made during
    // the deletion.
    fixture.measurements.log.clear();

    QTest::mouseClick(fixture.Child<QPushButton>("DeleteButton"), Qt::LeftButton);
    QVERIFY(!fixture.Prompt()->isVisible());
    fixture.tick.Fire();
    // The prompt shows only after the tick and covers the whole 800 x 480 screen.
    QVERIFY(fixture.Prompt()->isVisible());
    QCOMPARE(fixture.Prompt()->geometry(), QRect(0, 0, 800, 480));
    // The on-screen keyboard is lowered while the prompt shows.
    QVERIFY(fixture.views.keyboardLowered);
    QLabel* dimming = nullptr;
    // The dimming is looked for as a visible direct child label that covers the whole screen.
    for (QLabel* label : fixture.screen.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->isVisible() && label->geometry() == QRect(0, 0, 800, 480))
            dimming = label;
    QVERIFY(dimming);
    GrabWidget(&fixture.screen, "delete-prompt", true);

    // A press on accept is enough. It runs the command once, hides the prompt and the dimming,
    // undoes the keyboard lowering and shows the hourglass.
    QTest::mousePress(fixture.Prompt()->GetAcceptButton(), Qt::LeftButton);
    QCOMPARE(fixture.deleteCommand.executions, 1);
    QVERIFY(!fixture.Prompt()->isVisible());
    QVERIFY(!dimming->isVisible());
    QVERIFY(!fixture.views.keyboardLowered);
    QVERIFY(fixture.Hourglass()->isVisible());
    QCOMPARE(fixture.Hourglass()->geometry(), QRect(359, 171, 192, 92));
    GrabWidget(&fixture.screen, "deleting", true);

    // Until the end no step can change the measurement that goes.
    QVERIFY(!fixture.NextButton()->isEnabled());
    QVERIFY(!fixture.PreviousButton()->isEnabled());
    // A notification meanwhile (the report read again) keeps them off, and a press that
    // reaches a button anyway is ignored.
    fixture.measurements.NotifyObserversOfChange();
    QVERIFY(!fixture.NextButton()->isEnabled());
    // A disabled button gets no mouse events, so the signal is emitted directly to reach the
    // screen's handlers. The index must still be 1.
    emit fixture.NextButton()->pressed();
    emit fixture.PreviousButton()->pressed();
    QCOMPARE(fixture.measurements.index, 1);
    QVERIFY(!fixture.measurements.log.contains("NextMeasurement"));
    // A second accept is ignored.
    QTest::mousePress(fixture.Prompt()->GetAcceptButton(), Qt::LeftButton);
    QCOMPARE(fixture.deleteCommand.executions, 1);

    fixture.deleteCommand.Finish(succeeds ? ExecuteResultSuccess : ExecuteResultFailure);
    QVERIFY(!fixture.Hourglass()->isVisible());
    // On success the second of three is removed, giving "(1 of 2)" with only the forward step on.
    // On failure the screen stays on "(2 of 3)" with both steps on.
    QCOMPARE(fixture.measurements.MeasurementCount(), succeeds ? 2 : 3);
    QCOMPARE(fixture.Child<QLabel>("TitleLabel")->text(),
             succeeds ? QString("north (1 of 2)") : QString("north (2 of 3)"));
    QCOMPARE(fixture.NextButton()->isEnabled(), true);
    QCOMPARE(fixture.PreviousButton()->isEnabled(), !succeeds);
}

void TestReportTableScreen::RejectedOrExportedDeletesNothing()
{
    TableFixture fixture;
    fixture.measurements.MakeSite("north");
    fixture.Open("north", ReportMode::Site);
    QTest::mouseClick(fixture.Child<QPushButton>("DeleteButton"), Qt::LeftButton);
    fixture.tick.Fire();
    QTest::mousePress(fixture.Prompt()->GetRejectButton(), Qt::LeftButton);
    // Reject acts on the press, but the prompt closes only after the next tick.
    QVERIFY(fixture.Prompt()->isVisible());
    fixture.tick.Fire();
    QVERIFY(!fixture.Prompt()->isVisible());
    QCOMPARE(fixture.deleteCommand.executions, 0);

    // Without storage the delete button shows no prompt and runs nothing.
    fixture.model.paths.storageAvailable = false;
    QTest::mouseClick(fixture.Child<QPushButton>("DeleteButton"), Qt::LeftButton);
    fixture.tick.Fire();
    QVERIFY(!fixture.Prompt()->isVisible());
    QCOMPARE(fixture.deleteCommand.executions, 0);
}

TARVELL_GUI_TEST_MAIN(TestReportTableScreen)
#include "tst_reporttablescreen.moc"
