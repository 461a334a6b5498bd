#pragma once

#include <QByteArray>

class ReceiverState;

// Turns one command line into the receiver's reply (see ReceiverSimulator.h for
// the commands and reply formats) and applies the configuration commands to
// the receiver's settings. Faults are not applied here.
class ReceiverCommandProcessor
{
public:
    struct Reply
    {
        QByteArray bytes;
        // An "esoc" reply: binary SBF, the one a truncation fault cuts.
        bool sbf = false;
    };

    // line: as received, with its line break. connectionName: the name of the
    // connection the line arrived on.
    static Reply Process(const QByteArray& line, const QByteArray& connectionName, ReceiverState& state);
};
