#include "SiteReportTableView.h"

#include "PanelLook.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>

namespace
{
// The height of a text laid out in lines of the given width as the painter lays out a
// text with that option: the lines' heights and the font's leading between them.
qreal WrappedHeight(const QString& text, const QFont& font, const QTextOption& option, qreal width, QPaintDevice* device)
{
    QTextLayout layout(text, font, device);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font, device).leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += leading + line.height();
    }
    layout.endLayout();
    return qMax(height, 0.0);
}
} // namespace

SiteReportTableView::SiteReportTableView(QWidget* parent)
    : QWidget(parent)
    , m_cells(kMaximumRows, QVector<QString>(kMaximumColumns))
{
}

void SiteReportTableView::SetRowCount(int rows)
{
    m_rows = std::clamp(rows, 1, kMaximumRows);
    update();
}

void SiteReportTableView::SetColumnCount(int columns)
{
    m_columns = std::clamp(columns, 1, kMaximumColumns);
    update();
}

void SiteReportTableView::SetCellText(QString text, int row, int column)
{
    if (static_cast<unsigned>(row) >= unsigned(kMaximumRows) || static_cast<unsigned>(column) >= unsigned(kMaximumColumns))
        return;
    m_cells[row][column] = std::move(text);
    update();
}

QString SiteReportTableView::CellText(int row, int column) const
{
    if (static_cast<unsigned>(row) >= unsigned(kMaximumRows) || static_cast<unsigned>(column) >= unsigned(kMaximumColumns))
        return QString();
    return m_cells[row][column];
}

void SiteReportTableView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PanelLook::SetSmoothRenderHints(painter);
    const int w = width() - 4;
    const int h = height() - 4;
    const QPainterPath panel = PanelLook::PaintPanel(painter, QRectF(2.0, 2.0, w, h), 15);
    painter.setClipPath(panel, Qt::ReplaceClip);

    // Cells start at 0 while the panel starts at 2; the clip keeps them inside it.
    const int columnWidth = w / m_columns;
    const int rowHeight = h / m_rows;
    QVector<QLineF> grid;
    for (int i = 1; i < m_columns; ++i)
        grid.append(QLineF(i * columnWidth, 0, i * columnWidth, h));
    for (int j = 1; j < m_rows; ++j)
        grid.append(QLineF(0, j * rowHeight, w, j * rowHeight));
    painter.setPen(QPen(PanelLook::PanelOutline(), 1));
    painter.drawLines(grid);

    // Headings bold, values normal, at 12 points, wrapped at word boundaries or, for a
    // word wider than its cell, anywhere; a text whose lines are more than its cell holds
    // shrinks, cell by cell, until they are not, down to the width floor; beyond, its
    // longest words lose their middles.
    painter.setPen(PanelLook::PanelText());
    QTextOption option(Qt::AlignHCenter | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (int r = 0; r < m_rows; ++r) {
        const int weight = r % 2 == 0 ? PanelLook::kWeightBold : PanelLook::kWeightNormal;
        for (int c = 0; c < m_columns; ++c) {
            // Each text keeps 2 pixels clear of its cell's sides: of the grid's lines, and
            // of the panel's rounded edge, 2 pixels in from the first and last cells' ends.
            const QRectF cell = QRectF(c * columnWidth, r * rowHeight, columnWidth, rowHeight).adjusted(2, 0, -2, 0);
            const PanelLook::FittedText fitted = PanelLook::FitDownToFloor(
                PanelLook::ArialFont(12, weight), m_cells[r][c],
                [&](const QFont& font, const QString& text) {
                    return WrappedHeight(text, font, option, cell.width(), painter.device()) <= cell.height();
                },
                painter.device());
            painter.setFont(fitted.font);
            painter.drawText(cell, fitted.text, option);
        }
    }
    painter.setClipping(false);
}
