/*
 * Exercises the screenshot button's controller through QtTest. A Rig builds an application model
 * whose partition root is the mapped backed folder, wires in a recording view manager and the
 * controller, and removes the screenshot folder before and after each test. Tests call Enable and
 * then TakeScreenshot, and then inspect the folder, the recorded storage calls, the lock count and
 * the error log. generateScreenshotName is also checked on its own against temporary folders of
 * empty files. Data-driven tests plant links, FIFOs or files where the folder or a picture name
 * would go.
 */
#include "ScreenShotButtonViewController.h"

#include "DevicePath.h"
#include "GuiTestApplicationModel.h"
#include "PartitionFiles.h"
#include "RecordingCommand.h"
#include "RecordingViewManager.h"
#include "StorageCalls.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace
{
// Every test reads and clears the folder through DevicePath::Map, so the tests and the Rig all use
// one mapped location under the partition root given to the controller.
QString ScreenshotFolder()
{
    return DevicePath::Map(QStringLiteral("/opt/tarvell/backed/screenshots"));
}

// A view manager whose display cannot be pictured.
class BlindViewManager : public RecordingViewManager
{
public:
    // Returning null lets a test check that a display which cannot be pictured leaves no file and
    // logs one error.
    QImage* TakeFullScreenshot() override { return nullptr; }
};

// The screenshot button's controller, enabled, on a data partition whose folder exists
// and whose screenshot folder does not yet.
struct Rig
{
    // Member order matters: button and command are declared before controller, so they exist when
    // their addresses reach its constructor. The model's paths and view manager are filled in
    // before Construct is given the model.
    Rig()
        : controller(&button, &command)
    {
        // Starting with no screenshot folder lets each test see whether the press created it.
        QDir(ScreenshotFolder()).removeRecursively();
        // The partition root must exist for the controller to make its folder inside it.
        QVERIFY(QDir().mkpath(DevicePath::Map(QStringLiteral("/opt/tarvell/backed"))));
        // The partition's root: the button makes its folder there, as one of its own.
        model.paths.directory = QDir(DevicePath::Map(QStringLiteral("/opt/tarvell/backed")));
        model.viewManager = &views;
        controller.Construct(&model);
    }
    // Removing the folder on destruction keeps one test's pictures out of the next test's file
    // list.
    ~Rig() { QDir(ScreenshotFolder()).removeRecursively(); }

    // Lists files sorted by name; without QDir::System, FIFOs are left out, so a planted FIFO
    // never appears in the compared lists.
    QStringList Files() const { return QDir(ScreenshotFolder()).entryList(QDir::Files, QDir::Name); }

    GuiTestApplicationModel model;
    RecordingViewManager views;
    QPushButton button;
    RecordingCommand command;
    ScreenShotButtonViewController controller;
};

// Creates an empty file: opening for writing creates it, and the QFile destructor closes it.
void Touch(const QString& directory, const QString& name)
{
    QFile file(QDir(directory).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
}
}

class TestScreenShotButtonViewController : public QObject
{
    Q_OBJECT

private slots:
    void TheButtonIsHiddenAndTheCommandUnused();
    void NamesWalkUpFromTheNumber_data();
    void NamesWalkUpFromTheNumber();
    void PressesSaveFullScreenJpegsInTurn();
    void NothingBeforeEnableOrWithoutSpace_data();
    void NothingBeforeEnableOrWithoutSpace();
    void SpaceIsCheckedBeforeTheFolderIsTouched();
    void AFailedSaveIsLoggedAndReleasesTheLock();
    void ManyExistingPictures();
    void WhatStandsInTheFolderPlaceGoes_data();
    void WhatStandsInTheFolderPlaceGoes();
    void AnythingStandingAtANameTakesItsNumber_data();
    void AnythingStandingAtANameTakesItsNumber();
};

// Construction alone, with no Construct or Enable, hides a button that was shown and leaves the
// command unexecuted.
void TestScreenShotButtonViewController::TheButtonIsHiddenAndTheCommandUnused()
{
    QPushButton button;
    button.show();
    RecordingCommand command;
    ScreenShotButtonViewController controller(&button, &command);
    QVERIFY(button.isHidden());
    QVERIFY(!controller.isVisible());
    QCOMPARE(command.executions, 0);
}

// Each row gives the files present, the number to start from and the name expected. The search
// starts at from and moves up past each taken number, zero-padded to three digits.
void TestScreenShotButtonViewController::NamesWalkUpFromTheNumber_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QStringList() << 0 << "KTX000.JPG";
    QTest::newRow("from 7") << QStringList() << 7 << "KTX007.JPG";
    QTest::newRow("from 42") << QStringList() << 42 << "KTX042.JPG";
    QTest::newRow("one present") << QStringList{"KTX000.JPG"} << 0 << "KTX001.JPG";
    QTest::newRow("a gap is reused") << QStringList{"KTX000.JPG", "KTX002.JPG"} << 0 << "KTX001.JPG";
    // With 000 through 999 all taken the walk reaches 1000, giving KTX1000, so three digits is a
    // minimum width rather than a fixed one.
    QStringList thousand;
    for (int i = 0; i < 1000; ++i)
        thousand.append(QStringLiteral("KTX%1.JPG").arg(i, 3, 10, QLatin1Char('0')));
    QTest::newRow("000 to 999 present") << thousand << 0 << "KTX1000.JPG";
    // A picture of the older naming keeps its number.
    QTest::newRow("older name skipped")
        << QStringList{"KTX000.JPG", "KTX001.JPG", "KTX002.JPG", "KTX003.JPG", "KTX004.JPG", "TVA005.PNG"}
        << 0 << "KTX006.JPG";
    // A TVA PNG alone still claims its number, so 000 is skipped and 001 is chosen.
    QTest::newRow("older name alone") << QStringList{"TVA000.PNG"} << 0 << "KTX001.JPG";
    // Other files of the older naming do not count.
    QTest::newRow("older JPG ignored") << QStringList{"TVA000.JPG", "KTX000.PNG"} << 0 << "KTX000.JPG";
}

