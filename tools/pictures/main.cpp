// Draws every picture of the views library's resource collection: the icons of the touch
// screen, the pictures of the calibration and start-up screens and the default images of
// the PDF reports. Each is painted from flat shapes and text; nothing is copied or traced.
// Run by hand after a change; its output is committed under TarvellGUIViews/.
//   QT_QPA_PLATFORM=offscreen tarvell-pictures <TarvellGUIViews folder>

#include "Motifs.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// One table entry: the folder under the output root, the file name, the pixel size passed to both
// the image and PaintMotif, and the motif painted into it.
struct Picture
{
    // Relative to the folder given on the command line; main creates it with mkpath before each
    // picture is written.
    const char* folder; // icons, pdf or pictures
    // Besides naming the file, this picks the format: a name ending in exactly ".jpg"
    // (case-sensitive) is saved as JPEG, anything else as PNG. Names with spaces are used as they
    // stand.
    const char* name;
    int width;
    int height;
    // Several entries share one motif at different sizes, such as Help at 128, 96 and 72, so one
    // drawing routine serves each size.
    Motif motif;
};

// Sizes come from the names; a name without one gets the size at which it is shown.
const Picture kPictures[] = {
    {"pdf", "TitleImageSplash.jpg", 188, 120, Motif::ReportTitle},
    {"pdf", "PdfReportTitleSplash.jpg", 188, 120, Motif::ReportTitle},
    {"pdf", "LogoImageSplashCorvane.jpg", 192, 84, Motif::ReportLogo},
    {"pictures", "unit_flat_and_level.jpg", 360, 220, Motif::UnitFlat},
    {"pictures", "calibration-flat.png", 360, 220, Motif::UnitFlat},
    {"pictures", "calibration-tilted.png", 360, 220, Motif::UnitTilted},
    {"pictures", "placeholder.png", 800, 480, Motif::StartUp},
    {"icons", "hourglass-icon-128.png", 128, 128, Motif::Hourglass},
    {"icons", "dfu-icon-96.png", 96, 96, Motif::FirmwareChip},
    {"icons", "action-right-double-icon-72.png", 72, 72, Motif::DoubleArrowRight},
    {"icons", "screenshot-icon-48.png", 48, 48, Motif::Screenshot},
    {"icons", "Apps-Bluetooth-Active-icon-128.png", 128, 128, Motif::BluetoothActive},
    {"icons", "shutdown-icon-128.png", 128, 128, Motif::Shutdown},
    {"icons", "TextClose-38.png", 38, 38, Motif::PlainCross},
    {"icons", "Apps-Dialog-Close-icon-72.png", 72, 72, Motif::DialogClose},
    {"icons", "filter-icon-96.png", 96, 96, Motif::Funnel},
    {"icons", "action-left-double-icon-72.png", 72, 72, Motif::DoubleArrowLeft},
    {"icons", "Bluetooth-icon-disabled-96.png", 96, 96, Motif::BluetoothOff},
    {"icons", "protractor-icon-128.png", 128, 128, Motif::Protractor},
    {"icons", "pause-icon-24.png", 24, 24, Motif::Pause},
    {"icons", "warning-icon-128.png", 128, 128, Motif::Warning},
    {"icons", "back-icon-128.png", 128, 128, Motif::PlainArrowLeft},
    {"icons", "help-icon-128.png", 128, 128, Motif::Help},
    {"icons", "Apps-Go-Left-icon-72.png", 72, 72, Motif::GoLeft},
    {"icons", "fail-icon-128.png", 128, 128, Motif::Fail},
    {"icons", "settings-128.png", 128, 128, Motif::Gear},
    {"icons", "info-icon-128.png", 128, 128, Motif::Info},
    {"icons", "Home-icon-128.png", 128, 128, Motif::Home},
    {"icons", "Categories-preferences-system-icon-128.png", 128, 128, Motif::Sliders},
    {"icons", "Document-search-icon-72.png", 72, 72, Motif::DocumentSearch},
    {"icons", "pencil-icon-96.png", 96, 96, Motif::Pencil},
    {"icons", "sound4-off-icon-96.png", 96, 96, Motif::SoundOff},
    {"icons", "satellite-icon-128.png", 128, 128, Motif::Satellite},
    {"icons", "Apps-Network-icon-96.png", 96, 96, Motif::Network},
    {"icons", "sound4-on-icon-96.png", 96, 96, Motif::SoundOn},
    {"icons", "uwave_antenna_icon.png", 200, 200, Motif::MicrowaveDish},
    {"icons", "self-test-icon-72.png", 72, 72, Motif::Checklist},
    {"icons", "view-icon-96.png", 96, 96, Motif::Eye},
    {"icons", "Document-search-icon-128.png", 128, 128, Motif::DocumentSearch},
    {"icons", "uwave_antenna_2.png", 200, 200, Motif::MicrowaveDish},
    {"icons", "uwave_antenna_3.png", 200, 200, Motif::MicrowaveLink},
    {"icons", "camera-status-off-icon-96.png", 96, 96, Motif::CameraOff},
    {"icons", "Actions-document-save-icon-128.png", 128, 128, Motif::Floppy},
    {"icons", "Apps-Go-Right-icon-96.png", 96, 96, Motif::GoRight},
    {"icons", "action-left-icon-72.png", 72, 72, Motif::ArrowLeft},
    {"icons", "target-logo-128.png", 128, 128, Motif::Target},
    {"icons", "crosshair-128.png", 128, 128, Motif::Crosshair},
    {"icons", "Camera-icon-128.png", 128, 128, Motif::Camera},
    {"icons", "help-icon-96.png", 96, 96, Motif::Help},
    {"icons", "help-icon-72.png", 72, 72, Motif::Help},
    {"icons", "Cell Antenna 200x200.png", 200, 200, Motif::CellTower},
    {"icons", "zoom-in-icon-72.png", 72, 72, Motif::ZoomIn},
    {"icons", "zoom-out-icon-72.png", 72, 72, Motif::ZoomOut},
    {"icons", "Actions-document-save-icon-72.png", 72, 72, Motif::Floppy},
    {"icons", "calibration-icon-96.png", 96, 96, Motif::SpiritLevel},
    {"icons", "Apps-User-Online-icon-96.png", 96, 96, Motif::User},
    {"icons", "action-right-icon-72.png", 72, 72, Motif::ArrowRight},
    {"icons", "play-icon-24.png", 24, 24, Motif::Play},
    {"icons", "switch-on-98x48.png", 98, 48, Motif::SwitchOn},
    {"icons", "key-icon-96.png", 96, 96, Motif::Key},
    {"icons", "switch-off-98x48.png", 98, 48, Motif::SwitchOff},
    {"icons", "search-icon-96.png", 96, 96, Motif::Magnifier},
    {"icons", "key-icon-72.png", 72, 72, Motif::Key},
    {"icons", "Compass-Blue-icon-128.png", 128, 128, Motif::Compass},
    {"icons", "Bluetooth-icon-48.png", 48, 48, Motif::BluetoothOn},
    {"icons", "Bluetooth-icon-96.png", 96, 96, Motif::BluetoothOn},
    {"icons", "tape-measure-icon-128.png", 128, 128, Motif::TapeMeasure},
    {"icons", "action-down-icon-72.png", 72, 72, Motif::ArrowDown},
    {"icons", "Apps-Dialog-Close-icon-128.png", 128, 128, Motif::DialogClose},
    {"icons", "camera-status-icon-96.png", 96, 96, Motif::CameraOn},
    {"icons", "delete-icon-96.png", 96, 96, Motif::Bin},
    {"icons", "Apps-Dialog-Apply-icon-128.png", 128, 128, Motif::DialogApply},
    {"icons", "Camera-icon-72.png", 72, 72, Motif::Camera},
    {"icons", "action-up-icon-72.png", 72, 72, Motif::ArrowUp},
    {"icons", "Camera-icon-96.png", 96, 96, Motif::Camera},
    {"icons", "monitor-icon-128.png", 128, 128, Motif::Monitor},
    {"icons", "clear-icon-24.png", 24, 24, Motif::Clear},
    {"icons", "pignon-128.png", 128, 128, Motif::Gear},
    {"icons", "clear-icon-32.png", 32, 32, Motif::Clear},
    {"icons", "factory-reset-icon-72.png", 72, 72, Motif::FactoryReset},
    {"icons", "preferences_system_power_management-128.png", 128, 128, Motif::BatteryPlug},
    {"icons", "Empy Folder 128x128.png", 128, 128, Motif::Folder},
    {"icons", "brightness-up-128x128.png", 128, 128, Motif::BrightnessUp},
    {"icons", "clock-icon-96.png", 96, 96, Motif::Clock},
    {"icons", "new-york-city-skyline.png", 800, 480, Motif::Skyline},
    {"icons", "Actions-edit-delete-icon-96.png", 96, 96, Motif::RedCross},
    {"icons", "radio-selected.png", 48, 48, Motif::RadioSelected},
    {"icons", "reset-icon-128.png", 128, 128, Motif::Reset},
    {"icons", "Apps-File-Manager-icon-96.png", 96, 96, Motif::FileManager},
    {"icons", "success-icon-128.png", 128, 128, Motif::Success},
    {"icons", "Actions-edit-delete-icon-32.png", 32, 32, Motif::RedCross},
    {"icons", "Apps-Go-Down-icon-96.png", 96, 96, Motif::GoDown},
    {"icons", "Aligner background.png", 800, 480, Motif::AlignerBackground},
    {"icons", "brightness-down-128x128.png", 128, 128, Motif::BrightnessDown},
    {"icons", "power-icon-128.png", 128, 128, Motif::Power},
    {"icons", "unselected-icon-32.png", 32, 32, Motif::Unselected},
    {"icons", "selected-icon-32.png", 32, 32, Motif::Selected},
    {"icons", "Apps-Go-Up-icon-96.png", 96, 96, Motif::GoUp},
    {"icons", "Black-Settings 128x128.png", 128, 128, Motif::BlackGear},
    {"icons", "info-button-icon-72.png", 72, 72, Motif::Info},
    {"icons", "reset-icon-72.png", 72, 72, Motif::Reset},
    {"icons", "radio-unselected.png", 48, 48, Motif::RadioUnselected},
    {"icons", "Apps-Go-Left-icon-128.png", 128, 128, Motif::GoLeft},
};

} // namespace

