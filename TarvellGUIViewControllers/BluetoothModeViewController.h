#pragma once

#include "ViewController.h"

#include <QObject>
#include <QVector>

class IApplicationModel;
class IEnumeratedSetting;
class IEnumeratedSettingValue;
class QPushButton;
class QSignalMapper;

// The three Bluetooth mode buttons (off, rangefinder, companion app): button i stands for
// the mode setting's value i. A press makes that mode current; on the tick after any change
// of the mode the button of the current mode is checked and the other two unchecked.
class BluetoothModeViewController : public QObject, public ViewController
{
    Q_OBJECT

public:
    // None is owned. A null argument, or a setting without exactly three values, throws
    // ExceptionCodeBadArgument.
    BluetoothModeViewController(QPushButton* first, QPushButton* second, QPushButton* third,
                                IEnumeratedSetting* setting);

    // Registers the buttons to beep on every press.
    void Construct(IApplicationModel* applicationModel) override;
    // Lets go of the buttons; presses reach the controller no more.
    void Shutdown() override;
    void UpdateView() override;
    void AnimationTimerFired(unsigned int periodMilliseconds) override;

public slots:
    void ButtonPressed(int SettingNumber);

private:
    QVector<QPushButton*> m_buttons;
    IEnumeratedSetting* m_setting;
    QVector<IEnumeratedSettingValue*> m_values;
    bool m_modeDirty = false;
    IApplicationModel* m_applicationModel = nullptr;
    QSignalMapper* m_mapper;
};
