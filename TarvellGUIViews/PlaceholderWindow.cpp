#include "PlaceholderWindow.h"

#include <QLabel>
#include <QPixmap>

PlaceholderWindow::PlaceholderWindow()
    : QMainWindow(nullptr)
    , m_picture(nullptr)
{
    setGeometry(0, 0, 800, 480);
    m_picture = new QLabel(this);
    m_picture->setGeometry(rect());
    // A picture that cannot be loaded leaves the label empty; the start-up goes on.
    m_picture->setPixmap(QPixmap(QStringLiteral(":/pictures/placeholder.png")));
    show();
    m_picture->show();
}

PlaceholderWindow::~PlaceholderWindow()
{
    m_picture->hide();
    hide();
    delete m_picture;
}
