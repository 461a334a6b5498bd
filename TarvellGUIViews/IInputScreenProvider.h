#pragma once

// Something that can ask its owner for the entry screen of the data it shows.
class IInputScreenProvider
{
public:
    virtual ~IInputScreenProvider() = default;
    virtual void RequestInputScreen() = 0;
};
