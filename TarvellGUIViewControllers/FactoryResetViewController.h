#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <QIcon>
#include <QObject>
#include <QPixmap>

class QLabel;
class QPushButton;
class QTimer;

// The factory reset as a wizard: a warning, a notice that the instrument will seem frozen,
// the reset and its result. The reset removes the logs, puts the preferences back to their
// defaults, reprograms the serial GNSS receiver where one is fitted, stores the
// preferences, clears the current targets with their saved entry contents and sets the
// backlight to 50 percent. It deletes no measurement, report or job.
class FactoryResetViewController : public QObject, public IAnimationTimerRecipient, public IConstructable
{
    Q_OBJECT

public:
    enum State
    {
        StateWarning = 0,
        StateNotice = 1,
        StateResetting = 2,
        StateComplete = 3,
        StateFailed = 4,
    };

    // The widgets belong to the screen's form; a null one throws ExceptionCodeBadArgument.
    FactoryResetViewController(QPushButton* rejectButton, QPushButton* acceptButton, QLabel* picture,
                               QLabel* instruction, QLabel* caption, QLabel* rejectLabel, QLabel* acceptLabel);
    ~FactoryResetViewController() override;

    // Keeps the model; both buttons give the valid tone.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    // Redraws when asked to and, once the resetting page is drawn, starts the reset
    // 500 ms later, so that the page is on the screen while the reset blocks it.
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

    void UpdateView();
    // Back to the warning; the screen calls it before it shows.
    void RevertFactoryResetState();
    void UpdateOnScreenInstructions();
    int CurrentState() const;

public slots:
    void AcceptButtonPressed();
    void RejectButtonPressed();
    void DoFactoryReset();

private:
    // Each step of the reset; false ends it with the failure page.
    bool ResetSteps();
    void LogError(const QString& message, int line);
    void ShowPage(const QString& caption, const QString& instruction, const QPixmap& picture, bool rejectEnabled,
                  bool acceptEnabled);

    int m_state = StateWarning;
    bool m_dirty = false;
    bool m_resetPending = false;
    IApplicationModel* m_applicationModel = nullptr;
    QPushButton* m_rejectButton;
    QPushButton* m_acceptButton;
    QLabel* m_picture;
    QLabel* m_instruction;
    QLabel* m_caption;
    QLabel* m_rejectLabel;
    QLabel* m_acceptLabel;
    const QPixmap m_warningPicture;
    const QPixmap m_infoPicture;
    const QPixmap m_hourglassPicture;
    const QPixmap m_successPicture;
    const QPixmap m_failPicture;
    const QIcon m_acceptIcon;
    QTimer* m_timer;
};
