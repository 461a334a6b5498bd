/*
 * Returns the keyboard key style sheet, built once on the first call as a function-local static,
 * so every caller gets a reference to the same text.
 */
#include "TarvellStyleProvider.h"

const QString& TarvellStyleProvider::GetKeyboardButtonStyleSheet()
{
    static const QString styleSheet = QStringLiteral(
        "QPushButton{border:2px solid white;border-radius:8px;background-color:rgb(50,50,50);"
        "font:Arial;font-size:30px;color:white;}"
        "QPushButton:pressed{border:2px solid white;border-radius:8px;"
        "background-color:rgb(80,80,80);font:Arial;font-size:30px;color:rgb(255,255,255)}");
    return styleSheet;
}
