/*
 * Grabs the popup views into images and checks what each one paints: which of its success and fail
 * texts a result shows, how long text wraps or shrinks, where the icon and the clear button go,
 * and which constructors throw ExceptionCodes. Each view is resized before its grab, and geometry
 * is read only after a grab. Text is found with InkBounds over bright, opaque pixels inside a
 * 5-pixel inset, so the panel's outline is not counted. Whole images are compared with QCOMPARE to
 * show that two setups paint alike.
 */
#include "BluetoothConnectionFailPopupView.h"
#include "DismissiblePopupView.h"
#include "ExceptionCodes.h"
#include "IconPopupView.h"
#include "SavePopupView.h"
#include "TextPopupView.h"
#include "TitledPopupLayout.h"

#include "GrabWidget.h"
#include "TarvellTest.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

// White text on the dark panel, away from the panel's outline.
bool IsPanelText(const QColor& colour)
{
    // Red and alpha alone separate the white text from the dark panel; green and blue are not
    // checked.
    return colour.red() >= 150 && colour.alpha() >= 200;
}

QRect TextBounds(const QImage& image)
{
    // The 5-pixel inset on each side keeps the outline out of the bounds; the tests read a null
    // result as no text drawn.
    return InkBounds(image, IsPanelText, image.rect().adjusted(5, 5, -5, -5));
}

QImage Grab(QWidget& view, const QString& name)
{
    return GrabWidget(&view, name);
}

} // namespace

class TestPopupViews : public QObject
{
    Q_OBJECT

private slots:
    void SavePopupShowsReportSavedWhateverSuccessTextIsGiven();
    void TextPopupShowsTheTextOfItsResult();
    void TextPopupNeedsAParent();
    void IconPopupDrawsThePictureIntoTheCentredSquare_data();
    void IconPopupDrawsThePictureIntoTheCentredSquare();
    void IconPopupWithoutPicturePaintsOnlyItsPanel();
    void DismissiblePopupLayout();
    void DismissiblePopupAlwaysShowsItsFailText();
    void BluetoothFailPopupKeepsALongBodyOnOneLine();
};

void TestPopupViews::SavePopupShowsReportSavedWhateverSuccessTextIsGiven()
{
    // With SetResult(true) the popup paints its success state, and this grab is the reference the
    // later popups must match.
    SavePopupView saved(nullptr);
    saved.resize(300, 100);
    saved.SetResult(true);
    const QImage reference = Grab(saved, QStringLiteral("save-success"));
    QVERIFY(!TextBounds(reference).isNull());

    SavePopupView renamed(nullptr);
    renamed.resize(300, 100);
    QString other = QStringLiteral("Something else");
    // A changed success text still paints the reference, so success shows the same words whatever
    // SetSuccessText was given.
    renamed.SetSuccessText(other);
    renamed.SetResult(true);
    QCOMPARE(Grab(renamed, QStringLiteral("save-success-renamed")), reference);

    // A fail text of "Report Saved" paints what success paints: the success text is that.
    SavePopupView failed(nullptr);
    failed.resize(300, 100);
    QString same = QStringLiteral("Report Saved");
    failed.SetFailText(same);
    QCOMPARE(Grab(failed, QStringLiteral("save-failed-as-saved")), reference);

    // This popup is never given a result, so it shows failure with its default fail text:
    // different pixels from the reference, but still text.
    SavePopupView plainFailure(nullptr);
    plainFailure.resize(300, 100);
    const QImage failure = Grab(plainFailure, QStringLiteral("save-failed"));
    QVERIFY(failure != reference);
    QVERIFY(!TextBounds(failure).isNull());
}

void TestPopupViews::TextPopupShowsTheTextOfItsResult()
{
    QWidget parent;
    // The arguments are the success text, then the fail text, then the parent; before SetResult
    // the popup shows the fail text.
    TextPopupView popup(QStringLiteral("Job Saved"), QStringLiteral("The job could not be saved"), &parent);
    popup.resize(300, 120);
    const QImage failure = Grab(popup, QStringLiteral("text-failure"));
    popup.SetResult(true);
    const QImage success = Grab(popup, QStringLiteral("text-success"));
    QVERIFY(failure != success);

    // Replacing the texts changes what each result shows.
    QString swapped = QStringLiteral("The job could not be saved");
    popup.SetSuccessText(swapped);
    // With the success text now equal to the fail text, the success state paints exactly the
    // earlier failure image.
    QCOMPARE(Grab(popup, QStringLiteral("text-success-replaced")), failure);

    // A long text wraps over several lines rather than leaving the panel.
    QString longText = QStringLiteral("The report could not be written because the data partition is full");
    popup.SetSuccessText(longText);
    const QImage wrapped = Grab(popup, QStringLiteral("text-wrapped"));
    const QRect bounds = TextBounds(wrapped);
    // More than 30 pixels of height is taken as more than one line, and the region is the 300 x
    // 120 view less 10 pixels on each side.
    QVERIFY(bounds.height() > 30);
    QVERIFY(QRect(10, 10, 280, 100).contains(bounds));
}