// The controller is built with a null button. The result is the full path joined to the given
// folder, and only the names of the touched files matter.
void TestScreenShotButtonViewController::NamesWalkUpFromTheNumber()
{
    QFETCH(QStringList, present);
    QFETCH(int, from);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    for (const QString& name : present)
        Touch(folder.path(), name);
    RecordingCommand command;
    ScreenShotButtonViewController controller(nullptr, &command);
    QCOMPARE(controller.generateScreenshotName(folder.path(), from), QDir(folder.path()).filePath(expected));
}

// Two presses on an enabled rig give KTX000 then KTX001, each decoded as an 800 by 480 JPEG, from
// exactly two TakeFullScreenshot calls.
void TestScreenShotButtonViewController::PressesSaveFullScreenJpegsInTurn()
{
    Rig rig;
    rig.controller.Enable();
    rig.controller.TakeScreenshot();
    rig.controller.TakeScreenshot();
    QCOMPARE(rig.Files(), QStringList({"KTX000.JPG", "KTX001.JPG"}));
    for (const QString& name : rig.Files()) {
        QImageReader reader(QDir(ScreenshotFolder()).filePath(name));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(800, 480));
    }
    QCOMPARE(rig.views.calls.count(QStringLiteral("TakeFullScreenshot")), 2);
    // After the presses no storage lock remains, no error is logged and the command never runs.
    QCOMPARE(rig.model.paths.locks, 0);
    QVERIFY(rig.model.log.errors.isEmpty());
    QCOMPARE(rig.command.executions, 0);
}

// Whatever a USB host left in the screenshot folder's place goes and the folder is made:
// a link or FIFO is removed, a file moved whole to a hidden name beside it. The picture
// is written on the partition, nothing into the folder a link named.
void TestScreenShotButtonViewController::WhatStandsInTheFolderPlaceGoes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link out of the partition") << "link";
    QTest::newRow("file") << "file";
    QTest::newRow("FIFO") << "FIFO";
}

