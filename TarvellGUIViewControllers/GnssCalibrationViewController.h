#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"
#include "IModelObserver.h"

#include <QObject>
#include <QPixmap>
#include <QString>

class QLabel;
class QPushButton;

// The "Calibration Lite" field check as one page that follows the GNSS calibration
// manager: the instructions before a run, a waiting page while it runs, and the results
// of the battery, camera and GNSS checks when it has ended. Accept starts a run or, once
// it has ended, dismisses it; reject cancels whatever runs and leaves.
class GnssCalibrationViewController : public QObject,
                                      public IAnimationTimerRecipient,
                                      public IConstructable,
                                      public IModelObserver
{
    Q_OBJECT

public:
    // The widgets belong to the screen; a null button, picture, instruction or caption
    // throws ExceptionCodeBadArgument. The labels under the buttons may be absent.
    GnssCalibrationViewController(QPushButton* rejectButton, QPushButton* acceptButton, QLabel* picture,
                                  QLabel* instruction, QLabel* caption, QLabel* rejectLabel, QLabel* acceptLabel);
    ~GnssCalibrationViewController() override;

    // Keeps the model, lets both buttons beep and follows the calibration manager.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    // Redraws when a run has ended.
    void ModelDidChange(IObservableModel* model) override;

    // Redraws the page for the manager's state on the next tick.
    void UpdateView();
    // The four results lines; the last says whether the system check as a whole passed.
    QString BuildResultsString(bool succeeded);

public slots:
    void AcceptButtonPressed();
    void RejectButtonPressed();

private:
    void DisplayInstructUserState();
    void DisplayCalibratingState();
    void DisplayCalibrationSucceededState();
    void DisplayCalibrationFailedState();
    void SetInstructionModeGeometry();
    void DismissKeyboard();
    void LeaveScreen();

    bool m_dirty = false;
    IApplicationModel* m_applicationModel = nullptr;
    QPushButton* m_rejectButton;
    QPushButton* m_acceptButton;
    QLabel* m_picture;
    QLabel* m_instruction;
    QLabel* m_caption;
    QLabel* m_rejectLabel;
    QLabel* m_acceptLabel;
    const QPixmap m_infoPicture;
    const QPixmap m_successPicture;
    const QPixmap m_failPicture;
};
