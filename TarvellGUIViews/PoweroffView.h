#pragma once

#include "IPoweroffView.h"

// Shutdown or Cancel over the 800 x 480 screen, the words beside their buttons. A low or
// critical battery adds a warning title and moves the buttons down to make room.
class PoweroffView : public IPoweroffView
{
    Q_OBJECT

public:
    explicit PoweroffView(QWidget* parent);

    QPushButton* GetAcceptButton() override;
    QPushButton* GetRejectButton() override;
    void SetPowerState(PowerState state) override;
    void UpdateChildGeometry() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The top of the accept button: lower when a warning title is shown.
    int ButtonTop() const;

    QPushButton* m_acceptButton;
    QPushButton* m_rejectButton;
    const QString m_acceptText;
    const QString m_rejectText;
    const QString m_lowBatteryText;
    const QString m_underHalfText;
    PowerState m_powerState = PowerStateNormal;
};
