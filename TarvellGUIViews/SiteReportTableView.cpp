#include "SiteReportTableView.h"

#include "PanelLook.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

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

    // Headings bold, values normal, at 12 points; a text that does not fit its cell even
    // wrapped shrinks, cell by cell, until it does.
    painter.setPen(PanelLook::PanelText());
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    for (int r = 0; r < m_rows; ++r) {
        const int weight = r % 2 == 0 ? PanelLook::kWeightBold : PanelLook::kWeightNormal;
        for (int c = 0; c < m_columns; ++c) {
            const QRect cell(c * columnWidth, r * rowHeight, columnWidth, rowHeight);
            painter.setFont(PanelLook::FitToBox(12, weight, cell, Qt::TextWordWrap | Qt::TextExpandTabs, m_cells[r][c],
                                                PanelLook::FitExtent::HeightAndWidth, painter.device()));
            painter.drawText(cell, flags, m_cells[r][c]);
        }
    }
    painter.setClipping(false);
}
