/*
 * Checks the status icon widgets by painting each one into an image with GrabWidget, then probing
 * pixel colours, comparing whole images or measuring the bounds of their ink. GrabBattery and
 * GrabBar build a fresh widget for every image, so no state carries over from one picture to the
 * next. CountingTickProvider stands in for the animation tick source. It records each subscribe
 * and unsubscribe and keeps the live recipients, so the tests can see when GpsStatusIconView joins
 * the tick and when it leaves it. The view must leave the tick when it stops searching, when it is
 * detached and when it is destroyed.
 */
#include "BatteryIconView.h"
#include "BatteryPercentageView.h"
#include "BluetoothStatusIconView.h"
#include "ExceptionCodes.h"
#include "GpsStatusIconView.h"
#include "IAnimationTimerProvider.h"

#include "GrabWidget.h"
#include "TarvellTest.h"

#include <QPainter>

#include <memory>

namespace {

// Counts subscriptions; like the main window after its shutdown, it can refuse to
// remove a recipient that it no longer holds.
class CountingTickProvider : public IAnimationTimerProvider
{
public:
    // Appends even a recipient that is already held, so a view that subscribed twice would show a
    // count of 2 and two list entries.
    void SubscribeForAnimationTimerTicks(IAnimationTimerRecipient* recipient) override
    {
        ++subscribed;
        recipients.append(recipient);
    }
    // removeOne drops only the first match and reports false when the recipient is absent. In that
    // case the method throws before counting, so unsubscribed counts only real removals.
    void UnSubscribeFromAnimationTimerTicks(IAnimationTimerRecipient* recipient) override
    {
        if (!recipients.removeOne(recipient))
            throw ExceptionCodeBadArgument;
        ++unsubscribed;
    }

    int subscribed = 0;
    int unsubscribed = 0;
    // The recipients still held; the tests clear it to make a later unsubscription fail.
    QList<IAnimationTimerRecipient*> recipients;
};

// Colour dominance rather than an exact value, which tolerates antialiasing: (40, 200, 60) passes,
// while yellow (200, 200, 0) fails because red is not under half of green.
bool IsGreen(const QColor& c)
{
    return c.green() > 2 * c.red() && c.green() > 2 * c.blue();
}

bool IsRed(const QColor& c)
{
    return c.red() > 2 * c.green() && c.red() > 2 * c.blue();
}

// The fixed 70 x 34 size is what the probe coordinates in the battery test assume.
QImage GrabBattery(unsigned int level, bool low, const QString& name)
{
    BatteryIconView battery(nullptr);
    battery.resize(70, 34);
    battery.UpdateBatteryView(level, low, false);
    return GrabWidget(&battery, name);
}

// The bar is declared after the provider, so it is destroyed first on return and its
// unsubscription still finds the provider alive.
QImage GrabBar(GpsSystemState state, unsigned int level, const QString& name, const QString& title = QStringLiteral("GPS"))
{
    CountingTickProvider provider;
    GpsStatusIconView bar(nullptr, &provider);
    bar.resize(60, 36);
    bar.setTitle(title);
    bar.setSignalLevelPercentage(level);
    bar.setState(state);
    return GrabWidget(&bar, name);
}

} // namespace

class TestStatusIconViews : public QObject
{
    Q_OBJECT

private slots:
    void BatteryBarFollowsTheLevel();
    void BatteryPercentageTextTurnsRedWhenLow();
    void SatelliteBarFillsByState();
    void SatelliteBarTakesTheTickOnlyWhileSearching();
    void SatelliteBarLeavesTheTickOnceAndNeverThrowsFromItsDestructor();
    void SatelliteBarNeedsATickProvider();
    void BluetoothIconShowsNothingWhileDisabled();
};

void TestStatusIconViews::BatteryBarFollowsTheLevel()
{
    // The body spans x 1 to 67 less the terminal (about 4 px); probes sit inside it.
    const QImage full = GrabBattery(100, false, QStringLiteral("battery-100"));
    QVERIFY(IsGreen(full.pixelColor(10, 17)));
    QVERIFY(IsGreen(full.pixelColor(58, 17)));
    // A level above 100 paints the same as 100.
    QCOMPARE(GrabBattery(250, false, QStringLiteral("battery-250")), full);

    const QImage half = GrabBattery(50, false, QStringLiteral("battery-50"));
    QVERIFY(IsGreen(half.pixelColor(10, 17)));
    // At 50 the fill stops before x 50, which lies past the middle of the body.
    QVERIFY(!IsGreen(half.pixelColor(50, 17)));

    const QImage empty = GrabBattery(0, false, QStringLiteral("battery-0"));
    QVERIFY(!IsGreen(empty.pixelColor(10, 17)));

    // The low flag wins over the level: 80 is painted red, not green.
    const QImage low = GrabBattery(80, true, QStringLiteral("battery-low"));
    QVERIFY(IsRed(low.pixelColor(10, 17)));
    QVERIFY(IsRed(low.pixelColor(45, 17)));

    // A new battery shows three quarters.
    BatteryIconView fresh(nullptr);
    fresh.resize(70, 34);
    // A view that was never updated paints exactly as a level of 75.
    QCOMPARE(GrabWidget(&fresh, QStringLiteral("battery-new")), GrabBattery(75, false, QStringLiteral("battery-75")));
}

