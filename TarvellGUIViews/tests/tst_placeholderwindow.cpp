/*
 * Checks that building a PlaceholderWindow at once shows an 800 x 480 top-level window near the
 * screen's top left. Its one direct QLabel child must fill it with a picture of the same size.
 * Deleting the window must destroy that label and leave no PlaceholderWindow among the
 * application's top-level widgets.
 */
#include "PlaceholderWindow.h"

#include "TarvellTest.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

class TestPlaceholderWindow : public QObject
{
    Q_OBJECT

private slots:
    void ShowsThePictureFullScreenAtOnce();
    void DeletingItRemovesItFromTheScreen();
};

void TestPlaceholderWindow::ShowsThePictureFullScreenAtOnce()
{
    PlaceholderWindow window;
    QVERIFY(window.isWindow());
    QVERIFY(!window.parent());
    QVERIFY(window.isVisible());
    // Placed at the top left; the window system may shift it by its frame.
    QCOMPARE(window.size(), QSize(800, 480));
    // This is the Manhattan length of the frame's top left, so x and y offsets may add up to at
    // most 4 pixels.
    QVERIFY(window.frameGeometry().topLeft().manhattanLength() <= 4);

    const QList<QLabel*> labels = window.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(labels.size(), 1);
    QLabel* picture = labels.first();
    QVERIFY(picture->isVisible());
    QCOMPARE(picture->geometry(), QRect(0, 0, 800, 480));
    const QPixmap shown = picture->pixmap(Qt::ReturnByValue);
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.size(), QSize(800, 480));
    // The instrument's blue around the name.
    QCOMPARE(shown.toImage().pixelColor(5, 5), QColor(55, 96, 146));
}

void TestPlaceholderWindow::DeletingItRemovesItFromTheScreen()
{
    auto* window = new PlaceholderWindow();
    // QPointer turns null when the label is destroyed, which is how the test sees the child go
    // with its parent.
    QPointer<QLabel> picture = window->findChild<QLabel*>();
    QVERIFY(QApplication::topLevelWidgets().contains(window));
    delete window;
    QVERIFY(!picture);
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<PlaceholderWindow*>(widget));
}

TARVELL_GUI_TEST_MAIN(TestPlaceholderWindow)
#include "tst_placeholderwindow.moc"
