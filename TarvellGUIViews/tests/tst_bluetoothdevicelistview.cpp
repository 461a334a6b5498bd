/*
 * Qt Test cases for the Bluetooth device list view and its row delegate. They check which row a
 * mouse press reaches, the style sheet swapped between a white and a grey background, and the
 * pixels painted for connected, disconnected and unknown rows. Rows are painted straight into
 * images through PaintRow, and some images are saved under the temporary folder so they can be
 * looked at.
 */
#include "BluetoothDeviceListItemDelegate.h"
#include "BluetoothDeviceListView.h"

#include "DebugCapture.h"
#include "GrabWidget.h"
#include "TarvellTest.h"

#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>

namespace {

// Builds a one-row model so the delegate reads the name from index (0, 0), and sets a 22-pixel
// Arial font on the painter before the delegate runs.
QImage PaintRow(const BluetoothDeviceListItemDelegate& delegate, const QString& name, const QSize& size)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(name));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(22);
    painter.setFont(font);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

} // namespace

class TestBluetoothDeviceList : public QObject
{
    Q_OBJECT

private slots:
    void APressClicksTheRowUnderIt_data();
    void APressClicksTheRowUnderIt();
    void TheBackgroundTurnsGreyWhenDisabled();
    void ConnectedAndDisconnectedRows();
    void RowsWithoutADevicePaintNothing();
};

void TestBluetoothDeviceList::APressClicksTheRowUnderIt_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("row");
    // The cases fix the row bounds for 50-pixel rows: y 0 hits no row, 1 to 50 the first, 51 the
    // second, 150 still the third and 151 none.
    QTest::newRow("top edge") << 0 << -1;
    QTest::newRow("first pixel") << 1 << 0;
    QTest::newRow("end of the first row") << 50 << 0;
    QTest::newRow("start of the second") << 51 << 1;
    QTest::newRow("end of the third") << 150 << 2;
    QTest::newRow("below the rows") << 151 << -1;
}

void TestBluetoothDeviceList::APressClicksTheRowUnderIt()
{
    QFETCH(int, y);
    QFETCH(int, row);
    BluetoothDeviceListView list(nullptr);
    list.resize(400, 300);
    for (const char* name : {"DISTO 1", "DISTO 2", "TruPulse"})
        list.addItem(QString::fromLatin1(name));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QList<QListWidgetItem*> clicks;
    // Collects every itemClicked; the checks below run before the release, so they see the press
    // alone.
    connect(&list, &QListWidget::itemClicked, this, [&](QListWidgetItem* item) { clicks.append(item); });

    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, y));
    if (row < 0) {
        QCOMPARE(clicks.count(), 0);
    } else {
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.first(), list.item(row));
    }
    // A press neither selects nor scrolls.
    QVERIFY(list.selectedItems().isEmpty());
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, y));
}

