/*
 * Tests the normal and zoomed help screens, which page through one shared HelpPdfModel, so a page
 * turned on one screen is still shown on the other. Each rig writes a manual PDF at the mapped
 * device path before the model is built, and cleanup removes it after each test. The tests read
 * the page counter, the five navigation button flags and the rendered page image. They cover a
 * three-page and a one-page manual, a block drawn on page 2 at both scales, missing, empty and
 * corrupt files, and the Help button on the preferences screen.
 */
#include "HelpScreen.h"
#include "HelpScreenZoomed.h"
#include "PreferencesScreen.h"

#include "DevicePath.h"
#include "GrabWidget.h"
#include "HelpPdfModel.h"
#include "ServiceScreenRig.h"
#include "TarvellTest.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace
{
QString ManualPath()
{
    return DevicePath::Map(QStringLiteral("/etc/Tarvell/tarvell_manual.pdf"));
}

// A US-letter manual of the given number of pages, each with its number; page 2 also
// carries a black block over the second quarter of the page in both directions.
bool WriteManual(int pages)
{
    // The directory may not exist yet, and QPdfWriter cannot create it.
    QDir().mkpath(QFileInfo(ManualPath()).absolutePath());
    QPdfWriter writer(ManualPath());
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dpi with zero margins, width() and height() give the whole Letter page in points, 612
    // by 792, so area covers the full page.
    writer.setResolution(72);
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    for (int page = 1; page <= pages; ++page) {
        // newPage is called only between pages, so writing 3 pages yields exactly 3 and not a
        // blank extra one.
        if (page > 1)
            writer.newPage();
        const QRect area(0, 0, writer.width(), writer.height());
        painter.setFont(QFont(QStringLiteral("Arial"), 24));
        painter.drawText(area.adjusted(40, 40, -40, -40), Qt::AlignTop | Qt::AlignLeft,
                         QStringLiteral("Page %1").arg(page));
        // The block spans 0.25 to 0.5 of the width and height, which the scaling test samples.
        if (page == 2)
            painter.fillRect(QRectF(area.width() * 0.25, area.height() * 0.25, area.width() * 0.25,
                                    area.height() * 0.25),
                             Qt::black);
    }
    // The file is finished only when the painter ends, and that result is returned.
    return painter.end();
}

bool WriteFile(const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(ManualPath()).absolutePath());
    QFile file(ManualPath());
    // An empty byte array writes 0 bytes and compares equal, so this gives an existing empty file
    // and returns true.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

struct ManualParts
{
    // The writer runs in the base's constructor, before ServiceScreenRig and before the model
    // member.
    explicit ManualParts(bool (*write)())
        : written(write())
    {
    }
    // Declared before manual, so the file is on disk by the time the HelpPdfModel is constructed.
    bool written;
    HelpPdfModel manual;
};

// Both manual screens over one manual model, as in the program.
struct HelpRig : ManualParts, ServiceScreenRig<HelpScreen>
{
    // By default the manual has 3 pages; tests pass a function pointer to write another file or
    // none.
    explicit HelpRig(bool (*write)() = [] { return WriteManual(3); })
        : ManualParts(write)
        , ServiceScreenRig([this](GuiTestApplicationModel& m) { m.helpPdfModel = &manual; })
        , zoomed(nullptr)
    {
        zoomed.resize(800, 480);
        // The zoomed screen is built by hand the way the rig builds the main screen, with the same
        // model and tick provider.
        zoomed.Construct(&model);
        zoomed.SetAnimationTimerProvider(&model);
    }
    QString Counter(QWidget* on) const { return on->findChild<QLabel*>(QStringLiteral("PageCounter"))->text(); }
    QPushButton* ButtonOn(QWidget* on, const char* name) const
    {
        return on->findChild<QPushButton*>(QLatin1String(name));
    }
    QImage Page(QWidget* on) const
    {
        return on->findChild<QLabel*>(QStringLiteral("HelpView"))->pixmap(Qt::ReturnByValue).toImage();
    }
    // Which of previous, beginning, next, end and zoom-in are enabled, in that order.
    QString Enabled(QWidget* on) const
    {
        // For example "00111" on the first of three pages: previous and beginning off, next, end
        // and zoom-in on.
        QString flags;
        for (const char* name : {"PreviousButton", "BeginningButton", "NextButton", "EndButton", "ZoomInButton"})
            flags += ButtonOn(on, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return flags;
    }

    HelpScreenZoomed zoomed;
};
}

class TestHelpScreens : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void PagingOnTheHelpScreen();
    void ZoomedScreenTurnsTheSamePage();
    void ABlockOnPageTwoShowsWhereScaled();
    void OnePageManual();
    void WithoutAReadableManual_data();
    void WithoutAReadableManual();
    void OptionsScreenOpensTheManual();
};

