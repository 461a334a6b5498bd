// Draws the start-up picture of the instrument (800 x 480): the product name on the
// screen's blue with a thin rule under it. Run once by hand; its output is committed as
// TarvellGUIViews/pictures/placeholder.png.
//   QT_QPA_PLATFORM=offscreen tarvell-placeholder-picture <output.png>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    QImage picture(800, 480, QImage::Format_RGB32);
    picture.fill(QColor(55, 96, 146));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::white);
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(72);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(0, 140, 800, 110), Qt::AlignCenter, QStringLiteral("Tarvell"));
    painter.fillRect(QRect(250, 262, 300, 3), Qt::white);
    QFont caption(QStringLiteral("Liberation Sans"));
    caption.setPixelSize(26);
    painter.setFont(caption);
    painter.drawText(QRect(0, 280, 800, 50), Qt::AlignCenter, QStringLiteral("Starting..."));
    painter.end();
    return picture.save(QString::fromLocal8Bit(argv[1]), "PNG", 9) ? 0 : 1;
}
