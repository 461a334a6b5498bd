#include "ClearButtonLineEdit.h"

#include "GrabWidget.h"
#include "TextFitCheck.h"
#include "TarvellTest.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

namespace
{
// The entry controllers' two looks of a field: normal and refused.
const char kNormalStyle[] =
    "QLineEdit {background-color:white;border:2px solid gray;border-radius:8px;font: 22px \"Arial Bold\";}"
    "QLineEdit:focus{background-color:rgb(172,210,255);border: 2px solid white;}";
const char kInvalidStyle[] =
    "QLineEdit {background-color:rgb(200,180,180);border:2px solid red;border-radius:8px;font: 22px \"Arial Bold\";}"
    "QLineEdit:focus{background-color:rgb(200,180,180);border: 2px solid red;}";

// Where the line edit lays its text out: the contents of its style less its text margins
// and its own two pixels either side.
QRect TextRoom(ClearButtonLineEdit& field)
{
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
    option.features = QStyleOptionFrame::None;
    const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    return contents.marginsRemoved(field.textMargins()).adjusted(2, 0, -2, 0);
}
} // namespace

class TestClearButtonLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void TheButtonFollowsTheText();
    void AReadOnlyFieldHasNoButton();
    void TheButtonSitsAtTheRightEndCentred_data();
    void TheButtonSitsAtTheRightEndCentred();
    void TheTextStaysBesideTheButton_data();
    void TheTextStaysBesideTheButton();
    void AFittingTextKeepsTheGivenStyle();
};

void TestClearButtonLineEdit::TheButtonFollowsTheText()
{
    ClearButtonLineEdit field(nullptr);
    field.resize(162, 40);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    auto* button = field.findChild<QToolButton*>();
    QVERIFY(button);
    QCOMPARE(button->iconSize(), QSize(24, 24));
    QVERIFY(!button->isVisible());

    QTest::keyClick(&field, Qt::Key_A);
    QVERIFY(button->isVisible());
    GrabWidget(&field, QStringLiteral("clear-button-typed"), true);

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(field.text().isEmpty());
    QVERIFY(!button->isVisible());

    // Text set from code shows and hides it in the same way.
    field.setText(QStringLiteral("12.5"));
    QVERIFY(button->isVisible());
    field.setText(QString());
    QVERIFY(!button->isVisible());
}

// A field that is shown, not edited, offers nothing to clear, whether it is made
// read-only before or after its text is set; made editable again, it offers it.
void TestClearButtonLineEdit::AReadOnlyFieldHasNoButton()
{
    ClearButtonLineEdit field(nullptr);
    field.resize(211, 40);
    field.setReadOnly(true);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    auto* button = field.findChild<QToolButton*>();
    QVERIFY(button);
    field.setText(QStringLiteral("12345678"));
    QVERIFY(!button->isVisible());
    GrabWidget(&field, QStringLiteral("clear-button-read-only"), true);

    field.setReadOnly(false);
    QVERIFY(button->isVisible());
    field.setReadOnly(true);
    QVERIFY(!button->isVisible());
    QCOMPARE(field.text(), QStringLiteral("12345678"));
}

void TestClearButtonLineEdit::TheButtonSitsAtTheRightEndCentred_data()
{
    QTest::addColumn<QString>("styleSheet");
    QTest::newRow("own padding") << QString();
    // A controller replaces the whole style sheet, padding rule included.
    QTest::newRow("controller's style") << QStringLiteral("QLineEdit { background-color: rgb(200,180,180); border: 2px solid red; }");
}

void TestClearButtonLineEdit::TheButtonSitsAtTheRightEndCentred()
{
    QFETCH(QString, styleSheet);
    ClearButtonLineEdit field(nullptr);
    if (!styleSheet.isEmpty())
        field.setStyleSheet(styleSheet);
    field.resize(162, 40);
    field.setText(QStringLiteral("Sector A"));
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    auto* button = field.findChild<QToolButton*>();
    const int frame = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QSize hint = button->sizeHint();
    QCOMPARE(button->pos(), QPoint(161 - frame - hint.width(), (40 - hint.height()) / 2));
    if (frame == 2 && hint == QSize(24, 24))
        QCOMPARE(button->pos(), QPoint(135, 8));
    QVERIFY(field.minimumWidth() >= hint.width() + 2 * frame + 2);
    QVERIFY(field.minimumHeight() >= hint.height() + 2 * frame + 2);
}