// Walks kPictures in table order and writes one file per entry. A wrong argument count exits with
// 2. The first folder or file that cannot be written ends the run with 1, and files already
// written stay on disk. On success it prints how many pictures were written.
int main(int argc, char** argv)
{
    // Created before the argument check because QPainter needs a gui application to draw text on a
    // QImage. The offscreen platform in the usage line lets it run without a display.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <TarvellGUIViews folder>\n", argv[0]);
        return 2;
    }
    // The root is decoded with the local 8-bit encoding so a path typed in the shell keeps its
    // characters. The root need not exist, because mkpath below creates it together with each
    // subfolder.
    const QDir root(QString::fromLocal8Bit(argv[1]));
    // Counts only pictures that were saved; on success it equals the number of table entries.
    int written = 0;
    for (const Picture& picture : kPictures) {
        const QString folder = QString::fromLatin1(picture.folder);
        const QString name = QString::fromLatin1(picture.name);
        // mkpath also succeeds when the folder already exists, so repeating it for every entry in
        // the same folder is harmless.
        if (!root.mkpath(folder)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(root.filePath(folder)));
            return 1;
        }
        // For example "TitleImageSplash.jpg" gives true and "placeholder.png" gives false.
        const bool jpeg = name.endsWith(QLatin1String(".jpg"));
        // JPEG has no alpha: those pictures are painted on an opaque ground.
        QImage image(picture.width, picture.height,
                     jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so every picture is filled first. PNGs start fully
        // transparent, so only what the motif paints is visible.
        image.fill(jpeg ? Qt::white : Qt::transparent);
        {
            // The painter lives in its own block so that it is destroyed, and painting ends,
            // before the image is saved below.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            // The size is passed again so that square icons can scale their 100 x 100 grid and the
            // wide pictures can lay themselves out. For example, a 72 x 72 icon is drawn at 0.72
            // of its grid.
            PaintMotif(painter, picture.motif, QSize(picture.width, picture.height));
        }
        const QString path = root.filePath(folder + QLatin1Char('/') + name);
        // JPEG is written at quality 92. PNG is first converted from premultiplied to straight
        // alpha so that semi-transparent edge pixels are stored with their own colour, then saved
        // with quality argument 9.
        const bool saved = jpeg ? image.save(path, "JPEG", 92)
                                : image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG", 9);
        // A write failure stops the whole run instead of skipping to the next picture.
        if (!saved) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        ++written;
    }
    std::printf("%d pictures written\n", written);
    return 0;
}
