#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <QObject>

class IPoweroffView;
class QLabel;
class QWidget;

// The power-off prompt over a dimmed screen while the power button is held or the battery
// is nearly empty: Shutdown powers the instrument off, Cancel withdraws the request. A
// keyboard raised over the prompt is lowered again on the next tick.
class PoweroffViewController : public QObject, public IAnimationTimerRecipient, public IConstructable
{
    Q_OBJECT

public:
    // The view is not owned; a null one throws ExceptionCodeBadArgument. The dimming is a
    // child of the parent (the screen).
    PoweroffViewController(IPoweroffView* view, QWidget* parent);
    ~PoweroffViewController() override;

    // Keeps the model; both buttons give the valid tone.
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void UpdateViewGeometry();

public slots:
    void AcceptButtonPressed();
    void RejectButtonPressed();

private:
    IPoweroffView* m_view;
    IApplicationModel* m_applicationModel = nullptr;
    QLabel* m_dimming;
    bool m_shown = false;
};
