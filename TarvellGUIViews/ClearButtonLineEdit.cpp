#include "ClearButtonLineEdit.h"

#include <QStyle>
#include <QToolButton>

namespace {

int FrameWidth(const QLineEdit* edit)
{
    return edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

} // namespace

ClearButtonLineEdit::ClearButtonLineEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_clearButton(new QToolButton(this))
{
    const QPixmap icon(QStringLiteral(":/icons/clear-icon-24.png"));
    m_clearButton->setIcon(QIcon(icon));
    m_clearButton->setIconSize(icon.size());
    m_clearButton->setStyleSheet(
        QStringLiteral("QToolButton { border: none; padding: 0px; ; background-color: rgba(0,0,0,0);}"));
    m_clearButton->hide();
    m_clearButton->raise();

    connect(m_clearButton, &QToolButton::clicked, this, &QLineEdit::clear);
    connect(this, &QLineEdit::textChanged, this, &ClearButtonLineEdit::UpdateClearButton);

    // Typed text stops short of the button.
    const int frame = FrameWidth(this);
    const QSize hint = m_clearButton->sizeHint();
    setStyleSheet(QStringLiteral("QLineEdit { padding-right: %1px; } ").arg(hint.width() + frame + 1));
    const QSize minimum = minimumSizeHint();
    setMinimumSize(qMax(minimum.width(), hint.width() + 2 * frame + 2),
                   qMax(minimum.height(), hint.height() + 2 * frame + 2));
}

void ClearButtonLineEdit::UpdateClearButton(const QString& text)
{
    m_clearButton->setVisible(!text.isEmpty());
}

void ClearButtonLineEdit::resizeEvent(QResizeEvent* /*event*/)
{
    const QSize hint = m_clearButton->sizeHint();
    const int frame = FrameWidth(this);
    m_clearButton->move((width() - 1) - frame - hint.width(), (height() - hint.height()) / 2);
}
