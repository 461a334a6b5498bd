/*
 * Tests shared IScreen behaviour and a few screens directly, without a view manager. A bare
 * IScreen subclass exercises the button-and-caption placement helpers. The alignment screen's
 * title is checked against the model's aligner mode, and the back button against the settings and
 * main menu screens. Also covered are the back button's geometry and rendering, and the single
 * debug line written for a null tick provider.
 */
#include "AlignmentScreen.h"
#include "IScreen.h"
#include "MainMenuScreen.h"
#include "SettingsScreen.h"

#include "DebugCapture.h"
#include "GuiTestApplicationModel.h"
#include "RecordingCommand.h"
#include "TarvellCommand.h"
#include "GrabWidget.h"
#include "TarvellTest.h"

#include <QLabel>
#include <QPushButton>

namespace
{
// A caption whose preferred height the test chooses.
class CaptionOfHeight : public QLabel
{
public:
    // Only the hint's height shows in the results: the placed caption is 100 wide, the size passed
    // to the helpers, not 60.
    explicit CaptionOfHeight(int height)
        : m_height(height)
    {
    }
    QSize sizeHint() const override { return QSize(60, m_height); }

private:
    int m_height;
};

class BareScreen : public IScreen
{
public:
    // Empty title and no-op construct and shutdown, so every geometry seen comes from IScreen's
    // helpers alone.
    BareScreen()
        : IScreen(nullptr, false, false, false, false)
    {
    }
    QString ScreenTitle() override { return QString(); }
    void Construct(IApplicationModel*) override {}
    void Shutdown() override {}
};
}

class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void ButtonAndCaptionPlacement_data();
    void ButtonAndCaptionPlacement();
    void AlignmentTitleFollowsTheAlignerMode();
    void BackButtonGoesBackExceptOnTheMainMenu();
    void BackButtonShowsItsArrowAtTheTopOfTheColumn();
    void NullTickProviderOnlyWritesItsLine();
};

void TestScreens::ButtonAndCaptionPlacement_data()
{
    QTest::addColumn<bool>("byBottom");
    QTest::addColumn<int>("captionHeight");
    QTest::addColumn<QRect>("button");
    QTest::addColumn<QRect>("caption");
    // By bottom, the caption's bottom sits at y 300 (280+20); the button ends 8 above it, at 272,
    // so it starts at 172. Both are centred on x 400, so the left edge is 400-50=350.
    QTest::newRow("by bottom") << true << 20 << QRect(350, 172, 100, 100) << QRect(350, 280, 100, 20);
    // By centre, button, gap and caption total 100+8+20=128, centred on y 300, so the button top
    // is 300-64=236 and the caption top is 236+100+8=344.
    QTest::newRow("by centre") << false << 20 << QRect(350, 236, 100, 100) << QRect(350, 344, 100, 20);
    // 300 - 129 / 2.0 = 235.5, truncated.
    QTest::newRow("by centre, odd height")
        << false << 21 << QRect(350, 235, 100, 100) << QRect(350, 343, 100, 21);
}

void TestScreens::ButtonAndCaptionPlacement()
{
    QFETCH(bool, byBottom);
    QFETCH(int, captionHeight);
    QFETCH(QRect, button);
    QFETCH(QRect, caption);
    BareScreen screen;
    QPushButton icon(&screen);
    CaptionOfHeight label(captionHeight);
    label.setParent(&screen);
    if (byBottom)
        screen.PlaceButtonAndLabelByBottom(&icon, &label, 400, 300, 100);
    else
        screen.PlaceButtonAndLabelByCenter(&icon, &label, 400, 300, 100);
    QCOMPARE(icon.geometry(), button);
    QCOMPARE(label.geometry(), caption);
}

void TestScreens::AlignmentTitleFollowsTheAlignerMode()
{
    GuiTestApplicationModel model;
    AlignmentScreen screen(nullptr);
    // The title is empty before Construct and after Shutdown whatever the mode. In between it
    // follows the aligner mode, and is empty for Unassigned.
    QCOMPARE(screen.ScreenTitle(), QString());
    screen.Construct(&model);
    model.aligner.mode = AlignmentInformationType::Site;
    QCOMPARE(screen.ScreenTitle(), QStringLiteral("Antenna Alignment"));
    model.aligner.mode = AlignmentInformationType::Path;
    QCOMPARE(screen.ScreenTitle(), QStringLiteral("Microwave Alignment"));
    model.aligner.mode = AlignmentInformationType::Unassigned;
    QCOMPARE(screen.ScreenTitle(), QString());
    screen.Shutdown();
    QCOMPARE(screen.ScreenTitle(), QString());
}

void TestScreens::BackButtonGoesBackExceptOnTheMainMenu()
{
    GuiTestApplicationModel model;
    RecordingCommand back;
    model.commands.insert(GoBackToPreviousScreen, &back);

    SettingsScreen settings(nullptr);
    settings.Construct(&model);
    QPushButton* button = settings.findChild<QPushButton*>(QStringLiteral("backButton"));
    QVERIFY(button);
    // A press alone runs GoBackToPreviousScreen once and gives one valid beep; the main menu
    // builds no back button at all.
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(back.executions, 1);
    QCOMPARE(model.buzzer.validBeeps, 1);

    MainMenuScreen menu(nullptr);
    menu.Construct(&model);
    QVERIFY(!menu.findChild<QPushButton*>(QStringLiteral("backButton")));
}

void TestScreens::BackButtonShowsItsArrowAtTheTopOfTheColumn()
{
    SettingsScreen settings(nullptr);
    settings.resize(800, 480);
    QPushButton* button = settings.findChild<QPushButton*>(QStringLiteral("backButton"));
    QVERIFY(button);
    // At 800x480 the button is an 82-pixel square at (15,55) with a 72-pixel icon and no text; the
    // "Back" caption sits below it.
    QCOMPARE(button->geometry(), QRect(15, 55, 82, 82));
    QCOMPARE(button->iconSize(), QSize(72, 72));
    QVERIFY(button->text().isEmpty());
    QLabel* caption = settings.findChild<QLabel*>(QStringLiteral("BackLabel"));
    QVERIFY(caption);
    QCOMPARE(caption->geometry(), QRect(18, 140, 76, 20));
    QCOMPARE(caption->text(), QStringLiteral("Back"));

    // The arrow's white on its blue disc, in the middle of the button.
    const QImage screen = GrabWidget(&settings, QStringLiteral("plain-screen-back"), true);
    // 41 is half of 82, so this is the button's centre pixel.
    const QColor middle = screen.pixelColor(15 + 41, 55 + 41);
    QVERIFY2(middle.red() > 230 && middle.green() > 230 && middle.blue() > 230,
             qPrintable(middle.name()));
    // 12 pixels below the button's top, on its centre column, blue must exceed red by more than
    // 60.
    const QColor disc = screen.pixelColor(15 + 41, 55 + 12);
    QVERIFY2(disc.blue() > disc.red() + 60, qPrintable(disc.name()));
}

void TestScreens::NullTickProviderOnlyWritesItsLine()
{
    SettingsScreen settings(nullptr);
    DebugCapture debug;
    settings.SetAnimationTimerProvider(nullptr);
    // Exactly one line, naming the screen, and nothing else is printed.
    QCOMPARE(debug.Lines(), QStringList({"Null animation provider given to Settings"}));
}

TARVELL_GUI_TEST_MAIN(TestScreens)
#include "tst_screens.moc"
