#include "ClearButtonLineEdit.h"

#include "GrabWidget.h"
#include "TarvellTest.h"

#include <QStyle>
#include <QToolButton>

class TestClearButtonLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void TheButtonFollowsTheText();
    void TheButtonSitsAtTheRightEndCentred_data();
    void TheButtonSitsAtTheRightEndCentred();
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

TARVELL_GUI_TEST_MAIN(TestClearButtonLineEdit)
#include "tst_clearbuttonlineedit.moc"
