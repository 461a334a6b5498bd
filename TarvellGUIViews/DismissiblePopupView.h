#pragma once

#include "IPopupView.h"

class QPushButton;

// A warning with a title, a word-wrapped body and a close button under it (the free-space
// warning among others). Its result stays false, so the body always shows the fail text;
// the success text is kept but never shown.
class DismissiblePopupView : public IPopupView
{
    Q_OBJECT

public:
    DismissiblePopupView(QString title, QString successText, QString failText, QWidget* parent);

    // Does nothing: the popup always shows its fail text.
    void SetResult(bool success) override;
    // Does nothing.
    void SetSuccessText(QString& text) override;
    void SetFailText(QString& text) override;

    // The close button, for the controller to connect. Owned by the view.
    QPushButton* ClearButton();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QString m_title;
    const QString m_successText;
    QString m_failText;
    const bool m_success = false;
    QPushButton* m_closeButton;
};
