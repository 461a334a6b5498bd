#pragma once

#include "IKeyboardStyleProvider.h"

// The keyboard style provider as the view manager owns it.
class ITarvellStyleProvider : public IKeyboardStyleProvider
{
public:
    virtual ~ITarvellStyleProvider() = default;
};
