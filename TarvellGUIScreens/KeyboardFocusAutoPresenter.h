#pragma once

#include "IConstructable.h"

#include <QList>
#include <QObject>

class IKeyboardManager;
class QWidget;

// Brings up the on-screen keyboard a field needs when the technician taps into it: the
// numeric keypad for numbers, the QWERTY keyboard for identifiers and texts. A data-entry
// screen registers its fields, then constructs the presenter.
class KeyboardFocusAutoPresenter : public QObject, public IConstructable
{
    Q_OBJECT

public:
    // The keyboard manager is not owned; null throws ExceptionCodeBadArgument.
    KeyboardFocusAutoPresenter(IKeyboardManager* keyboardManager, QObject* parent);

    // A null field throws ExceptionCodeBadArgument. Register before Construct, so that
    // the field is silenced for the buzzer (the presenter beeps itself).
    void AddToNumpadAutoFocusList(QWidget* field);
    void AddToQwertyAutoFocusList(QWidget* field);
    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IKeyboardManager* m_keyboardManager;
    QList<QWidget*> m_qwertyFields;
    QList<QWidget*> m_numpadFields;
    IApplicationModel* m_applicationModel = nullptr;
};
