/*
 * Checks the pictures compiled into the resource collection. Each listed file must load as QImage,
 * QPixmap and QIcon at its listed size, and each PNG must carry alpha. The three resource folders
 * must hold exactly the listed files, a path without its ".png" must still resolve, and the
 * resource named Tarvell must be able to be unregistered and registered again. kCollection is the
 * one list read by both the per-file test and the whole-set test. Adding, removing or renaming a
 * picture means changing it and the counts checked in TheCollectionHoldsExactlyTheNamedFiles.
 */
#include "TarvellTest.h"

#include <QDirIterator>
#include <QIcon>
#include <QImage>
#include <QPixmap>

// The picture collection that the screens and the PDF reports load by name: every file
// must be there, under its exact name, at the size it is drawn for.
namespace {

// A picture's path relative to the resource root, and the width and height its file must have.
struct Entry
{
    const char* path; // under ":/"
    int width;
    int height;
};

// Paths may contain spaces, and each one must match the resource name exactly. The count test
// expects 103 entries.
const Entry kCollection[] = {
    {"pdf/TitleImageSplash.jpg", 188, 120},
    {"pdf/PdfReportTitleSplash.jpg", 188, 120},
    {"pdf/LogoImageSplashCorvane.jpg", 192, 84},
    {"pictures/unit_flat_and_level.jpg", 360, 220},
    {"pictures/calibration-flat.png", 360, 220},
    {"pictures/calibration-tilted.png", 360, 220},
    {"pictures/placeholder.png", 800, 480},
    {"icons/hourglass-icon-128.png", 128, 128},
    {"icons/dfu-icon-96.png", 96, 96},
    {"icons/action-right-double-icon-72.png", 72, 72},
    {"icons/screenshot-icon-48.png", 48, 48},
    {"icons/Apps-Bluetooth-Active-icon-128.png", 128, 128},
    {"icons/shutdown-icon-128.png", 128, 128},
    {"icons/TextClose-38.png", 38, 38},
    {"icons/Apps-Dialog-Close-icon-72.png", 72, 72},
    {"icons/filter-icon-96.png", 96, 96},
    {"icons/action-left-double-icon-72.png", 72, 72},
    {"icons/Bluetooth-icon-disabled-96.png", 96, 96},
    {"icons/protractor-icon-128.png", 128, 128},
    {"icons/pause-icon-24.png", 24, 24},
    {"icons/warning-icon-128.png", 128, 128},
    {"icons/back-icon-128.png", 128, 128},
    {"icons/help-icon-128.png", 128, 128},
    {"icons/Apps-Go-Left-icon-72.png", 72, 72},
    {"icons/fail-icon-128.png", 128, 128},
    {"icons/settings-128.png", 128, 128},
    {"icons/info-icon-128.png", 128, 128},
    {"icons/Home-icon-128.png", 128, 128},
    {"icons/Categories-preferences-system-icon-128.png", 128, 128},
    {"icons/Document-search-icon-72.png", 72, 72},
    {"icons/pencil-icon-96.png", 96, 96},
    {"icons/sound4-off-icon-96.png", 96, 96},
    {"icons/satellite-icon-128.png", 128, 128},
    {"icons/Apps-Network-icon-96.png", 96, 96},
    {"icons/sound4-on-icon-96.png", 96, 96},
    {"icons/uwave_antenna_icon.png", 200, 200},
    {"icons/self-test-icon-72.png", 72, 72},
    {"icons/view-icon-96.png", 96, 96},
    {"icons/Document-search-icon-128.png", 128, 128},
    {"icons/uwave_antenna_2.png", 200, 200},
    {"icons/uwave_antenna_3.png", 200, 200},
    {"icons/camera-status-off-icon-96.png", 96, 96},
    {"icons/Actions-document-save-icon-128.png", 128, 128},
    {"icons/Apps-Go-Right-icon-96.png", 96, 96},
    {"icons/action-left-icon-72.png", 72, 72},
    {"icons/target-logo-128.png", 128, 128},
    {"icons/crosshair-128.png", 128, 128},
    {"icons/Camera-icon-128.png", 128, 128},
    {"icons/help-icon-96.png", 96, 96},
    {"icons/help-icon-72.png", 72, 72},
    {"icons/Cell Antenna 200x200.png", 200, 200},
    {"icons/zoom-in-icon-72.png", 72, 72},
    {"icons/zoom-out-icon-72.png", 72, 72},
    {"icons/Actions-document-save-icon-72.png", 72, 72},
    {"icons/calibration-icon-96.png", 96, 96},
    {"icons/Apps-User-Online-icon-96.png", 96, 96},
    {"icons/action-right-icon-72.png", 72, 72},
    {"icons/play-icon-24.png", 24, 24},
    {"icons/switch-on-98x48.png", 98, 48},
    {"icons/key-icon-96.png", 96, 96},
    {"icons/switch-off-98x48.png", 98, 48},
    {"icons/search-icon-96.png", 96, 96},
    {"icons/key-icon-72.png", 72, 72},
    {"icons/Compass-Blue-icon-128.png", 128, 128},
    {"icons/Bluetooth-icon-48.png", 48, 48},
    {"icons/Bluetooth-icon-96.png", 96, 96},
    {"icons/tape-measure-icon-128.png", 128, 128},
    {"icons/action-down-icon-72.png", 72, 72},
    {"icons/Apps-Dialog-Close-icon-128.png", 128, 128},
    {"icons/camera-status-icon-96.png", 96, 96},
    {"icons/delete-icon-96.png", 96, 96},
    {"icons/Apps-Dialog-Apply-icon-128.png", 128, 128},
    {"icons/Camera-icon-72.png", 72, 72},
    {"icons/action-up-icon-72.png", 72, 72},
    {"icons/Camera-icon-96.png", 96, 96},
    {"icons/monitor-icon-128.png", 128, 128},
    {"icons/clear-icon-24.png", 24, 24},
    {"icons/pignon-128.png", 128, 128},
    {"icons/clear-icon-32.png", 32, 32},
    {"icons/factory-reset-icon-72.png", 72, 72},
    {"icons/preferences_system_power_management-128.png", 128, 128},
    {"icons/Empy Folder 128x128.png", 128, 128},
    {"icons/brightness-up-128x128.png", 128, 128},
    {"icons/clock-icon-96.png", 96, 96},
    {"icons/new-york-city-skyline.png", 800, 480},
    {"icons/Actions-edit-delete-icon-96.png", 96, 96},
    {"icons/radio-selected.png", 48, 48},
    {"icons/reset-icon-128.png", 128, 128},
    {"icons/Apps-File-Manager-icon-96.png", 96, 96},
    {"icons/success-icon-128.png", 128, 128},
    {"icons/Actions-edit-delete-icon-32.png", 32, 32},
    {"icons/Apps-Go-Down-icon-96.png", 96, 96},
    {"icons/Aligner background.png", 800, 480},
    {"icons/brightness-down-128x128.png", 128, 128},
    {"icons/power-icon-128.png", 128, 128},
    {"icons/unselected-icon-32.png", 32, 32},
    {"icons/selected-icon-32.png", 32, 32},
    {"icons/Apps-Go-Up-icon-96.png", 96, 96},
    {"icons/Black-Settings 128x128.png", 128, 128},
    {"icons/info-button-icon-72.png", 72, 72},
    {"icons/reset-icon-72.png", 72, 72},
    {"icons/radio-unselected.png", 48, 48},
    {"icons/Apps-Go-Left-icon-128.png", 128, 128},
};

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void EachPictureLoadsAtItsSize_data();
    void EachPictureLoadsAtItsSize();
    void TheCollectionHoldsExactlyTheNamedFiles();
    void APathWithoutItsExtensionFindsThePicture_data();
    void APathWithoutItsExtensionFindsThePicture();
    void TheCollectionCanBeRegisteredByName();
};

