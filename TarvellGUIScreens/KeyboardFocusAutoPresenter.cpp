/*
 * Watches the registered fields through an event filter. When one gains focus, it beeps through
 * the buzzer driver and asks the keyboard manager for the numeric keypad or the QWERTY keyboard.
 * Construct registers the fields listed so far as silent with the buzzer, so fields added later
 * are not silenced.
 */
#include "KeyboardFocusAutoPresenter.h"

#include "ExceptionCodes.h"
#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IKeyboardManager.h"

#include <QDebug>
#include <QEvent>
#include <QWidget>

KeyboardFocusAutoPresenter::KeyboardFocusAutoPresenter(IKeyboardManager* keyboardManager, QObject* parent)
    : QObject(parent)
    , m_keyboardManager(keyboardManager)
{
    if (!keyboardManager)
        throw ExceptionCodeBadArgument;
}

void KeyboardFocusAutoPresenter::AddToNumpadAutoFocusList(QWidget* field)
{
    if (!field)
        throw ExceptionCodeBadArgument;
    m_numpadFields.append(field);
    field->installEventFilter(this);
}

void KeyboardFocusAutoPresenter::AddToQwertyAutoFocusList(QWidget* field)
{
    if (!field)
        throw ExceptionCodeBadArgument;
    m_qwertyFields.append(field);
    field->installEventFilter(this);
}

void KeyboardFocusAutoPresenter::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    if (!applicationModel || !applicationModel->GetBuzzerDriver())
        return;
    IBuzzerDriver* buzzer = applicationModel->GetBuzzerDriver();
    for (QWidget* field : qAsConst(m_numpadFields))
        buzzer->RegisterSilentWidget(field);
    for (QWidget* field : qAsConst(m_qwertyFields))
        buzzer->RegisterSilentWidget(field);
}

void KeyboardFocusAutoPresenter::Shutdown()
{
}

bool KeyboardFocusAutoPresenter::eventFilter(QObject* watched, QEvent* event)
{
    // Every event, focus-in included, goes on to the base filter, which returns false, so no event
    // is swallowed and the field still takes focus.
    if (event->type() != QEvent::FocusIn)
        return QObject::eventFilter(watched, event);
    QWidget* field = qobject_cast<QWidget*>(watched);
    // A field in both lists counts as numeric, so the keypad wins.
    const bool numeric = field && m_numpadFields.contains(field);
    const bool text = !numeric && field && m_qwertyFields.contains(field);
    if (numeric || text) {
        // The beep needs the model from Construct. Before that the keyboard still appears, without
        // a beep.
        if (m_applicationModel && m_applicationModel->GetBuzzerDriver())
            m_applicationModel->GetBuzzerDriver()->ValidBeep();
        if (numeric) {
            qDebug() << " FocusIn Event Presenting Numpad " << field->objectName() << event->type();
            m_keyboardManager->PresentOnScreenNumpad();
        } else {
            qDebug() << " FocusIn Event Presenting keyboard " << field->objectName() << event->type();
            m_keyboardManager->PresentOnScreenQwertyKeyboard();
        }
    }
    return QObject::eventFilter(watched, event);
}
