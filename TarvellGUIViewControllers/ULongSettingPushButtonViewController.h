#pragma once

#include "ViewController.h"

#include <QObject>

class IApplicationModel;
class IULongSetting;
class QPushButton;

// A checkable button showing a two-valued number preference (the roll precision: no
// decimal or one). A stored value that is neither shows unchecked.
class ULongSettingPushButtonViewController : public QObject, public ViewController
{
    Q_OBJECT

public:
    // Neither is owned; a null setting throws ExceptionCodeBadArgument.
    ULongSettingPushButtonViewController(IULongSetting* setting, QPushButton* button,
                                         unsigned long uncheckedValue, unsigned long checkedValue);

    void Disconnect() override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;
    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

public slots:
    void clicked();

private:
    IULongSetting* m_setting;
    QPushButton* m_button;
    IApplicationModel* m_applicationModel = nullptr;
    unsigned long m_uncheckedValue;
    unsigned long m_checkedValue;
};
