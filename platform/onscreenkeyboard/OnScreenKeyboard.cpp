/*
 * Builds the key grid shared by the on-screen keyboards and turns key touches into synthetic key
 * events sent to whichever widget has the focus. Subclass constructors place buttons with AddKey
 * and AddActionKey. Every button goes into one list, which is used to find a key by label, to
 * register keys with the buzzer in Construct and to clear the shift state. Construct registers
 * only the keys that exist when it runs, so it has to be called after the subclass constructor.
 * Single-letter keys go through TypeLetter for the one-letter shift, and every other key goes
 * straight to TypeKey, which sends a press and then a release.
 */
#include "OnScreenKeyboard.h"

#include "IApplicationModel.h"
#include "IBuzzerDriver.h"
#include "IKeyboardStyleProvider.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

OnScreenKeyboard::OnScreenKeyboard(IKeyboardStyleProvider* styleProvider, QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    // Touching the keyboard's background must not take the focus from the field being edited
    // either.
    setFocusPolicy(Qt::NoFocus);
    // Together with the auto-filled palette below, this paints the dark window colour behind and
    // between the keys.
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(30, 30, 30));
    setPalette(background);
    m_grid->setContentsMargins(6, 6, 6, 6);
    m_grid->setSpacing(6);
    // The sheet is set on the keyboard widget, so its QPushButton rules reach every child key.
    if (styleProvider)
        setStyleSheet(styleProvider->GetKeyboardButtonStyleSheet());
}

OnScreenKeyboard::~OnScreenKeyboard() = default;

void OnScreenKeyboard::Construct(IApplicationModel* applicationModel)
{
    m_applicationModel = applicationModel;
    IBuzzerDriver* buzzer = applicationModel ? applicationModel->GetBuzzerDriver() : nullptr;
    if (!buzzer)
        return;
    // Only keys already in the list are registered, and keys added after this call make no sound.
    for (QPushButton* key : qAsConst(m_keys))
        buzzer->RegisterValidWidget(key);
}

QWidget* OnScreenKeyboard::KeyboardWidget()
{
    return this;
}

void OnScreenKeyboard::TypeKey(int key, const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return;
    // The shift is taken from the first character of the text: "S" gives ShiftModifier, while "s",
    // "1" or the empty text of Backspace give NoModifier.
    const Qt::KeyboardModifiers modifiers =
        (!text.isEmpty() && text.at(0).isUpper()) ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    // The field may have gone with the press (a screen switch on Return).
    target = QApplication::focusWidget();
    // If no widget has the focus after the press, the release is dropped instead of being sent
    // elsewhere.
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// This is a linear search by object name, which AddKey and AddActionKey set to the label. If two
// keys share a label, the first one added is returned.
QPushButton* OnScreenKeyboard::Key(const QString& label) const
{
    for (QPushButton* key : m_keys) {
        if (key->objectName() == label)
            return key;
    }
    return nullptr;
}

QPushButton* OnScreenKeyboard::AddKey(const QString& label, int key, const QString& text, int row,
                                      int column, int rowSpan, int columnSpan)
{
    auto* button = new QPushButton(label, this);
    button->setObjectName(label);
    button->setFocusPolicy(Qt::NoFocus);
    // Only Backspace repeats while held, so holding it emits clicked again and again and deletes
    // one character per repeat.
    button->setAutoRepeat(key == Qt::Key_Backspace);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_grid->addWidget(button, row, column, rowSpan, columnSpan);
    m_keys.append(button);
    // Single-letter texts go through TypeLetter so the shift applies. Digits, punctuation, Space,
    // Return and the empty text of Backspace are typed as given.
    const bool letter = text.size() == 1 && text.at(0).isLetter();
    connect(button, &QPushButton::clicked, this, [this, key, text, letter] {
        if (letter)
            TypeLetter(text.at(0));
        else
            TypeKey(key, text);
    });
    return button;
}

QPushButton* OnScreenKeyboard::AddActionKey(const QString& label, int row, int column,
                                            int columnSpan, void (OnScreenKeyboard::*action)())
{
    auto* button = new QPushButton(label, this);
    button->setObjectName(label);
    button->setFocusPolicy(Qt::NoFocus);
    // The key is checkable so that it shows the shift state. TypeLetter unchecks every checkable
    // key once a shifted letter has been typed.
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_grid->addWidget(button, row, column, 1, columnSpan);
    m_keys.append(button);
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

void OnScreenKeyboard::ToggleShift()
{
    m_shifted = !m_shifted;
    // The click has already toggled the button's check state, and this keeps it in step with
    // m_shifted. The check only applies when the call comes from a button signal.
    if (QPushButton* shift = qobject_cast<QPushButton*>(sender()))
        shift->setChecked(m_shifted);
}

void OnScreenKeyboard::TypeLetter(QChar letter)
{
    const QChar typed = m_shifted ? letter.toUpper() : letter.toLower();
    // The key code comes from the upper-case letter: 's' gives 'S' - 'A' = 18, so Key_A + 18 =
    // Key_S. The text is "S" when shifted and "s" otherwise.
    TypeKey(Qt::Key_A + (letter.toUpper().unicode() - 'A'), QString(typed));
    // The shift lasts one letter: it is cleared, and every checkable key (here the shift key) is
    // released.
    if (m_shifted) {
        m_shifted = false;
        for (QPushButton* key : qAsConst(m_keys)) {
            if (key->isCheckable())
                key->setChecked(false);
        }
    }
}