void TestStatusIconViews::BatteryPercentageTextTurnsRedWhenLow()
{
    // Counts every pixel of the image for which the predicate holds.
    auto countInk = [](const QImage& image, const std::function<bool(const QColor&)>& isInk) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += isInk(image.pixelColor(x, y)) ? 1 : 0;
        return count;
    };
    // Opaque, blue at least 30 above red and below 140: a dark blue that red ink can never match.
    auto darkBlue = [](const QColor& c) { return c.alpha() > 200 && c.blue() > c.red() + 30 && c.blue() < 140; };

    BatteryPercentageView view(nullptr);
    view.resize(80, 30);
    const QImage normal = GrabWidget(&view, QStringLiteral("percentage-50"));
    QVERIFY(countInk(normal, darkBlue) > 20);
    // With no update the text has dark blue ink and no red pixel at all.
    QCOMPARE(countInk(normal, IsRed), 0);
    // Left-aligned.
    QVERIFY(InkBounds(normal, [](const QColor& c) { return c.alpha() > 100; }).left() <= 2);

    view.UpdateBatteryView(7, true, true);
    const QImage low = GrabWidget(&view, QStringLiteral("percentage-low"));
    QVERIFY(countInk(low, IsRed) > 20);
    // The low state swaps the colour: no dark blue pixel is left beside the red.
    QCOMPARE(countInk(low, darkBlue), 0);
}

void TestStatusIconViews::SatelliteBarFillsByState()
{
    // Searching: the level's width in yellow; 95 is shown as 90.
    const QImage ninety = GrabBar(GpsSystemStateSearching, 90, QStringLiteral("gnss-searching-90"));
    // Levels 95 and 90 produce identical images.
    QCOMPARE(GrabBar(GpsSystemStateSearching, 95, QStringLiteral("gnss-searching-95")), ninety);
    const QColor yellow = ninety.pixelColor(4, 17);
    QVERIFY(yellow.red() > 150 && yellow.green() > 150 && yellow.blue() < 80);
    const QImage forty = GrabBar(GpsSystemStateSearching, 40, QStringLiteral("gnss-searching-40"));
    // At x 40 of 60 the bar is past a 40 % fill; blue above 100 marks grey there, since the yellow
    // fill keeps blue under 80.
    QVERIFY(forty.pixelColor(40, 8).blue() > 100); // grey beyond the level

    // Locked: a full bar whatever the level.
    QCOMPARE(GrabBar(GpsSystemStateLocked, 10, QStringLiteral("gnss-locked-10")),
             GrabBar(GpsSystemStateLocked, 80, QStringLiteral("gnss-locked-80")));
    // x 54 lies near the right end, so green there means the locked fill reaches across the bar
    // even at level 10.
    QVERIFY(IsGreen(GrabBar(GpsSystemStateLocked, 10, QStringLiteral("gnss-locked")).pixelColor(54, 8)));
    const QColor blue = GrabBar(GpsSystemStateLockedWithTwoAntennas, 0, QStringLiteral("gnss-heading")).pixelColor(54, 8);
    QVERIFY(blue.blue() > 150 && blue.red() < 60);
    // The two-antenna searching state fills red, probed at x 6 near the left.
    QVERIFY(IsRed(GrabBar(GpsSystemStateSearchingWithTwoAntennas, 90, QStringLiteral("gnss-searching-heading"))
                      .pixelColor(6, 8)));

    // No state yet: no bar, and the title in grey.
    const QImage none = GrabBar(GpsSystemStateUnavailable, 90, QStringLiteral("gnss-none"));
    // Red close to blue at this point means neutral, with no coloured fill.
    const QColor ground = none.pixelColor(6, 8);
    QVERIFY(qAbs(ground.red() - ground.blue()) < 10);
    // A mid grey (red between 60 and 100) must appear somewhere: the grey title.
    QVERIFY(!InkBounds(none, [](const QColor& c) { return c.alpha() > 200 && c.red() < 100 && c.red() > 60; }).isNull());

    // A title too long for the bar stops at 11 points and is cut by the bar.
    GrabBar(GpsSystemStateLocked, 0, QStringLiteral("gnss-long-title"), QStringLiteral("GALILEO-E1-E5a-E5b"));
}