void TestPopupViews::TextPopupNeedsAParent()
{
    // A null parent makes this constructor throw ExceptionCodes, unlike the other popups here,
    // which accept nullptr.
    QVERIFY_EXCEPTION_THROWN(TextPopupView(QStringLiteral("a"), QStringLiteral("b"), nullptr), ExceptionCodes);
}

void TestPopupViews::IconPopupDrawsThePictureIntoTheCentredSquare_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("square");
    // The square is the shorter side less 10 pixels at each edge, centred: for 300 x 100 it is 100
    // − 20 = 80 wide, at x (300 − 80) / 2 = 110 and y 10. A 120 x 120 view gives 100 at (10, 10).
    QTest::newRow("wide") << QSize(300, 100) << QRect(110, 10, 80, 80);
    QTest::newRow("tall") << QSize(100, 300) << QRect(10, 110, 80, 80);
    QTest::newRow("square") << QSize(120, 120) << QRect(10, 10, 100, 100);
}

void TestPopupViews::IconPopupDrawsThePictureIntoTheCentredSquare()
{
    QFETCH(QSize, size);
    QFETCH(QRect, square);
    QTemporaryDir folder;
    // A solid magenta 16 x 16 PNG in a temporary folder; its exact bounds after drawing show that
    // the picture was scaled to fill the square.
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 255));
    const QString path = folder.filePath(QStringLiteral("magenta.png"));
    QVERIFY(picture.save(path));

    IconPopupView popup(path, nullptr);
    popup.resize(size);
    const QImage image = Grab(popup, QStringLiteral("icon-%1x%2").arg(size.width()).arg(size.height()));
    // Strong red and blue with little green pick out the magenta and nothing of the panel.
    const QRect drawn = InkBounds(image, [](const QColor& c) {
        return c.red() > 200 && c.blue() > 200 && c.green() < 60;
    });
    QCOMPARE(drawn, square);
}

void TestPopupViews::IconPopupWithoutPicturePaintsOnlyItsPanel()
{
    // This resource path does not exist, yet the popup still constructs and paints, with no bright
    // pixels.
    IconPopupView popup(QStringLiteral(":/icons/no-such-picture.png"), nullptr);
    popup.resize(300, 100);
    const QImage image = Grab(popup, QStringLiteral("icon-missing"));
    QVERIFY(TextBounds(image).isNull());
    // The centre pixel has the panel's own alpha of 200, so the panel is painted though no picture
    // is.
    QCOMPARE(image.pixelColor(150, 50).alpha(), 200);

    // The real hourglass shows in the same place.
    IconPopupView hourglass(QStringLiteral(":/icons/hourglass-icon-128.png"), nullptr);
    hourglass.resize(300, 100);
    QVERIFY(Grab(hourglass, QStringLiteral("icon-hourglass")) != image);
}

void TestPopupViews::DismissiblePopupLayout()
{
    // The free-space warning's size.
    DismissiblePopupView popup(QStringLiteral("Warning"), QString(), QStringLiteral("Storage almost full"),
                               nullptr);
    popup.resize(576, 184);
    // A hidden widget receives its resize when it is shown or rendered.
    Grab(popup, QStringLiteral("dismissible"));
    // At 576 x 184 the 72-pixel button is centred on x 288, half of 576, and sits at y 105, below
    // the body band that ends at 108.
    QCOMPARE(popup.ClearButton()->geometry(), QRect(252, 105, 72, 72));
    QCOMPARE(popup.ClearButton()->parentWidget(), &popup);
    QVERIFY(!popup.ClearButton()->isHidden());
    QCOMPARE(popup.ClearButton()->iconSize(), QSize(72, 72));

    // Title alone: inside the 32-pixel band from y 10; body alone: inside y 42 to 108.
    popup.ClearButton()->hide();
    // Each view hides its clear button before its grab so that the button's white is not taken for
    // text.
    DismissiblePopupView titleOnly(QStringLiteral("Warning"), QString(), QString(), nullptr);
    titleOnly.resize(576, 184);
    titleOnly.ClearButton()->hide();
    const QRect title = TextBounds(Grab(titleOnly, QStringLiteral("dismissible-title")));
    QVERIFY(!title.isNull());
    QVERIFY2(QRect(10, 10, 556, 32).contains(title), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                                   .arg(title.x()).arg(title.y())
                                                                   .arg(title.width()).arg(title.height())));

    DismissiblePopupView bodyOnly(QString(), QString(),
                                  QStringLiteral("Less than 10 MB are free on the data partition. Remove old "
                                                 "reports before saving more measurements."),
                                  nullptr);
    bodyOnly.resize(576, 184);
    bodyOnly.ClearButton()->hide();
    const QRect body = TextBounds(Grab(bodyOnly, QStringLiteral("dismissible-body")));
    QVERIFY(!body.isNull());
    QVERIFY(QRect(QPoint(10, 42), QPoint(565, 108)).contains(body));
    // Wrapped onto more than one line.
    QVERIFY(body.height() > 30);

    // A resize moves the button.
    popup.resize(400, 300);
    Grab(popup, QStringLiteral("dismissible-400x300"));
    const int content = 300 - 20;
    // Worked: content is 280 and the body bottom is 3 × 280 / 5 + 10 = 178, so the button goes to
    // x 190 − 26 = 164 and y 178 + 112 / 2 − 36 = 198. At 576 x 184 the same formula gives a body
    // bottom of 108 and the (252, 105) checked above.
    const int bodyBottom = 3 * content / 5 + 10;
    QCOMPARE(popup.ClearButton()->geometry(),
             QRect((400 - 20) / 2 - 26, bodyBottom + (299 - bodyBottom - 9) / 2 - 36, 72, 72));
}

