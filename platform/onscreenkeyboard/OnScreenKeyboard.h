#pragma once

#include "IOnScreenKeyboard.h"

#include <QString>
#include <QWidget>

class IApplicationModel;
class IKeyboardStyleProvider;
class QGridLayout;
class QPushButton;

// The common part of the on-screen keyboards: a grid of keys styled by the application's
// style provider. Neither the keyboard nor its keys ever take the focus, so the field
// being edited keeps it and receives every key touched.
class OnScreenKeyboard : public QWidget, public IOnScreenKeyboard
{
    Q_OBJECT

public:
    // The style provider is not owned; null leaves the keys unstyled.
    OnScreenKeyboard(IKeyboardStyleProvider* styleProvider, QWidget* parent);
    ~OnScreenKeyboard() override;

    // Keeps the application model; each key is registered with the buzzer driver as a
    // valid widget, so that a touch on a key gives the short high tone.
    void Construct(IApplicationModel* applicationModel);

    QWidget* KeyboardWidget() override;
    void TypeKey(int key, const QString& text) override;

    // The key with this label, or null (for tests and for the keyboard's own layout).
    QPushButton* Key(const QString& label) const;

protected:
    // Adds a key at the grid cell; a touch types the key code with the text.
    QPushButton* AddKey(const QString& label, int key, const QString& text, int row, int column,
                        int rowSpan = 1, int columnSpan = 1);
    // Adds a key whose touch runs the given action instead of typing.
    QPushButton* AddActionKey(const QString& label, int row, int column, int columnSpan,
                              void (OnScreenKeyboard::*action)());
    // Letters typed while shifted are capitals; the shift lasts one letter.
    void ToggleShift();
    void TypeLetter(QChar letter);

private:
    QGridLayout* m_grid;
    QList<QPushButton*> m_keys;
    IApplicationModel* m_applicationModel = nullptr;
    bool m_shifted = false;
};