void TestHelpScreens::cleanup()
{
    // Runs after every test and row, so a manual from one test never reaches the next and the
    // "missing" row really has no file.
    QFile::remove(ManualPath());
}

void TestHelpScreens::PagingOnTheHelpScreen()
{
    HelpRig rig;
    QVERIFY(rig.written);
    rig.Appear();
    QCOMPARE(rig.Counter(&rig.screen), QStringLiteral("1/3"));
    QCOMPARE(rig.Enabled(&rig.screen), QStringLiteral("00111"));
    QVERIFY(!rig.Button("ZoomOutButton")->isEnabled());
    QVERIFY(!rig.Page(&rig.screen).isNull());
    GrabWidget(&rig.screen, QStringLiteral("help-first"), true);

    QTest::mouseClick(rig.Button("EndButton"), Qt::LeftButton);
    QCOMPARE(rig.Counter(&rig.screen), QStringLiteral("3/3"));
    // On the last page next and end turn off, while zoom-in stays available.
    QCOMPARE(rig.Enabled(&rig.screen), QStringLiteral("11001"));
    QTest::mouseClick(rig.Button("PreviousButton"), Qt::LeftButton);
    QCOMPARE(rig.Counter(&rig.screen), QStringLiteral("2/3"));
    QCOMPARE(rig.Enabled(&rig.screen), QStringLiteral("11111"));
    QTest::mouseClick(rig.Button("BeginningButton"), Qt::LeftButton);
    QCOMPARE(rig.Counter(&rig.screen), QStringLiteral("1/3"));

    QTest::mouseClick(rig.Button("ZoomInButton"), Qt::LeftButton);
    // Zoom-in asks the view manager for screen 12.
    QCOMPARE(rig.views.calls, QStringList({"PresentScreen 12"}));
    // At least the five navigation buttons are registered with the buzzer.
    QCOMPARE(rig.model.buzzer.validWidgets.size() >= 5, true);
}

void TestHelpScreens::ZoomedScreenTurnsTheSamePage()
{
    HelpRig rig;
    rig.Appear();
    rig.screen.hide();
    // The zoomed screen is shown by hand, so the title bar is hidden by its ScreenWillAppear.
    rig.zoomed.ScreenWillAppear(&rig.model);
    rig.zoomed.show();
    QCOMPARE(rig.views.calls, QStringList({"HideTitleBar"}));
    // The zoomed page is drawn 600 pixels wide, against 491 on the normal screen.
    QCOMPARE(rig.Page(&rig.zoomed).width(), 600);
    QTest::mouseClick(rig.ButtonOn(&rig.zoomed, "NextButton"), Qt::LeftButton);
    QTest::mouseClick(rig.ButtonOn(&rig.zoomed, "NextButton"), Qt::LeftButton);
    QCOMPARE(rig.Counter(&rig.zoomed), QStringLiteral("3/3"));
    // The zoomed screen keeps its zoom-in button off on every page.
    QCOMPARE(rig.Enabled(&rig.zoomed), QStringLiteral("11000"));
    GrabWidget(&rig.zoomed, QStringLiteral("help-zoomed"), true);

    // Zoom out: back through the command, the title bar again, the same page smaller.
    QTest::mousePress(rig.ButtonOn(&rig.zoomed, "ZoomOutButton"), Qt::LeftButton);
    // Zoom-out goes through command 0 and not the view manager.
    QCOMPARE(rig.commands[0].executions, 1);
    rig.zoomed.hide();
    QCOMPARE(rig.views.calls, QStringList({"HideTitleBar", "ShowTitleBar"}));
    rig.Appear();
    // The normal screen shows page 3 because the model is shared.
    QCOMPARE(rig.Counter(&rig.screen), QStringLiteral("3/3"));
    QCOMPARE(rig.Page(&rig.screen).width(), 491);
    QCOMPARE(rig.Enabled(&rig.screen), QStringLiteral("11001"));
}