void TestPopupViews::DismissiblePopupAlwaysShowsItsFailText()
{
    // Each popup lives in a unique_ptr; a temporary one passed to Grab lives until the end of the
    // full expression, so it outlasts the grab and the comparison.
    auto make = [](const QString& success, const QString& fail) {
        auto popup = std::make_unique<DismissiblePopupView>(QStringLiteral("Title"), success, fail, nullptr);
        popup->resize(576, 184);
        return popup;
    };
    auto shown = make(QStringLiteral("All good"), QStringLiteral("Storage almost full"));
    shown->SetResult(true);
    QString ignored = QStringLiteral("Ignored");
    // Neither SetResult(true) nor a new success text takes the fail text off the screen.
    shown->SetSuccessText(ignored);
    const QImage image = Grab(*shown, QStringLiteral("dismissible-result-true"));

    // A popup with another success text but the same fail text paints identically, while another
    // fail text paints differently.
    QCOMPARE(Grab(*make(QStringLiteral("Other"), QStringLiteral("Storage almost full")),
                  QStringLiteral("dismissible-other-success")),
             image);
    QVERIFY(Grab(*make(QStringLiteral("All good"), QStringLiteral("Other")), QStringLiteral("dismissible-other-fail"))
            != image);

    QString replaced = QStringLiteral("Other");
    shown->SetFailText(replaced);
    // After SetFailText the popup paints just as one built with that fail text.
    QCOMPARE(Grab(*shown, QStringLiteral("dismissible-replaced")),
             Grab(*make(QStringLiteral("All good"), QStringLiteral("Other")), QStringLiteral("dismissible-other")));
}

void TestPopupViews::BluetoothFailPopupKeepsALongBodyOnOneLine()
{
    const QString body = QStringLiteral("The rangefinder did not answer. Switch it on, bring it closer and try "
                                        "again.");
    BluetoothConnectionFailPopupView failure(body, nullptr);
    failure.resize(576, 184);
    Grab(failure, QStringLiteral("bluetooth-fail-with-button"));
    // The clear button sits where DismissiblePopupView puts it at the same size.
    QCOMPARE(failure.ClearButton()->geometry(), QRect(252, 105, 72, 72));
    failure.ClearButton()->hide();
    const QRect oneLine = TextBounds(Grab(failure, QStringLiteral("bluetooth-fail")));

    DismissiblePopupView dismissible(QStringLiteral("Connection Unsuccessful"), QString(), body, nullptr);
    dismissible.resize(576, 184);
    dismissible.ClearButton()->hide();
    const QRect wrapped = TextBounds(Grab(dismissible, QStringLiteral("bluetooth-fail-as-dismissible")));

    // Only the dismissible popup breaks the body into lines; the one line shrinks until it
    // stays whole inside the body band's sides.
    const QRect band = TitledPopupLayout::BodyBand(576, 184);
    // The dismissible popup's wrapped body is taller than the single line.
    QVERIFY(wrapped.height() > oneLine.height());
    QVERIFY2(oneLine.left() >= band.left() && oneLine.right() <= band.right(),
             qPrintable(QStringLiteral("text %1..%2, band %3..%4")
                            .arg(oneLine.left())
                            .arg(oneLine.right())
                            .arg(band.left())
                            .arg(band.right())));

    QString replaced = QStringLiteral("Out of range");
    failure.SetFailText(replaced);
    // A shorter replacement paints narrower, which shows that SetFailText changes the body shown.
    QVERIFY(TextBounds(Grab(failure, QStringLiteral("bluetooth-fail-replaced"))).width() < oneLine.width());
}

TARVELL_GUI_TEST_MAIN(TestPopupViews)
#include "tst_popupviews.moc"
