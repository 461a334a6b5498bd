#pragma once

#include "IPopupView.h"

// A two-way message: the success or the failure text, word-wrapped and shrunk until its
// wrapped height fits the panel. Needs a parent.
class TextPopupView : public IPopupView
{
    Q_OBJECT

public:
    // Throws ExceptionCodes 911 when the parent is null.
    TextPopupView(QString successText, QString failText, QWidget* parent);

    void SetResult(bool success) override;
    void SetSuccessText(QString& text) override;
    void SetFailText(QString& text) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_successText;
    QString m_failText;
    bool m_success = false;
};
