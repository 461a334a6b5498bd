/*
 * Tests controllers of several service screens with fakes: a device-info view that records what it
 * is handed, a PDF renderer whose pages paint their number into the red channel, and line edits
 * wired to the admin controller. Device info is handed over on an animation tick only after
 * Construct, or after a later UpdateView request. The admin save button follows the validity of
 * both entries, and SaveAdminInformation stores both settings or neither. The PDF controller
 * renders at the label's current size and keeps the page inside the document. Controllers given a
 * null required part throw an ExceptionCodes value that compares equal to 911.
 */
#include "DateLineEditViewController.h"
#include "DebugInformationEditViewController.h"
#include "DeviceInfoViewController.h"
#include "IntegerLineEditViewController.h"
#include "PdfViewController.h"

#include "ExceptionCodes.h"
#include "FakeMCULinkManager.h"
#include "FakeMcuRevisionManager.h"
#include "GuiTestApplicationModel.h"
#include "IDeviceInfoView.h"
#include "IIntegerSetting.h"
#include "IPdfRendererModel.h"
#include "ITextSetting.h"
#include "PreferencesModel.h"
#include "TarvellTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
// Keeps what the controller hands over and counts the handings.
class RecordingDeviceInfoView : public IDeviceInfoView
{
public:
    // The base is given a null parent, so the fake stands alone.
    RecordingDeviceInfoView()
        : IDeviceInfoView(nullptr)
    {
    }
    // Records each call: the count, the revision, and the four strings in the order software,
    // firmware, GNSS, battery that the data rows compare against.
    void UpdateDeviceInformation(HardwareRevision_t givenRevision, QString& software, QString& firmware,
                                 QString& gnss, QString& battery) override
    {
        ++updates;
        revision = givenRevision;
        values = QStringList({software, firmware, gnss, battery});
    }

    int updates = 0;
    HardwareRevision_t revision = HardwareRevisionUnrecognised;
    QStringList values;
};

// A document of a given number of pages whose renders paint the page number into an
// image of the asked size; a page count of 0 is a document that could not be read.
class NumberedPages : public IPdfRendererModel
{
public:
    // last is the zero-based index of the final page, so 3 pages give 2, and 0 pages give -1, the
    // unreadable case.
    explicit NumberedPages(int pages)
        : last(pages - 1)
    {
    }
    QImage RenderCurrentPage(int width, int height) override
    {
        sizes.append(QSize(width, height));
        // An unreadable document or a non-positive size yields a null image, but the requested
        // size is still recorded first.
        if (last < 0 || width <= 0 || height <= 0)
            return QImage();
        QImage image(width, height, QImage::Format_RGB32);
        // Red is ten times the current page, so page 2 reads back as 20 through RedOf.
        image.fill(QColor(current * 10, 0, 0));
        return image;
    }
    int CurrentPage() override { return current; }
    int LastPage() override { return last; }
    void GoToNextPage() override
    {
        // Stepping stops at the last page, so a next on the final page stays there.
        if (current < last)
            ++current;
    }
    void GoToPreviousPage() override
    {
        if (current > 0)
            --current;
    }
    void GoToPage(int page) override
    {
        // Pages outside 0 to last are ignored and the current page is kept.
        if (page >= 0 && page <= last)
            current = page;
    }
    void NoOperation() override {}

    int current = 0;
    int last;
    QList<QSize> sizes;
};

// Reads the red value of the label's top-left pixel, or -1 when no pixmap is set, so a test can
// tell which page is shown.
int RedOf(const QLabel& label)
{
    const QPixmap shown = label.pixmap(Qt::ReturnByValue);
    return shown.isNull() ? -1 : shown.toImage().pixelColor(0, 0).red();
}
}

class TestServiceViewControllers : public QObject
{
    Q_OBJECT

private slots:
    void DeviceInfoGathersOncePerRequest_data();
    void DeviceInfoGathersOncePerRequest();
    void DeviceInfoWaitsForAnApplicationModel();
    void AdminEntriesEnableSave_data();
    void AdminEntriesEnableSave();
    void AdminSaveStoresBothOrNothing();
    void AdminControllerNeedsItsParts();
    void PdfPagesTurnWithinTheDocument();
    void PdfRendersAtTheLabelsSize();
    void PdfWithoutRendererDoesNothing();
};

