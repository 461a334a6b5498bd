#pragma once

#include "IAnimationTimerRecipient.h"
#include "IConstructable.h"

#include <QObject>
#include <QString>

class BluetoothDisplayNameViewController;
class IApplicationModel;
class QLineEdit;
class QPushButton;

// The display-name screen's field and apply button: the field shows the stored name each
// time the screen is about to appear, the button is enabled only while the typed name is
// valid, and apply stores the name in the preferences.
class BluetoothDisplayNameUpdateViewController : public QObject,
                                                 public IAnimationTimerRecipient,
                                                 public IConstructable
{
    Q_OBJECT

public:
    // Neither widget is owned; a null argument throws ExceptionCodeBadArgument.
    BluetoothDisplayNameUpdateViewController(QLineEdit* field, QPushButton* applyButton, QObject* parent);

    void AnimationTimerFired(unsigned int periodMilliseconds) override;
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // Has the next tick copy the stored name into the field.
    void UpdateDisplay();

signals:
    void DisplayNameAccepted(bool Valid);

public slots:
    void UpdateButtonPressed();
    void DisplayNameChanged(const QString& text);

private:
    IApplicationModel* m_applicationModel = nullptr;
    BluetoothDisplayNameViewController* m_entry;
    QPushButton* m_applyButton;
    QLineEdit* m_field;
    bool m_dirty = false;
};