void TestStatusIconViews::SatelliteBarTakesTheTickOnlyWhileSearching()
{
    CountingTickProvider provider;
    auto bar = std::make_unique<GpsStatusIconView>(nullptr, &provider);
    // Construction alone does not subscribe.
    QCOMPARE(provider.subscribed, 0);

    bar->setState(GpsSystemStateLocked);
    QCOMPARE(provider.subscribed, 0);
    bar->setState(GpsSystemStateSearching);
    QCOMPARE(provider.subscribed, 1);
    bar->setState(GpsSystemStateSearching);
    bar->setState(GpsSystemStateSearchingWithTwoAntennas);
    // Repeating a searching state, or switching between the two searching kinds, keeps the single
    // subscription.
    QCOMPARE(provider.subscribed, 1);
    QCOMPARE(provider.unsubscribed, 0);
    bar->setState(GpsSystemStateLockedWithTwoAntennas);
    QCOMPARE(provider.subscribed, 1);
    // Any locked state leaves the tick exactly once.
    QCOMPARE(provider.unsubscribed, 1);

    // Deleted while locked: nothing to leave.
    bar.reset();
    QCOMPARE(provider.unsubscribed, 1);
    // Destroying a locked bar leaves nothing behind and calls no unsubscription.
    QVERIFY(provider.recipients.isEmpty());

    // Deleted while searching: it leaves the tick.
    bar = std::make_unique<GpsStatusIconView>(nullptr, &provider);
    bar->setState(GpsSystemStateSearchingWithTwoAntennas);
    QCOMPARE(provider.recipients.size(), 1);
    bar.reset();
    // Destroying a searching bar removes it from the provider.
    QVERIFY(provider.recipients.isEmpty());
}

void TestStatusIconViews::SatelliteBarLeavesTheTickOnceAndNeverThrowsFromItsDestructor()
{
    CountingTickProvider provider;
    auto bar = std::make_unique<GpsStatusIconView>(nullptr, &provider);
    bar->setState(GpsSystemStateSearching);
    bar->DetachFromAnimationTimer();
    QVERIFY(provider.recipients.isEmpty());
    // Detaching unsubscribes at once.
    QCOMPARE(provider.unsubscribed, 1);
    // Detached for good: later states neither subscribe nor unsubscribe.
    bar->setState(GpsSystemStateLocked);
    bar->setState(GpsSystemStateSearching);
    bar->DetachFromAnimationTimer();
    bar.reset();
    // After detaching, neither searching again nor a second detach touches the provider.
    QCOMPARE(provider.subscribed, 1);
    QCOMPARE(provider.unsubscribed, 1);

    // The provider already let go of every recipient (the main window's shutdown): the
    // destructor's unsubscription is refused, and the refusal stays inside it.
    bar = std::make_unique<GpsStatusIconView>(nullptr, &provider);
    bar->setState(GpsSystemStateSearching);
    // The provider now refuses the destructor's unsubscription by throwing. Destructors are
    // noexcept by default, so if the exception escaped it the reset below would terminate the run.
    provider.recipients.clear();
    bar.reset();
}

void TestStatusIconViews::SatelliteBarNeedsATickProvider()
{
    // A null tick provider is rejected in the constructor.
    QVERIFY_EXCEPTION_THROWN(GpsStatusIconView(nullptr, nullptr), ExceptionCodes);
}

void TestStatusIconViews::BluetoothIconShowsNothingWhileDisabled()
{
    BluetoothStatusIconView icon(nullptr);
    icon.resize(48, 48);
    // Draws a resource picture scaled into a transparent 48 x 48 ARGB32 image with antialiasing on
    // and smooth pixmap scaling off. The exact comparisons hold only if the widget paints with the
    // same settings.
    auto expected = [](const QString& path) {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QImage picture(path);
        painter.drawImage(QRectF(0, 0, 48, 48), picture, QRectF(picture.rect()));
        return image;
    };
    // A new icon is not connected and shows the disabled picture.
    const QImage disconnected = GrabWidget(&icon, QStringLiteral("bluetooth-disconnected"));
    QCOMPARE(disconnected, expected(QStringLiteral(":/icons/Bluetooth-icon-disabled-96.png")));

    icon.SetConnected(true);
    const QImage connected = GrabWidget(&icon, QStringLiteral("bluetooth-connected"));
    QCOMPARE(connected, expected(QStringLiteral(":/icons/Bluetooth-icon-96.png")));

    icon.SetEnabled(false);
    const QImage off = GrabWidget(&icon, QStringLiteral("bluetooth-off"));
    // Disabled: not a single pixel has any opacity.
    QVERIFY(InkBounds(off, [](const QColor& c) { return c.alpha() > 0; }).isNull());

    icon.SetEnabled(true);
    // Re-enabling restores the connected picture, so the connected flag survives while the icon is
    // disabled.
    QCOMPARE(GrabWidget(&icon, QStringLiteral("bluetooth-on-again")), connected);
}

TARVELL_GUI_TEST_MAIN(TestStatusIconViews)
#include "tst_statusiconviews.moc"
