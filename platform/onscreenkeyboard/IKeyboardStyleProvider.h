#pragma once

#include <QString>

// The application's look for the keys of the on-screen keyboards.
class IKeyboardStyleProvider
{
public:
    // A style sheet for the keys (QPushButton rules).
    virtual const QString& GetKeyboardButtonStyleSheet() = 0;
};
