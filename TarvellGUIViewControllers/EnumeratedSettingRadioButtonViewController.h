#pragma once

#include "ViewController.h"

#include <QObject>
#include <QVector>

class IApplicationModel;
class IEnumeratedSetting;
class IEnumeratedSettingValue;
class QButtonGroup;
class QRadioButton;
class QWidget;

// A row of radio buttons, one per value of an enumerated preference (azimuth offset,
// auto shut-off delay, distance units, date format), styled as one segmented control.
// The screen places the buttons. A press beeps, stores the value at once and announces
// SettingChanged().
class EnumeratedSettingRadioButtonViewController : public QObject, public ViewController
{
    Q_OBJECT

public:
    // The buttons are made as children of the parent. A null setting throws
    // ExceptionCodeBadArgument.
    EnumeratedSettingRadioButtonViewController(IEnumeratedSetting* setting, QWidget* parent);

    // Deletes the buttons and their group.
    void Disconnect() override;
    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void Construct(IApplicationModel* applicationModel) override;

    // The buttons in the setting's order, for the screen to place.
    const QVector<QRadioButton*>& Buttons() const { return m_buttons; }

    static const char* const FirstButtonStyleSheet;
    static const char* const InnerButtonStyleSheet;
    static const char* const LastButtonStyleSheet;

signals:
    void SettingChanged();

public slots:
    void ButtonPressed(int ButtonIndex);

private:
    IEnumeratedSetting* m_setting;
    QVector<QRadioButton*> m_buttons;
    QVector<IEnumeratedSettingValue*> m_values;
    QButtonGroup* m_group;
    IApplicationModel* m_applicationModel = nullptr;
};