void TestHelpScreens::ABlockOnPageTwoShowsWhereScaled()
{
    HelpRig rig;
    rig.Appear();
    QTest::mouseClick(rig.Button("NextButton"), Qt::LeftButton);
    for (QWidget* on : {static_cast<QWidget*>(&rig.screen), static_cast<QWidget*>(&rig.zoomed)}) {
        if (on == &rig.zoomed)
            rig.zoomed.ScreenWillAppear(&rig.model);
        const QImage page = rig.Page(on);
        QVERIFY(!page.isNull());
        const int w = page.width();
        const int h = page.height();
        // Inside the block, and well outside it on every side.
        QVERIFY(qGray(page.pixel(w * 3 / 8, h * 3 / 8)) < 60);
        for (const QPoint& outside : {QPoint(w / 8, h * 3 / 8), QPoint(w * 5 / 8, h * 3 / 8),
                                      QPoint(w * 3 / 8, h / 8 + h / 16), QPoint(w * 3 / 8, h * 5 / 8)})
            QVERIFY2(qGray(page.pixel(outside)) > 200, qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
        // Just inside the block's corners.
        QVERIFY(qGray(page.pixel(w / 4 + 3, h / 4 + 3)) < 60);
        QVERIFY(qGray(page.pixel(w / 2 - 3, h / 2 - 3)) < 60);
    }
    GrabWidget(&rig.screen, QStringLiteral("help-page2"), true);
}

void TestHelpScreens::OnePageManual()
{
    HelpRig rig([] { return WriteManual(1); });
    rig.Appear();
    QCOMPARE(rig.Counter(&rig.screen), QStringLiteral("1/1"));
    // A single page leaves only zoom-in enabled.
    QCOMPARE(rig.Enabled(&rig.screen), QStringLiteral("00001"));
}

void TestHelpScreens::WithoutAReadableManual_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("missing") << false << QByteArray();
    QTest::newRow("empty") << true << QByteArray();
    QTest::newRow("corrupt") << true << QByteArray("%PDF-1.4\nnot really a manual\n");
}

void TestHelpScreens::WithoutAReadableManual()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, contents);
    // The rig takes a plain function pointer, and only a lambda without captures converts to one,
    // so the row's values reach it through statics.
    static bool filePresent;
    static QByteArray bytes;
    filePresent = present;
    bytes = contents;
    // For the "missing" row nothing is written and true is returned, so the file stays absent.
    HelpRig rig([] { return filePresent ? WriteFile(bytes) : true; });
    QVERIFY(rig.written);
    QCOMPARE(QFile::exists(ManualPath()), present);
    rig.Appear();
    // A missing, empty or corrupt manual gives 0 pages, shown as "0/0", with every button off on
    // both screens.
    QCOMPARE(rig.Counter(&rig.screen), QStringLiteral("0/0"));
    QCOMPARE(rig.Enabled(&rig.screen), QStringLiteral("00000"));
    QCOMPARE(rig.Counter(&rig.zoomed), QStringLiteral("0/0"));
    QCOMPARE(rig.Enabled(&rig.zoomed), QStringLiteral("00000"));
    // Next does nothing when there are no pages.
    QTest::mouseClick(rig.Button("NextButton"), Qt::LeftButton);
    QCOMPARE(rig.Counter(&rig.screen), QStringLiteral("0/0"));
    GrabWidget(&rig.screen, QStringLiteral("help-nomanual"), true);
}

void TestHelpScreens::OptionsScreenOpensTheManual()
{
    ServiceScreenRig<PreferencesScreen> rig;
    rig.Appear();
    QPushButton* help = rig.Button("HelpButton");
    QVERIFY(help);
    // The button's place on the 800 by 480 screen is checked exactly.
    QCOMPARE(help->geometry(), QRect(685, 340, 96, 96));
    QCOMPARE(rig.Label("HelpLabel")->text(), QStringLiteral("Help"));
    QCOMPARE(rig.Label("HelpLabel")->geometry(), QRect(677, 441, 111, 21));
    QVERIFY(rig.model.buzzer.validWidgets.contains(help));
    QTest::mousePress(help, Qt::LeftButton);
    // The Help button asks for screen 11, while zoom-in on the help screen asks for 12.
    QCOMPARE(rig.views.calls, QStringList({"PresentScreen 11"}));
    GrabWidget(&rig.screen, QStringLiteral("options-help"), true);
}

TARVELL_GUI_TEST_MAIN(TestHelpScreens)
#include "tst_helpscreens.moc"