void TestClearButtonLineEdit::TheTextStaysBesideTheButton_data()
{
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    // The path entry's height field: 81 pixels with a 24-pixel button.
    QTest::newRow("its own style") << QString() << 81 << QStringLiteral("100.0") << true;
    QTest::newRow("a controller's normal style") << QString::fromLatin1(kNormalStyle) << 81 << QStringLiteral("100.0") << true;
    QTest::newRow("an identifier shrunk to fit") << QString::fromLatin1(kNormalStyle) << 177 << QStringLiteral("TVL-0042-NORTH")
                                                 << true;
    // Too long even at 10 points: drawn at 10 points and scrolled to its end.
    QTest::newRow("a controller's refused style") << QString::fromLatin1(kInvalidStyle) << 81 << QStringLiteral("99999.9")
                                                  << false;
    QTest::newRow("a full identifier") << QString::fromLatin1(kNormalStyle) << 177 << QStringLiteral("BROOKLYN-BRIDGE-TOWER-42")
                                       << false;
}

void TestClearButtonLineEdit::TheTextStaysBesideTheButton()
{
    QFETCH(QString, styleSheet);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(bool, whole);
    ClearButtonLineEdit field(nullptr);
    field.setAlignment(Qt::AlignCenter);
    field.resize(width, 40);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // Given after the text, as a controller restyles a field when its entry turns.
    field.setText(text);
    field.setStyleSheet(styleSheet);
    auto* button = field.findChild<QToolButton*>();
    QVERIFY(button->isVisible());

    const QRect room = TextRoom(field);
    QVERIFY2(room.right() < button->x(), qPrintable(QStringLiteral("text room ends at %1, button starts at %2")
                                                         .arg(room.right())
                                                         .arg(button->x())));
    const int advance = field.fontMetrics().horizontalAdvance(text);
    const QVector<TextFit::Run> runs = TextFit::RecordRuns(&field);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().text, text);
    const QRectF ink = runs.first().ink;
    const QString where = QStringLiteral("text from %1 to %2, room from %3 to %4")
                              .arg(ink.left())
                              .arg(ink.right())
                              .arg(room.left())
                              .arg(room.right());
    if (whole) {
        // The whole text fits the room, with the cursor's pixel beside it, so the field does
        // not scroll it; and as painted it lies wholly inside the room.
        QVERIFY2(advance + 1 <= room.width(), qPrintable(QStringLiteral("%1 px of text in %2 px").arg(advance).arg(room.width())));
        QVERIFY2(QRectF(room).contains(ink), qPrintable(where));
    } else {
        // No smaller than 10 points: the field scrolls the text as any line edit does, its
        // end with the cursor in sight and nothing of it under the button.
        const int floor = qRound(10 * field.logicalDpiY() / 72.0);
        QCOMPARE(field.font().pixelSize(), floor);
        QVERIFY2(ink.left() < room.left() && ink.right() <= room.right() + 0.5, qPrintable(where));
    }
    GrabWidget(&field, QStringLiteral("beside-%1-%2").arg(width).arg(whole ? QStringLiteral("whole") : QStringLiteral("scrolled")),
               true);
}

void TestClearButtonLineEdit::AFittingTextKeepsTheGivenStyle()
{
    ClearButtonLineEdit field(nullptr);
    field.resize(81, 40);
    const QString normal = QString::fromLatin1(kNormalStyle);
    field.setStyleSheet(normal);
    field.setText(QStringLiteral("12"));
    QCOMPARE(field.styleSheet(), normal);
    QCOMPARE(field.font().pixelSize(), 22);
    // Too long for 22 pixels: a smaller size is added while it is needed.
    field.setText(QStringLiteral("1234.5"));
    QVERIFY(field.font().pixelSize() < 22);
    QVERIFY(field.styleSheet().startsWith(normal));
    // A new look from a controller keeps the fit.
    const QString invalid = QString::fromLatin1(kInvalidStyle);
    field.setStyleSheet(invalid);
    QVERIFY(field.font().pixelSize() < 22);
    QVERIFY(field.styleSheet().startsWith(invalid));
    field.setText(QStringLiteral("7"));
    QCOMPARE(field.styleSheet(), invalid);
    QCOMPARE(field.font().pixelSize(), 22);
}

TARVELL_GUI_TEST_MAIN(TestClearButtonLineEdit)
#include "tst_clearbuttonlineedit.moc"