void TestPictures::EachPictureLoadsAtItsSize_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // Each row is named by its path, so a failure names the picture, and ":/" is prefixed to reach
    // the resource.
    for (const Entry& entry : kCollection)
        QTest::newRow(entry.path) << QStringLiteral(":/") + QString::fromLatin1(entry.path)
                                  << QSize(entry.width, entry.height);
}

void TestPictures::EachPictureLoadsAtItsSize()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
    // PNG files must carry an alpha channel. JPEG files are not checked for one.
    if (path.endsWith(QLatin1String(".png"))) {
        QVERIFY(image.hasAlphaChannel());
    }
    // Loaded through the toolkit's other classes, as the screens do.
    QCOMPARE(QPixmap(path).size(), size);
    QVERIFY(!QIcon(path).isNull());
}

void TestPictures::TheCollectionHoldsExactlyTheNamedFiles()
{
    QStringList expected;
    for (const Entry& entry : kCollection)
        expected << QStringLiteral(":/") + QString::fromLatin1(entry.path);
    QStringList found;
    // All three folders, including subfolders, are walked, so a stray or misnamed file anywhere in
    // them fails the comparison.
    for (const QString& prefix : {QStringLiteral(":/icons"), QStringLiteral(":/pdf"), QStringLiteral(":/pictures")}) {
        QDirIterator it(prefix, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
    }
    // Both lists are sorted because the iterator's order is not defined and QCOMPARE on lists
    // compares them in order.
    expected.sort();
    found.sort();
    QCOMPARE(found.size(), 103);
    QCOMPARE(found, expected);
    // Of the 103 files, 96 are PNGs under icons and 3 are JPEGs under pdf.
    QCOMPARE(found.filter(QRegularExpression(QStringLiteral("^:/icons/.*\\.png$"))).size(), 96);
    QCOMPARE(found.filter(QRegularExpression(QStringLiteral("^:/pdf/.*\\.jpg$"))).size(), 3);
}

void TestPictures::APathWithoutItsExtensionFindsThePicture_data()
{
    QTest::addColumn<QString>("path");
    // These paths omit ".png" and are expected to find the same picture.
    QTest::newRow("file manager") << QStringLiteral(":/icons/Apps-File-Manager-icon-96");
    QTest::newRow("dialog close") << QStringLiteral(":/icons/Apps-Dialog-Close-icon-128");
}

void TestPictures::APathWithoutItsExtensionFindsThePicture()
{
    QFETCH(QString, path);
    const QImage bare(path);
    QVERIFY(!bare.isNull());
    // The image loaded from the bare path must equal the one loaded with the extension.
    QCOMPARE(bare, QImage(path + QStringLiteral(".png")));
    QVERIFY(!QIcon(path).pixmap(96, 96).isNull());
}

void TestPictures::TheCollectionCanBeRegisteredByName()
{
    // The library registers its collection when it is loaded; the registration functions
    // that the resource compiler generates for it are reachable by the collection's name.
    const QString picture = QStringLiteral(":/icons/shutdown-icon-128.png");
    QVERIFY(!QImage(picture).isNull());
    // Unregistering the collection by name makes the picture fail to load, which shows that the
    // files come from that registration.
    Q_CLEANUP_RESOURCE(Tarvell);
    QVERIFY(QImage(picture).isNull());
    // Registering it again restores the pictures for any code that runs after this test.
    Q_INIT_RESOURCE(Tarvell);
    QVERIFY(!QImage(picture).isNull());
}

TARVELL_GUI_TEST_MAIN(TestPictures)
#include "tst_pictures.moc"
