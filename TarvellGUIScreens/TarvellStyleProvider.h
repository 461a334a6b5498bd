#pragma once

#include "ITarvellStyleProvider.h"

// The instrument's look for the keys of both on-screen keyboards: white-edged dark keys
// with large white Arial text, a shade lighter while pressed.
class TarvellStyleProvider : public ITarvellStyleProvider
{
public:
    // The same text object on every call.
    const QString& GetKeyboardButtonStyleSheet() override;
};