// Rows pair whether the MCU reports valid firmware and whether a GNSS configuration was found with
// the four expected strings. Each unknown shows as ---, 261 is the fake firmware version, and the
// configuration appears as its file name only.
void TestServiceViewControllers::DeviceInfoGathersOncePerRequest_data()
{
    QTest::addColumn<bool>("mcuAnswers");
    QTest::addColumn<bool>("configurationFound");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("silent MCU, no configuration")
        << false << false << QStringList({"2.12.15", "---", "---", "---"});
    QTest::newRow("MCU and configuration")
        << true << true << QStringList({"2.12.15", "261", "receiver_v3.cfg", "---"});
}

void TestServiceViewControllers::DeviceInfoGathersOncePerRequest()
{
    QFETCH(bool, mcuAnswers);
    QFETCH(bool, configurationFound);
    QFETCH(QStringList, values);
    GuiTestApplicationModel model;
    FakeMCULinkManager mcu;
    mcu.firmwareValid = mcuAnswers;
    mcu.firmwareVersion = 261;
    FakeMcuRevisionManager revisions;
    revisions.revision = HardwareRevision9;
    model.mcuLinkManager = &mcu;
    model.revisionManager = &revisions;
    model.gps.configurationFound = configurationFound;
    model.gps.configurationFile = QStringLiteral("/opt/tarvell/gnss/receiver_v3.cfg");
    RecordingDeviceInfoView view;
    DeviceInfoViewController controller(&view);
    // After Construct, the first tick gathers the values and hands them over once.
    controller.Construct(&model);
    controller.AnimationTimerFired(200);
    QCOMPARE(view.values, values);
    QCOMPARE(view.revision, HardwareRevision9);
    // Nothing is gathered again until the screen asks.
    controller.AnimationTimerFired(200);
    QCOMPARE(view.updates, 1);
    // UpdateView asks again; the next tick then gathers a second time.
    controller.UpdateView();
    controller.AnimationTimerFired(200);
    QCOMPARE(view.updates, 2);
}

void TestServiceViewControllers::DeviceInfoWaitsForAnApplicationModel()
{
    RecordingDeviceInfoView view;
    DeviceInfoViewController controller(&view);
    // Without Construct a tick hands nothing over.
    controller.AnimationTimerFired(200);
    QCOMPARE(view.updates, 0);
    // Without an MCU link or a revision manager the values still come, unknown.
    GuiTestApplicationModel model;
    controller.Construct(&model);
    controller.AnimationTimerFired(200);
    QCOMPARE(view.updates, 1);
    QCOMPARE(view.values.at(1), QStringLiteral("---"));
    QCOMPARE(view.revision, HardwareRevisionUnrecognised);

    // The thrown ExceptionCodes value is stored as an int so it can be compared with 911.
    int code = 0;
    try {
        DeviceInfoViewController broken(nullptr);
    } catch (ExceptionCodes thrown) {
        code = thrown;
    }
    QCOMPARE(code, 911);
}

// The date must be MM/DD/YYYY with a two-digit month and day and a real calendar day. The serial
// must be one or more digits.
void TestServiceViewControllers::AdminEntriesEnableSave_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("valid") << "12/31/2017" << "12345678" << true;
    QTest::newRow("no leading zeros") << "1/1/2017" << "12345678" << false;
    QTest::newRow("30 February") << "02/30/2017" << "12345678" << false;
    QTest::newRow("month 13") << "13/01/2017" << "12345678" << false;
    QTest::newRow("empty serial") << "12/31/2017" << "" << false;
    QTest::newRow("letters in serial") << "12/31/2017" << "12a" << false;
}

void TestServiceViewControllers::AdminEntriesEnableSave()
{
    QFETCH(QString, date);
    QFETCH(QString, serial);
    QFETCH(bool, enabled);
    QLineEdit dateField;
    QLineEdit serialField;
    QPushButton save;
    DateLineEditViewController dateEntry(&dateField, nullptr);
    IntegerLineEditViewController serialEntry(&serialField, nullptr);
    DebugInformationEditViewController controller(&serialEntry, &dateEntry, &save);
    // Starting from valid entries shows that save is enabled before the row's text is typed, so a
    // disabled result comes from the new text.
    dateField.setText(QStringLiteral("01/01/2017"));
    serialField.setText(QStringLiteral("1"));
    QVERIFY(save.isEnabled());
    dateField.setText(date);
    serialField.setText(serial);
    QCOMPARE(save.isEnabled(), enabled);
}

