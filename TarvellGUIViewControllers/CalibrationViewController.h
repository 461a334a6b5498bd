#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <QObject>
#include <QPixmap>

class ProgressWheelView;
class QLabel;
class QPushButton;

// The tilt and roll calibration of the accelerometer as a step-by-step wizard: a warning,
// the instruction to place the unit level, a timed measurement, the instruction to lay the
// handle flat, a second timed measurement, and the result. The accelerometer model
// measures; the wizard starts and cancels its runs and follows them on the tick.
class CalibrationViewController : public QObject, public IAnimationTimerRecipient, public IConstructable
{
    Q_OBJECT

public:
    enum State
    {
        StateWarning = 0,
        StateLevelInstruction = 1,
        StateLevelMeasurement = 2,
        StateFlatHandleInstruction = 3,
        StateFlatHandleMeasurement = 4,
        StateSucceeded = 5,
        StateFailed = 6,
    };

    // The widgets belong to the screen's form; a null one throws ExceptionCodeBadArgument.
    CalibrationViewController(QPushButton* rejectButton, QPushButton* acceptButton, QLabel* picture,
                              QLabel* instruction, QLabel* caption, QLabel* rejectLabel,
                              QLabel* acceptLabel, ProgressWheelView* wheel);
    ~CalibrationViewController() override;

    // Keeps the model; both buttons give the valid tone.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

    void UpdateView();
    // Back to the warning with any run cancelled; the screen calls it before it shows.
    void ResetCalibration();
    int CurrentState() const;

public slots:
    void AbortCalibration();
    void AcceptButtonPressed();

private:
    void Redraw();
    void MonitorMeasurement();
    void ShowPicture(const QPixmap& picture);
    void SetButtonsShown(bool shown);

    bool m_dirty = false;
    IApplicationModel* m_applicationModel = nullptr;
    QPushButton* m_rejectButton;
    QPushButton* m_acceptButton;
    QLabel* m_picture;
    QLabel* m_instruction;
    QLabel* m_caption;
    QLabel* m_acceptLabel;
    QLabel* m_rejectLabel;
    const QPixmap m_warningPicture;
    const QPixmap m_flatPicture;
    const QPixmap m_tiltedPicture;
    const QPixmap m_successPicture;
    const QPixmap m_failPicture;
    int m_state = StateWarning;
    ProgressWheelView* m_wheel;
};