// The data column picks what is planted at the folder's own path before the press; afterwards a
// real directory, not a link, must stand there holding one picture.
void TestScreenShotButtonViewController::WhatStandsInTheFolderPlaceGoes()
{
    QFETCH(QString, kind);
    Rig rig;
    QTemporaryDir outside;
    // A file standing in the folder's place is expected at this hidden name beside it. Removing it
    // first keeps a leftover from an earlier run from passing the content check.
    const QString aside = DevicePath::Map(QStringLiteral("/opt/tarvell/backed/.screenshots.moved"));
    QFile::remove(aside);
    if (kind == "link") {
        // The link points outside the partition; that outside folder must still be empty after the
        // press.
        QVERIFY(QFile::link(outside.path(), ScreenshotFolder()));
    } else if (kind == "file") {
        QFile file(ScreenshotFolder());
        // 12 is the byte length of the written text, so the whole text is known to be on disk
        // before the press.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("a USB host's") == 12);
    } else {
        // mkfifo returns 0 on success, so the FIFO is in place before Enable.
        QCOMPARE(::mkfifo(QFile::encodeName(ScreenshotFolder()).constData(), 0600), 0);
    }
    rig.controller.Enable();
    rig.controller.TakeScreenshot();
    QVERIFY(QFileInfo(ScreenshotFolder()).isDir() && !QFileInfo(ScreenshotFolder()).isSymLink());
    QCOMPARE(rig.Files(), QStringList{"KTX000.JPG"});
    QVERIFY(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QFile moved(aside);
    // Only the file case leaves content at the hidden name. For a link or FIFO that name must be
    // missing or empty, and both read as an empty array.
    QCOMPARE(moved.open(QIODevice::ReadOnly) ? moved.readAll() : QByteArray(),
             kind == "file" ? QByteArray("a USB host's") : QByteArray());
    QFile::remove(aside);
}

// Whatever a USB host left at a screenshot's name, a link whose target is missing
// included, takes that number: the press saves under the next one, and nothing is
// created where the link points.
void TestScreenShotButtonViewController::AnythingStandingAtANameTakesItsNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("dangling link out of the partition") << "KTX000.JPG" << "dangling link";
    QTest::newRow("dangling link at the older name") << "TVA000.PNG" << "dangling link";
    QTest::newRow("FIFO") << "KTX000.JPG" << "FIFO";
}

// The named entry is planted inside an existing folder, and the press must leave it untouched and
// save the next number.
void TestScreenShotButtonViewController::AnythingStandingAtANameTakesItsNumber()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    Rig rig;
    // The folder is made first so the planted entry can sit in it.
    QVERIFY(QDir().mkpath(ScreenshotFolder()));
    const QString entry = QDir(ScreenshotFolder()).filePath(name);
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("elsewhere.JPG"));
    if (kind == "dangling link")
        QVERIFY(QFile::link(target, entry));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
    // The entry's kind is recorded before the press, so the test can prove the press left it as it
    // was.
    const PartitionFiles::Kind before = PartitionFiles::KindOf(entry);

    rig.controller.Enable();
    rig.controller.TakeScreenshot();

    // QDir::System is included so that a FIFO or any other special file created at the link target
    // would also be counted.
    QVERIFY(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
    QCOMPARE(PartitionFiles::KindOf(entry), before);
    // KTX001 is expected in every row, including the TVA000.PNG row, because an older-named entry
    // at number 0 also takes that number.
    const QString saved = QDir(ScreenshotFolder()).filePath(QStringLiteral("KTX001.JPG"));
    QCOMPARE(PartitionFiles::KindOf(saved), PartitionFiles::Kind::File);
    QCOMPARE(QImageReader(saved).format(), QByteArray("jpeg"));
    QCOMPARE(rig.Files(), QStringList{"KTX001.JPG"});
    QCOMPARE(rig.model.paths.locks, 0);
    QVERIFY(rig.model.log.errors.isEmpty());
}

// Each row blocks the press one way: not yet enabled, storage not available, or no free space.
void TestScreenShotButtonViewController::NothingBeforeEnableOrWithoutSpace_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("space");
    QTest::newRow("before Enable") << false << true << true;
    QTest::newRow("partition exported over USB") << true << false << true;
    QTest::newRow("partition full") << true << true << false;
}

