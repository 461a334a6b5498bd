#pragma once

#include "ViewController.h"

#include <QObject>

class IApplicationModel;
class ITextSetting;
class LabelledTextView;

// Shows a text preference (the Bluetooth display name) on a labelled panel, refreshed on
// the tick; a press on the panel is announced so that the screen can open its editor.
class TextSettingDisplayViewController : public QObject, public ViewController
{
    Q_OBJECT

public:
    // Neither is owned; a null setting or view throws ExceptionCodeBadArgument. The first
    // value shows once the owner calls UpdateView.
    TextSettingDisplayViewController(ITextSetting* setting, LabelledTextView* view);

    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

signals:
    void ViewPressed();

protected:
    // Announces a press on the view; the view still receives it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ITextSetting* m_setting;
    LabelledTextView* m_view;
    IApplicationModel* m_applicationModel = nullptr;
};
