/*
 * Lays out the numeric keypad on a four-column grid. Digits 1 to 9 fill three rows in calculator
 * order, the bottom row holds minus, zero and the point, and the right column holds Backspace
 * above a three-row Enter.
 */
#include "OnScreenNumpad.h"

OnScreenNumpad::OnScreenNumpad(IKeyboardStyleProvider* styleProvider, QWidget* parent)
    : OnScreenKeyboard(styleProvider, parent)
{
    // Calculator order: 7 8 9 on top, 0 at the bottom.
    static const char* const digitRows[3] = {"789", "456", "123"};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QChar digit = QLatin1Char(digitRows[row][column]);
            // The key code is derived from the digit: '7' gives Key_0 + 7 = Key_7.
            AddKey(QString(digit), Qt::Key_0 + (digit.unicode() - '0'), QString(digit), row, column);
        }
    }
    AddKey(QStringLiteral("-"), Qt::Key_Minus, QStringLiteral("-"), 3, 0);
    AddKey(QStringLiteral("0"), Qt::Key_0, QStringLiteral("0"), 3, 1);
    AddKey(QStringLiteral("."), Qt::Key_Period, QStringLiteral("."), 3, 2);
    AddKey(QStringLiteral("Backspace"), Qt::Key_Backspace, QString(), 0, 3);
    // Enter spans rows 1 to 3 of column 3, under Backspace, and sends Key_Return with "\r".
    AddKey(QStringLiteral("Enter"), Qt::Key_Return, QStringLiteral("\r"), 1, 3, 3, 1);
}

OnScreenNumpad::~OnScreenNumpad() = default;
