#pragma once

#include "IPopupView.h"

// The result of saving a measurement: "Report Saved" or the failure text, in bold, shrunk
// to one line of the panel.
class SavePopupView : public IPopupView
{
    Q_OBJECT

public:
    explicit SavePopupView(QWidget* parent);

    void SetResult(bool success) override;
    // The success text is fixed: this does nothing.
    void SetSuccessText(QString& text) override;
    void SetFailText(QString& text) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QString m_successText;
    QString m_failText;
    bool m_success = false;
};
