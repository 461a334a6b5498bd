/*
 * Grabs ChoicePromptView and PoweroffView at 800 x 480 and checks button geometry, icons, panel
 * painting and where the white text lands. Text is searched for only in bands that no button
 * covers, since the button icons also hold white. The choice prompt shows its buttons only after
 * its first paint. PoweroffView is laid out by calling UpdateChildGeometry after SetPowerState,
 * and its title and panel height depend on that state.
 */
#include "ChoicePromptView.h"
#include "PoweroffView.h"

#include "GrabWidget.h"
#include "TarvellTest.h"

#include <QPushButton>

namespace {

bool IsPanelText(const QColor& colour)
{
    // Red and green must both be at least 150 and alpha at least 200; the panel and the clear
    // areas fail this.
    return colour.red() >= 150 && colour.green() >= 150 && colour.alpha() >= 200;
}

// The white text in a band of the view that no button covers (the buttons' icons hold
// white too).
QRect TextIn(QWidget& view, const QRect& band, const QString& name)
{
    return InkBounds(GrabWidget(&view, name), IsPanelText, band);
}

} // namespace

class TestPromptViews : public QObject
{
    Q_OBJECT

private slots:
    void ChoicePromptLayout();
    void ChoicePromptShrinksALongTitleOnly();
    void PoweroffViewLayoutFollowsThePowerState_data();
    void PoweroffViewLayoutFollowsThePowerState();
};

void TestPromptViews::ChoicePromptLayout()
{
    ChoicePromptView prompt(nullptr, QStringLiteral("Delete?"));
    prompt.resize(800, 480);
    // Before the first paint both buttons are hidden.
    QVERIFY(prompt.GetAcceptButton()->isHidden());
    QVERIFY(prompt.GetRejectButton()->isHidden());
    QCOMPARE(prompt.styleSheet(), QStringLiteral("background-color:rgba(0,0,0,0);"));
    QCOMPARE(prompt.GetAcceptButton()->iconSize(), QSize(128, 128));

    const QImage image = GrabWidget(&prompt, QStringLiteral("choice"));
    // The two 198 x 128 buttons meet at x 400, the view's centre, with reject on the left.
    QCOMPARE(prompt.GetRejectButton()->geometry(), QRect(202, 178, 198, 128));
    QCOMPARE(prompt.GetAcceptButton()->geometry(), QRect(400, 178, 198, 128));
    // The first paint shows the buttons.
    QVERIFY(!prompt.GetAcceptButton()->isHidden());
    QVERIFY(!prompt.GetRejectButton()->isHidden());
    // Only the panel is painted: outside it the prompt is clear.
    QCOMPARE(image.pixelColor(100, 240).alpha(), 0);
    QCOMPARE(image.pixelColor(210, 100).alpha(), 200);

    // The icons are compared, as 128-pixel images, with the resource icons they should load.
    QCOMPARE(prompt.GetRejectButton()->icon().pixmap(128).toImage(),
             QIcon(QStringLiteral(":/icons/Apps-Dialog-Close-icon-128.png")).pixmap(128).toImage());
    QCOMPARE(prompt.GetAcceptButton()->icon().pixmap(128).toImage(),
             QIcon(QStringLiteral(":/icons/Apps-Dialog-Apply-icon-128.png")).pixmap(128).toImage());

    // Each word under its button.
    const QRect cancel = TextIn(prompt, QRect(214, 308, 186, 68), QStringLiteral("choice-words"));
    QVERIFY(!cancel.isNull());
    const QRect accept = InkBounds(GrabWidget(&prompt, QStringLiteral("choice-accept")), IsPanelText,
                                   QRect(400, 308, 186, 68));
    QVERIFY(!accept.isNull());
}

