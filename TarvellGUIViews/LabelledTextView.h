#pragma once

#include <QString>
#include <QWidget>

// A setting's value on a panel: a small label over the larger value, each shrunk to fit
// its band (a quarter and three quarters of the content height).
class LabelledTextView : public QWidget
{
    Q_OBJECT

public:
    LabelledTextView(QString label, QString value, QWidget* parent);

    // Store the text and repaint.
    void UpdateLabel(QString label);
    void UpdateDisplayText(QString value);
    QString Label() const;
    QString DisplayText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QString m_value;
};