void TestServiceViewControllers::AdminSaveStoresBothOrNothing()
{
    GuiTestApplicationModel model;
    QLineEdit dateField;
    QLineEdit serialField;
    QPushButton save;
    DateLineEditViewController dateEntry(&dateField, nullptr);
    IntegerLineEditViewController serialEntry(&serialField, nullptr);
    DebugInformationEditViewController controller(&serialEntry, &dateEntry, &save);
    controller.Construct(&model);
    // DisplayAdminInformation fills both fields from the model's preferences.
    controller.DisplayAdminInformation();
    QCOMPARE(dateField.text(), QStringLiteral("01/01/2017"));
    QCOMPARE(serialField.text(), QStringLiteral("12345678"));

    // The invalid date blocks the whole save: neither the date nor the valid serial 42 is stored.
    dateField.setText(QStringLiteral("02/30/2017"));
    serialField.setText(QStringLiteral("42"));
    controller.SaveAdminInformation();
    QCOMPARE(model.preferences->GetCalibrationDateSetting()->GetValue(), QStringLiteral("01/01/2017"));
    QCOMPARE(model.preferences->GetSerialNumberSetting()->GetValue(), 12345678);

    // Once the date is valid both values are stored, and the serial picks up the 42 still in its
    // field.
    dateField.setText(QStringLiteral("03/15/2017"));
    controller.SaveAdminInformation();
    QCOMPARE(model.preferences->GetCalibrationDateSetting()->GetValue(), QStringLiteral("03/15/2017"));
    QCOMPARE(model.preferences->GetSerialNumberSetting()->GetValue(), 42);
}

void TestServiceViewControllers::AdminControllerNeedsItsParts()
{
    QLineEdit field;
    QPushButton save;
    DateLineEditViewController dateEntry(&field, nullptr);
    int code = 0;
    try {
        // A null serial entry makes construction throw 911, even with the date entry and button
        // present.
        DebugInformationEditViewController broken(nullptr, &dateEntry, &save);
    } catch (ExceptionCodes thrown) {
        code = thrown;
    }
    QCOMPARE(code, 911);
}

// Three pages, so the last index is 2; the label stays blank until Construct renders page 0.
void TestServiceViewControllers::PdfPagesTurnWithinTheDocument()
{
    NumberedPages pages(3);
    QLabel label;
    label.resize(60, 40);
    PdfViewController controller(&label, &pages);
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
    controller.Construct(nullptr);
    QCOMPARE(RedOf(label), 0);
    // On the first page, previous renders the same page again.
    controller.GoToPreviousPage();
    QCOMPARE(controller.CurrentPage(), 0);
    // Two renders so far: one from Construct and one from the previous-page call on page 0.
    QCOMPARE(pages.sizes.size(), 2);
    controller.GoToPage(2);
    QCOMPARE(RedOf(label), 20);
    // Next on the last page keeps page 2.
    controller.GoToNextPage();
    QCOMPARE(controller.CurrentPage(), 2);
    QCOMPARE(controller.LastPage(), 2);
    // A page outside the document leaves the page and renders it again.
    controller.GoToPage(7);
    controller.GoToPage(-1);
    QCOMPARE(controller.CurrentPage(), 2);
    // Six renders in all: Construct, previous, GoToPage(2), next, GoToPage(7) and GoToPage(-1), so
    // every call renders even when the page does not move.
    QCOMPARE(pages.sizes.size(), 6);
    QCOMPARE(RedOf(label), 20);
}

// The renderer is asked for the label's size at each render, so resizing before GoToNextPage makes
// the second request 90 by 120.
void TestServiceViewControllers::PdfRendersAtTheLabelsSize()
{
    NumberedPages pages(2);
    QLabel label;
    label.resize(60, 40);
    PdfViewController controller(&label, &pages);
    controller.Construct(nullptr);
    label.resize(90, 120);
    controller.GoToNextPage();
    QCOMPARE(pages.sizes, QList<QSize>({QSize(60, 40), QSize(90, 120)}));
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(90, 120));

    // An unreadable document gives null images: the label keeps what it shows.
    NumberedPages unreadable(0);
    // The second controller shares the label. Its null render leaves page 1's picture, with red
    // 10, in place, and LastPage passes the renderer's -1 through.
    PdfViewController second(&label, &unreadable);
    second.Construct(nullptr);
    QCOMPARE(RedOf(label), 10);
    QCOMPARE(second.LastPage(), -1);
}

// With no renderer, navigation and Reload draw nothing, and CurrentPage and LastPage both report
// 0.
void TestServiceViewControllers::PdfWithoutRendererDoesNothing()
{
    QLabel label;
    PdfViewController controller(&label, nullptr);
    controller.Construct(nullptr);
    controller.GoToNextPage();
    controller.GoToPage(3);
    controller.Reload();
    QCOMPARE(controller.CurrentPage(), 0);
    QCOMPARE(controller.LastPage(), 0);
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());
}

TARVELL_GUI_TEST_MAIN(TestServiceViewControllers)
#include "tst_serviceviewcontrollers.moc"