void TestBluetoothDeviceList::TheBackgroundTurnsGreyWhenDisabled()
{
    BluetoothDeviceListView list(nullptr);
    // Both scroll bars must be off.
    QCOMPARE(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(list.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QString enabled = list.styleSheet();
    QVERIFY(enabled.startsWith(QStringLiteral("QListView {background-color: white;border: 2px solid gray;")));
    QVERIFY(enabled.contains(QStringLiteral("background-color: rgb(100,200,100);; background-image: url(\":/icons/selected-icon-32.png\");}")));

    list.resize(300, 200);
    list.addItem(QStringLiteral("DISTO 1"));
    const QImage white = GrabWidget(&list, QStringLiteral("bluetooth-list-enabled"), true);
    list.SetBackgroundEnabled(false);
    // Disabling swaps only the white background declaration for grey, leaving the rest of the
    // sheet as it was; enabling again must restore the original text exactly.
    QCOMPARE(list.styleSheet(), QString(enabled).replace(QStringLiteral("background-color: white;"),
                                                         QStringLiteral("background-color: rgb(192,192,192);")));
    QCOMPARE(list.count(), 1);
    const QImage grey = GrabWidget(&list, QStringLiteral("bluetooth-list-disabled"), true);
    // (150, 150) lies below the single row, so it shows the list's own background.
    QCOMPARE(white.pixelColor(150, 150), QColor(Qt::white));
    QCOMPARE(grey.pixelColor(150, 150), QColor(192, 192, 192));
    list.SetBackgroundEnabled(true);
    QCOMPARE(list.styleSheet(), enabled);
}

void TestBluetoothDeviceList::ConnectedAndDisconnectedRows()
{
    BluetoothDeviceList devices;
    DeviceDescription_t connected;
    connected.name = QStringLiteral("DISTO 1");
    connected.address = QStringLiteral("00:11:22:33:44:55");
    DeviceDescription_t other;
    other.name = QStringLiteral("TruPulse");
    other.address = QStringLiteral("66:77:88:99:AA:BB");
    devices.AddDevice(connected);
    devices.AddDevice(other);
    // Only DISTO 1 is connected, so only its row should be green.
    QVERIFY(devices.SetConnectedByName(QStringLiteral("DISTO 1")));

    BluetoothDeviceListItemDelegate delegate;
    delegate.SetBluetoothDevicelist(&devices);
    const QSize size(400, 50);

    const QImage green = PaintRow(delegate, QStringLiteral("DISTO 1"), size);
    green.save(QDir::temp().filePath(QStringLiteral("tarvell-grabs/tst_bluetoothdevicelistview-connected.png")));
    // Green at the top, and light grey on the last pixel row, y 49.
    QCOMPARE(green.pixelColor(200, 3), QColor(100, 200, 100));
    QCOMPARE(green.pixelColor(200, 49), QColor(Qt::lightGray));
    // The tick at (399 - 73, 9), scaled into 32 x 32.
    QImage tick(size, QImage::Format_ARGB32);
    // The expected tile draws the icon over the same green, so any blending with the background is
    // compared as well.
    tick.fill(QColor(100, 200, 100));
    {
        QPainter painter(&tick);
        painter.drawPixmap(QRect(326, 9, 32, 32), QPixmap(QStringLiteral(":/icons/selected-icon-32.png")));
    }
    QCOMPARE(green.copy(326, 9, 32, 32), tick.copy(326, 9, 32, 32));
    // A black name.
    QVERIFY(!InkBounds(green, [](const QColor& c) { return c.red() < 60 && c.green() < 60; }, QRect(5, 0, 200, 49)).isNull());

    const QImage white = PaintRow(delegate, QStringLiteral("TruPulse"), size);
    white.save(QDir::temp().filePath(QStringLiteral("tarvell-grabs/tst_bluetoothdevicelistview-disconnected.png")));
    QCOMPARE(white.pixelColor(200, 3), QColor(Qt::white));
    // Light grey text only: the name on the left, "Disconnected" ending 41 pixels before the edge.
    QVERIFY(InkBounds(white, [](const QColor& c) { return c.red() < 150; }).isNull());
    // Red between 150 and 240 matches light grey ink but neither the white background nor dark
    // text.
    auto greyText = [](const QColor& c) { return c.red() < 240 && c.red() > 150; };
    QVERIFY(!InkBounds(white, greyText, QRect(5, 0, 100, 49)).isNull());
    // The status word is looked for only in the right half, x 200 to 399.
    const QRect word = InkBounds(white, greyText, QRect(200, 0, 200, 49));
    QVERIFY(!word.isNull());
    QVERIFY(word.right() <= 399 - 41);
    // Its ink may end up to 4 pixels short of x 358.
    QVERIFY(word.right() >= 399 - 41 - 4);
}

void TestBluetoothDeviceList::RowsWithoutADevicePaintNothing()
{
    // Blank means no pixel has any alpha, i.e. the image is still fully transparent.
    auto blank = [](const QImage& image) { return InkBounds(image, [](const QColor& c) { return c.alpha() > 0; }).isNull(); };
    BluetoothDeviceListItemDelegate delegate;
    // With no device list set, the delegate draws nothing.
    QVERIFY(blank(PaintRow(delegate, QStringLiteral("DISTO 1"), QSize(400, 50))));

    BluetoothDeviceList devices;
    delegate.SetBluetoothDevicelist(&devices);
    DebugCapture debug;
    // A name missing from an empty list draws nothing and logs exactly one message naming
    // PaintDisconnectedState.
    QVERIFY(blank(PaintRow(delegate, QStringLiteral("Unknown"), QSize(400, 50))));
    QCOMPARE(debug.Count(QStringLiteral("Null device description given to PaintDisconnectedState")), 1);

    QImage image(400, 50, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 400, 50);
    // Called directly with a null description: it must log once and draw nothing.
    delegate.PaintConnectedState(&painter, option, nullptr);
    // Ends the painter so all drawing is done before the image is checked.
    painter.end();
    QCOMPARE(debug.Count(QStringLiteral("Null device description given to PaintConnectedState")), 1);
    QVERIFY(blank(image));
}

TARVELL_GUI_TEST_MAIN(TestBluetoothDeviceList)
#include "tst_bluetoothdevicelistview.moc"
