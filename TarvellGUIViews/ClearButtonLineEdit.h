#pragma once

#include <QLineEdit>

class QToolButton;

// The single-line entry of every form: a line edit with a small borderless button at its
// right end that empties the field, shown only while the field holds text.
class ClearButtonLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ClearButtonLineEdit(QWidget* parent);

public slots:
    // Shows the button when the text is not empty, hides it when it is.
    void UpdateClearButton(const QString& text);

protected:
    // Keeps the button at the right end, vertically centred.
    void resizeEvent(QResizeEvent* event) override;

private:
    // A child of the line edit, deleted with it.
    QToolButton* m_clearButton;
};
