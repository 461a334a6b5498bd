#include "TitleBar.h"

#include <QDebug>
#include <QPainter>
#include <QPushButton>

TitleBar::TitleBar(QWidget* parent)
    : QWidget(parent, Qt::WindowFlags())
    , m_screenshotButton(new QPushButton(this))
{
    setStyleSheet(QStringLiteral("background-color:rgb(0,0,0,0);"));
    m_screenshotButton->setObjectName(QStringLiteral("ScreenshotButton"));
    m_screenshotButton->setStyleSheet(QStringLiteral("background-color:rgb(0,0,0,0);"));
    m_screenshotButton->setIconSize(QSize(82, 82));
    m_screenshotButton->setEnabled(false);
    m_screenshotButton->hide();
}

TitleBar::~TitleBar() = default;

void TitleBar::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
}

void TitleBar::Shutdown()
{
}

void TitleBar::SetAnimationTimer(IAnimationTimerProvider* provider)
{
    if (!provider)
        qDebug() << "Null animation timer provider argument in TitleBar";
}

void TitleBar::EnableScreenshotButton()
{
    m_screenshotButton->show();
    m_screenshotButton->setEnabled(true);
}

void TitleBar::showEvent(QShowEvent* /*event*/)
{
}

void TitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Items sit 8 pixels from the top and bottom edges and are 16:9 wide.
    const int itemHeight = height() - 16;
    const int itemWidth = itemHeight * 16 / 9;
    m_screenshotButton->setGeometry(itemWidth + 16, 8, itemWidth, itemHeight);
}

void TitleBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QColor(35, 61, 92));
    painter.setBrush(QColor(240, 240, 240));
    painter.drawRect(QRect(0, 0, width(), height() - 1));
}
