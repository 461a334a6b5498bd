#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

// The grid of the report table screen: a translucent dark rounded panel divided into
// equal cells by thin white lines, white centred text in every cell, the even rows bold.
// It holds up to 6 rows of 16 cells; the counts say how many are drawn.
class SiteReportTableView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaximumRows = 6;
    static constexpr int kMaximumColumns = 16;

    explicit SiteReportTableView(QWidget* parent);

    // Stores the count, kept within 1..6 rows or 1..16 columns (the cell size is the
    // panel divided by it, and no more cells are held), and repaints.
    void SetRowCount(int rows);
    void SetColumnCount(int columns);
    // Stores the text and repaints; a cell outside the 6 x 16 store, a negative index
    // among them, changes nothing.
    void SetCellText(QString text, int row, int column);
    // The text of a cell as stored; empty outside the store.
    QString CellText(int row, int column) const;
    int RowCount() const { return m_rows; }
    int ColumnCount() const { return m_columns; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_rows = 2;
    int m_columns = 4;
    // [row][column]
    QVector<QVector<QString>> m_cells;
};
