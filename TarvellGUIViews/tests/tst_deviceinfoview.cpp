#include "DeviceInfoView.h"

#include "GrabWidget.h"
#include "TarvellTest.h"

// The device information panel: the revision code becomes the board's number, and each
// column is fitted on its own. Values are compared by painting the expected texts into a
// second view.
namespace {

QImage Grab(HardwareRevision_t revision, const QString& software, const QString& gnssFile, const QString& name)
{
    DeviceInfoView view(nullptr);
    view.resize(560, 300);
    QString softwareVersion = software;
    QString firmware = QStringLiteral("2.4");
    QString gnss = gnssFile;
    QString battery = QStringLiteral("battery.cfg");
    view.UpdateDeviceInformation(revision, softwareVersion, firmware, gnss, battery);
    return GrabWidget(&view, name);
}

bool IsPanelText(const QColor& c)
{
    return c.red() >= 150 && c.alpha() >= 200;
}

} // namespace

class TestDeviceInfoView : public QObject
{
    Q_OBJECT

private slots:
    void RevisionCodesShowTheBoardNumber_data();
    void RevisionCodesShowTheBoardNumber();
    void BeforeTheFirstUpdateEveryValueIsMissing();
    void ALongFileNameShrinksOnlyTheValues();
};

void TestDeviceInfoView::RevisionCodesShowTheBoardNumber_data()
{
    // Two codes paint the same panel exactly when they show the same board number.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("same");
    QTest::newRow("0 and 10 both show 0") << 0 << 10 << true;
    QTest::newRow("an unknown code shows 0") << 5 << 0 << true;
    QTest::newRow("11 shows 10, not 0") << 11 << 10 << false;
    QTest::newRow("8 and 9 differ") << 8 << 9 << false;
    QTest::newRow("1 is not 0") << 1 << 0 << false;
}

void TestDeviceInfoView::RevisionCodesShowTheBoardNumber()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, same);
    const QString software = QStringLiteral("1.0.0");
    const QString gnss = QStringLiteral("receiver.cfg");
    const QImage a = Grab(static_cast<HardwareRevision_t>(first), software, gnss, QStringLiteral("device-%1").arg(first));
    const QImage b = Grab(static_cast<HardwareRevision_t>(second), software, gnss, QStringLiteral("device-%1").arg(second));
    QCOMPARE(a == b, same);
}

void TestDeviceInfoView::BeforeTheFirstUpdateEveryValueIsMissing()
{
    DeviceInfoView fresh(nullptr);
    fresh.resize(560, 300);
    const QImage image = GrabWidget(&fresh, QStringLiteral("device-fresh"));
    DeviceInfoView dashes(nullptr);
    dashes.resize(560, 300);
    QString dash = QStringLiteral("---");
    QString d2 = dash, d3 = dash, d4 = dash;
    dashes.UpdateDeviceInformation(HardwareRevisionUnrecognised, dash, d2, d3, d4);
    QCOMPARE(GrabWidget(&dashes, QStringLiteral("device-all-dashes")), image);
    // The title over the top sixth, centred.
    const QRect title = InkBounds(image, IsPanelText, QRect(10, 10, 540, 46));
    QVERIFY(!title.isNull());
    QVERIFY(qAbs(title.center().x() - 280) <= 2);
}

void TestDeviceInfoView::ALongFileNameShrinksOnlyTheValues()
{
    const QImage normal = Grab(HardwareRevision10, QStringLiteral("1.0.0"), QStringLiteral("receiver.cfg"),
                               QStringLiteral("device-normal"));
    // Word-wrapped, it would take many lines of the values column.
    const QString longName = QStringLiteral("receiver configuration file ").repeated(12) + QStringLiteral(".cfg");
    const QImage shrunk = Grab(HardwareRevision10, QStringLiteral("1.0.0"), longName, QStringLiteral("device-long"));
    // The names column (left half) is unchanged; the values column is painted smaller.
    const QRect namesColumn(10, 56, 270, 233);
    QCOMPARE(shrunk.copy(namesColumn), normal.copy(namesColumn));
    const QRect values(280, 56, 270, 233);
    const QRect normalValues = InkBounds(normal, IsPanelText, values);
    const QRect shrunkValues = InkBounds(shrunk, IsPanelText, values);
    QVERIFY(shrunkValues.height() < normalValues.height());
}

TARVELL_GUI_TEST_MAIN(TestDeviceInfoView)
#include "tst_deviceinfoview.moc"
