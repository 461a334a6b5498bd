/*
 * Lays out the QWERTY keyboard. Row 0 holds digits and Backspace, row 1 holds q to p with minus
 * and underscore, row 2 holds a to l with Enter, row 3 holds Shift, z to m, the point and the at
 * sign, and row 4 holds Space. Every key spans two grid columns, so rows can be staggered by half
 * a key.
 */
#include "OnScreenQwertyKeyboard.h"

namespace
{
// Two grid columns per key, so that the middle rows can be offset by half a key.
constexpr int kKeyWidth = 2;
}

OnScreenQwertyKeyboard::OnScreenQwertyKeyboard(IKeyboardStyleProvider* styleProvider,
                                               QWidget* parent)
    : OnScreenKeyboard(styleProvider, parent)
{
    const QString digits = QStringLiteral("1234567890");
    for (int i = 0; i < digits.size(); ++i) {
        const QChar digit = digits.at(i);
        AddKey(QString(digit), Qt::Key_0 + (digit.unicode() - '0'), QString(digit), 0,
               i * kKeyWidth, 1, kKeyWidth);
    }
    AddKey(QStringLiteral("Backspace"), Qt::Key_Backspace, QString(), 0, 10 * kKeyWidth, 1,
           2 * kKeyWidth);

    const QString letterRows[3] = {QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"),
                                   QStringLiteral("zxcvbnm")};
    for (int row = 0; row < 3; ++row) {
        // The q row starts at column 0, the a row at column 1 (half a key in), and the z row at
        // column 4, which leaves columns 0 to 3 for Shift.
        const int offset = row == 0 ? 0 : (row == 1 ? 1 : 2 * kKeyWidth);
        for (int i = 0; i < letterRows[row].size(); ++i) {
            const QChar letter = letterRows[row].at(i);
            // 'q' gives Key_A + 16 = Key_Q. Because its text is a single letter, AddKey routes the
            // touch through TypeLetter, so the shift applies.
            AddKey(QString(letter), Qt::Key_A + (letter.unicode() - 'a'), QString(letter), row + 1,
                   offset + i * kKeyWidth, 1, kKeyWidth);
        }
    }
    AddKey(QStringLiteral("-"), Qt::Key_Minus, QStringLiteral("-"), 1, 10 * kKeyWidth, 1, kKeyWidth);
    AddKey(QStringLiteral("_"), Qt::Key_Underscore, QStringLiteral("_"), 1, 11 * kKeyWidth, 1,
           kKeyWidth);
    // 'l' ends at column 18, so Enter fills columns 19 to 23 and lines up with the right edge of
    // Backspace (20 to 23) and of the underscore (22 to 23).
    AddKey(QStringLiteral("Enter"), Qt::Key_Return, QStringLiteral("\r"), 2, 1 + 9 * kKeyWidth, 1,
           2 * kKeyWidth + 1);
    AddActionKey(QStringLiteral("Shift"), 3, 0, 2 * kKeyWidth, &OnScreenQwertyKeyboard::ToggleShift);
    // 'm' ends at column 17, so the point and the at sign follow it at columns 18 and 20.
    AddKey(QStringLiteral("."), Qt::Key_Period, QStringLiteral("."), 3, 9 * kKeyWidth, 1, kKeyWidth);
    AddKey(QStringLiteral("@"), Qt::Key_At, QStringLiteral("@"), 3, 10 * kKeyWidth, 1, kKeyWidth);
    // Space covers columns 6 to 17.
    AddKey(QStringLiteral("Space"), Qt::Key_Space, QStringLiteral(" "), 4, 3 * kKeyWidth, 1,
           6 * kKeyWidth);
}

OnScreenQwertyKeyboard::~OnScreenQwertyKeyboard() = default;
