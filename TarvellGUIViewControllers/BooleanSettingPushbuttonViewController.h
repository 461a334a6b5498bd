#pragma once

#include "ViewController.h"

#include <QObject>

class IApplicationModel;
class IBooleanSetting;
class QPushButton;

// A checkable button showing an on/off preference. A press stores the new state at once
// and beeps; the button follows the setting on the next tick, whoever changed it.
class BooleanSettingPushbuttonViewController : public QObject, public ViewController
{
    Q_OBJECT

public:
    // Neither is owned; a null setting throws ExceptionCodeBadArgument.
    BooleanSettingPushbuttonViewController(IBooleanSetting* setting, QPushButton* button);

    void Disconnect() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

public slots:
    void clicked();

private:
    IBooleanSetting* m_setting;
    QPushButton* m_button;
    IApplicationModel* m_applicationModel = nullptr;
};
