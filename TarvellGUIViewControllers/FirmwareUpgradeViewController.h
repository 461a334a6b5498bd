#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <QIcon>
#include <QObject>
#include <QPixmap>

class ProgressWheelView;
class QLabel;
class QPushButton;

// The firmware upgrade as a short wizard: a warning, the instruction to copy the upgrade
// onto the instrument over USB, then the reboot that installs it. The firmware-upgrade
// model prepares the upgrade; the power model reboots.
class FirmwareUpgradeViewController : public QObject, public IAnimationTimerRecipient, public IConstructable
{
    Q_OBJECT

public:
    enum State
    {
        StateWarning = 0,
        StateInstructions = 1,
        StateReadyToReboot = 3,
        StateFailed = 4,
    };

    // The widgets belong to the screen's form; a null one throws ExceptionCodeBadArgument.
    FirmwareUpgradeViewController(QPushButton* rejectButton, QPushButton* acceptButton, QLabel* picture,
                                  QLabel* instruction, QLabel* caption, QLabel* rejectLabel, QLabel* acceptLabel,
                                  ProgressWheelView* wheel);
    ~FirmwareUpgradeViewController() override;

    // Keeps the model; both buttons give the valid tone.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

    void UpdateView();
    void UpdateOnScreenInstructions();
    // Back to the warning with the upgrade model reset; the screen calls it before it shows.
    void ResetFirmwareUpgrade();

public slots:
    void AcceptButtonPressed();
    void AbortFirmwareUpgrade();

private:
    void ShowPicture(const QPixmap& picture);

    bool m_dirty = false;
    IApplicationModel* m_applicationModel = nullptr;
    int m_state = StateWarning;
    QPushButton* m_rejectButton;
    QPushButton* m_acceptButton;
    QLabel* m_picture;
    QLabel* m_instruction;
    QLabel* m_caption;
    QLabel* m_rejectLabel;
    QLabel* m_acceptLabel;
    ProgressWheelView* m_wheel;
    const QPixmap m_warningPicture;
    const QPixmap m_failPicture;
    const QPixmap m_infoPicture;
    const QIcon m_rebootIcon;
    const QIcon m_acceptIcon;
};
