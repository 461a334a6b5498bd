#pragma once

#include "IPopupView.h"

class QPushButton;

// "Connection Unsuccessful" over the reason a rangefinder could not be connected, with a
// close button. The body is shrunk until its wrapped height fits but drawn on one line.
class BluetoothConnectionFailPopupView : public IPopupView
{
    Q_OBJECT

public:
    BluetoothConnectionFailPopupView(QString body, QWidget* parent);

    // Does nothing.
    void SetResult(bool success) override;
    // Does nothing.
    void SetSuccessText(QString& text) override;
    // Replaces the body text.
    void SetFailText(QString& text) override;

    // The close button, for the controller to connect. Owned by the view.
    QPushButton* ClearButton();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_body;
    QPushButton* m_closeButton;
};
