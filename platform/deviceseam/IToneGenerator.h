#pragma once

// The console's tone generator, which sounds the instrument's buzzer. A tone is one
// request to the console (the KDMKTONE request): the kernel plays it on its own while
// the program goes on.
class IToneGenerator
{
public:
    virtual ~IToneGenerator() = default;

    // The console descriptor that takes tone requests, or -1 when none was found.
    virtual int OpenConsole() = 0;
    // Gives back a descriptor that OpenConsole handed out; -1 is ignored.
    virtual void CloseConsole(int console) = 0;
    // Starts a tone: the divider of the 1193180 Hz timer clock in the low 16 bits of the
    // argument, the length in milliseconds in the high 16 bits. Returns 0 or an errno value.
    virtual int MakeTone(int console, unsigned long argument) = 0;
};