void TestScreenShotButtonViewController::NothingBeforeEnableOrWithoutSpace()
{
    QFETCH(bool, enabled);
    QFETCH(bool, available);
    QFETCH(bool, space);
    Rig rig;
    // The fake paths report availability and free space from these two flags.
    rig.model.paths.storageAvailable = available;
    rig.model.paths.freeSpace = space;
    if (enabled)
        rig.controller.Enable();
    rig.controller.TakeScreenshot();
    // Not even the folder is created on a partition that is not ours to touch.
    QVERIFY(!QFileInfo::exists(ScreenshotFolder()));
    // The press stops before locking storage or asking the view manager for a picture, and no lock
    // remains.
    QVERIFY(!rig.model.paths.calls.contains(QStringLiteral("LockStorage")));
    QVERIFY(rig.views.calls.isEmpty());
    QCOMPARE(rig.model.paths.locks, 0);
}

// onLock runs at the moment LockStorage is called and records whether the folder existed then. The
// expected call order, together with the folder being absent at lock time, shows that space is
// checked first and the folder is made only under the lock.
void TestScreenShotButtonViewController::SpaceIsCheckedBeforeTheFolderIsTouched()
{
    Rig rig;
    bool folderAtLock = true;
    // Defaulting to true makes the later check fail if onLock is never called.
    rig.model.paths.onLock = [&folderAtLock] { folderAtLock = QFileInfo::exists(ScreenshotFolder()); };
    rig.controller.Enable();
    rig.controller.TakeScreenshot();
    QCOMPARE(rig.model.paths.calls,
             QStringList({"HasFreeSpace", "LockStorage", "UnlockStorage"}));
    QVERIFY(!folderAtLock);
    QCOMPARE(rig.Files(), QStringList({"KTX000.JPG"}));
}

void TestScreenShotButtonViewController::AFailedSaveIsLoggedAndReleasesTheLock()
{
    {
        // The screenshot folder's place is taken by a file that the card will not move:
        // nothing can be created there.
        Rig rig;
        QFile blocker(ScreenshotFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        {
            // The removal failures last only for this inner scope, so they affect the press but
            // not the checks or cleanup.
            StorageCalls::FailingRemovals stuck(QStringLiteral("/backed/screenshots"));
            rig.controller.Enable();
            rig.controller.TakeScreenshot();
        }
        QCOMPARE(rig.model.paths.locks, 0);
        // Even though the save fails, storage is unlocked exactly once and one error is logged.
        QCOMPARE(rig.model.paths.calls.count(QStringLiteral("UnlockStorage")), 1);
        QCOMPARE(rig.model.log.errors.size(), 1);
        // The blocking file is still a file afterwards; it is removed by hand before the next Rig
        // is built.
        QVERIFY(QFileInfo(ScreenshotFolder()).isFile());
        QFile::remove(ScreenshotFolder());
    }
    {
        // The display could not be pictured: no file, not even an empty one.
        Rig rig;
        BlindViewManager blind;
        // Swapping in the blind manager after the Rig is built makes the next press get a null
        // picture.
        rig.model.viewManager = &blind;
        rig.controller.Enable();
        rig.controller.TakeScreenshot();
        QCOMPARE(rig.model.paths.locks, 0);
        QCOMPARE(rig.model.log.errors.size(), 1);
        QVERIFY(rig.Files().isEmpty());
        // The next press that works takes the first number.
        rig.model.viewManager = &rig.views;
        rig.controller.TakeScreenshot();
        QCOMPARE(rig.Files(), QStringList({"KTX000.JPG"}));
    }
}

// 5000 empty pictures, 000 to 4999, are planted first; the next free number is 5000 and the press
// must add exactly one file.
void TestScreenShotButtonViewController::ManyExistingPictures()
{
    Rig rig;
    QVERIFY(QDir().mkpath(ScreenshotFolder()));
    for (int i = 0; i < 5000; ++i)
        Touch(ScreenshotFolder(), QStringLiteral("KTX%1.JPG").arg(i, 3, 10, QLatin1Char('0')));
    rig.controller.Enable();
    rig.controller.TakeScreenshot();
    QVERIFY(QFileInfo::exists(QDir(ScreenshotFolder()).filePath(QStringLiteral("KTX5000.JPG"))));
    QCOMPARE(rig.Files().size(), 5001);
}

TARVELL_GUI_TEST_MAIN(TestScreenShotButtonViewController)
#include "tst_screenshotbuttonviewcontroller.moc"