void TestPromptViews::ChoicePromptShrinksALongTitleOnly()
{
    ChoicePromptView shortTitle(nullptr, QStringLiteral("Delete?"));
    shortTitle.resize(800, 480);
    const QRect titleBand(214, 104, 372, 68);
    const QRect shortBounds = TextIn(shortTitle, titleBand, QStringLiteral("choice-short"));
    QVERIFY(!shortBounds.isNull());

    const QString longText = QStringLiteral("Delete this measurement and every picture saved with it from the report?");
    ChoicePromptView longTitle(nullptr, QStringLiteral("Exit Job?"));
    longTitle.resize(800, 480);
    // The title set at construction is replaced by SetTitleLabel. The search region runs from y 95
    // to 177, so ink spilling past the 104 to 171 title band would be caught.
    longTitle.SetTitleLabel(longText);
    const QImage textOnly = GrabWidget(&longTitle, QStringLiteral("choice-long"));
    // Wrapped within the band, nothing of it between the band and the words below.
    const QRect longBounds = InkBounds(textOnly, IsPanelText, QRect(214, 95, 372, 83));
    QVERIFY(titleBand.contains(longBounds));
    QVERIFY(longBounds.height() > shortBounds.height());
    // The words under the buttons keep their 28 points.
    QCOMPARE(InkBounds(textOnly, IsPanelText, QRect(214, 308, 186, 68)),
             TextIn(shortTitle, QRect(214, 308, 186, 68), QStringLiteral("choice-short-words")));
}

void TestPromptViews::PoweroffViewLayoutFollowsThePowerState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("buttonTop");
    QTest::addColumn<bool>("titled");
    // State 0 puts the buttons at y 79 without a title; states 1 and 2 move them down 46 to 125
    // and show a title in the 46 rows freed.
    QTest::newRow("normal") << 0 << 79 << false;
    QTest::newRow("low") << 1 << 125 << true;
    QTest::newRow("critical") << 2 << 125 << true;
}

void TestPromptViews::PoweroffViewLayoutFollowsThePowerState()
{
    QFETCH(int, state);
    QFETCH(int, buttonTop);
    QFETCH(bool, titled);

    PoweroffView view(nullptr);
    view.resize(800, 480);
    // The row's integer is cast to PowerState, and UpdateChildGeometry is called so the buttons
    // move before their geometry is read.
    view.SetPowerState(static_cast<PowerState>(state));
    view.UpdateChildGeometry();
    const QString name = QStringLiteral("poweroff-%1").arg(state);
    // The right half of the title band: no button reaches there in any state.
    const QRect title = TextIn(view, QRect(400, 70, 186, 55), name);
    QCOMPARE(view.GetAcceptButton()->geometry(), QRect(202, buttonTop, 198, 161));
    // The reject button is stacked straight under the accept button, each 161 high.
    QCOMPARE(view.GetRejectButton()->geometry(), QRect(202, buttonTop + 161, 198, 161));
    QCOMPARE(!title.isNull(), titled);
    if (titled)
        QVERIFY(QRect(400, 79, 186, 46).contains(title));

    // The panel's height: 346 without a title, 392 with one.
    const QImage image = GrabWidget(&view, name + QStringLiteral("-panel"));
    // Row 433 lies 20 below the end of a 346-high panel starting at y 67, but inside a 392-high
    // one, which ends at 459.
    QCOMPARE(image.pixelColor(300, 67 + 346 + 20).alpha() > 0, titled);

    // The words beside their buttons.
    const QRect shutdown = InkBounds(image, IsPanelText, QRect(400, buttonTop, 186, 161));
    const QRect cancel = InkBounds(image, IsPanelText, QRect(400, buttonTop + 161, 186, 161));
    QVERIFY(!shutdown.isNull());
    QVERIFY(!cancel.isNull());
    QVERIFY(shutdown.left() <= 404);
    // The shutdown word is centred vertically on its button: 80 is about half of 161.
    QVERIFY(qAbs(shutdown.center().y() - (buttonTop + 80)) <= 3);
}

TARVELL_GUI_TEST_MAIN(TestPromptViews)
#include "tst_promptviews.moc"
